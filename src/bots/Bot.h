// A player of `holdline simulate`. A bot reads the game through a BotView and answers with one
// action at a time, which the simulator carries out through the scene's pointer path exactly as
// a finger would: it never calls a behaviour to act.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Math.h"

namespace holdline {

class BotView;

// What a bot does next.
struct BotAction {
  enum class Kind {
    kWait,    // let the game run until the next decision
    kPress,   // tap the centre of a UI control, by the press rule of automation/ControlPress.h
    kTap,     // tap a world point
    kScroll,  // drag the map until the main camera's y is `cameraY` (or a limit)
  };
  Kind kind = Kind::kWait;
  std::string control;   // kPress
  Vec2 world;            // kTap
  float cameraY = 0.0f;  // kScroll

  static BotAction Wait() { return {}; }
  static BotAction Press(std::string_view control) {
    BotAction a;
    a.kind = Kind::kPress;
    a.control = control;
    return a;
  }
  static BotAction Tap(Vec2 world) {
    BotAction a;
    a.kind = Kind::kTap;
    a.world = world;
    return a;
  }
  static BotAction Scroll(float cameraY) {
    BotAction a;
    a.kind = Kind::kScroll;
    a.cameraY = cameraY;
    return a;
  }
};

class Bot {
 public:
  virtual ~Bot() = default;
  // A new game, played with the scene seeded by `seed`, is about to start (the main menu is
  // shown); forget the last one.
  virtual void Begin(const BotView& view, uint64_t seed) = 0;
  // The next action. Called at every decision point from the game's preparation (the start
  // control shown) to its end, with the view just refreshed.
  virtual BotAction Decide(const BotView& view) = 0;
};

}  // namespace holdline
