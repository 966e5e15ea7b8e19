// The input model: what the pointer and the keys did in one frame, and the platform's state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Math.h"

namespace holdline {

// Input for one frame, in logical screen pixels (origin at the lower left, y up).
struct FrameInput {
  std::optional<Vec2> pointer;    // where the pointer is this frame, if known
  bool pointerDown = false;       // the primary button / finger went down this frame
  bool pointerUp = false;         // ... and went up this frame
  bool backKey = false;           // the back key (Escape on desktop)
  std::optional<bool> appPaused;  // the application pause (true) / resume (false) notification

  static FrameInput Down(Vec2 at) { return Pointer(at, true, false); }
  static FrameInput Up(Vec2 at) { return Pointer(at, false, true); }
  static FrameInput Move(Vec2 at) { return Pointer(at, false, false); }

 private:
  static FrameInput Pointer(Vec2 at, bool down, bool up) {
    FrameInput in;
    in.pointer = at;
    in.pointerDown = down;
    in.pointerUp = up;
    return in;
  }
};

// What behaviours read about the pointer and keys during the frame.
struct InputState {
  Vec2 pointer{};
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
  bool held = false;
  bool backKey = false;
};

enum class PlatformKind { kDesktop, kAndroid };

struct PlatformState {
  PlatformKind kind = PlatformKind::kDesktop;
  bool screenAwake = false;
  bool quitRequested = false;
  bool paused = false;
};

}  // namespace holdline
