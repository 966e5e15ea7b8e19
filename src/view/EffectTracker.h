// The battlefield's effects, told from what changed in the scene since the last look: a muzzle
// flash where a shot appears, a short trail behind every straight shot, a rocket's splash radius
// where it lands, a burst where an enemy dies, and a red pulse at the exit with a slight shake
// when a life is lost. It only reads the scene and keeps its own clock (the game's scaled time,
// so effects stand still with the game); it never touches the game nor its random numbers.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/ObjectId.h"
#include "platform/sdl/Overlay.h"

namespace holdline {

class Scene;

class EffectTracker {
 public:
  // Looks at the scene now, starts the effects of what changed, adds every running effect to
  // `out` and sets its shake.
  void Update(const Scene& scene, Overlay& out);

  size_t running() const { return effects_.size(); }

 private:
  struct Seen {
    Vec2 at;
    Vec2 previous;
    float size = 0.0f;
    Color color;
    bool rocket = false;
    float splash = 0.0f;
    uint64_t updated = 0;
  };
  struct Effect {
    const char* picture;
    Vec2 at;
    float turn;
    Color color;
    float start;
    float length;  // seconds
    float from;    // world size at the start and at the end
    float to;
    const char* layer;
  };
  void Start(Effect e) { effects_.push_back(e); }
  // Follows one tagged kind of object.
  void Follow(const Scene& scene, const char* tag, bool bullets);

  std::unordered_map<ObjectId, Seen> seen_;
  std::vector<Effect> effects_;
  uint64_t update_ = 0;
  float now_ = 0.0f;
  bool watching_ = false;
  int lives_ = -1;
  float shakeUntil_ = -1.0f;
};

}  // namespace holdline
