// The game's sounds, made by code: a registry from a clip name to a function that synthesises it
// as mono samples in -1..1. Each clip is made to the length the scene's clip asks for, so what is
// heard ends when the headless model says it ends.
//
// Built in: "shot", "frost", "rocket", "missile" (the anti-air launch), "quake", "miss" (a life
// lost), "build", "sell", and "music", a loop that repeats seamlessly; also under the names the
// level file uses: "frostShot", "rocketLaunch", "missileLaunch", "newTower", "sellTower".
#pragma once

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace holdline {

class SoundSynth {
 public:
  // Fills every sample of `out` (already sized to the clip's length) at `sampleRate`.
  using Generator = std::function<void(std::span<float> out, int sampleRate)>;

  SoundSynth();
  // Adds or replaces a clip with its length in seconds when the scene gives none.
  void Register(std::string name, float defaultLength, Generator generate);
  bool Has(std::string_view name) const { return clips_.find(name) != clips_.end(); }
  // The default length of a clip in seconds, 0 for an unknown name.
  float DefaultLength(std::string_view name) const;
  // The clip `length` seconds long (its default when not positive, at most 60 s); empty for an
  // unknown name or a non-positive rate.
  std::vector<float> Make(std::string_view name, int sampleRate, float length = 0.0f) const;

 private:
  struct Clip {
    float defaultLength;
    Generator generate;
  };
  std::map<std::string, Clip, std::less<>> clips_;
};

}  // namespace holdline
