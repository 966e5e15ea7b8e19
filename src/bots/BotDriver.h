// Carries out a bot's actions on a scene through the pointer path, as a finger would: presses by
// the press rule of automation/ControlPress.h, taps at world points, and drags of the map that scroll the
// camera. Every action runs at least one frame; an action the game cannot take (a covered
// control, a point off the screen) runs one empty frame and is counted as refused.
#pragma once

#include <cstdint>
#include <string>

#include "bots/Bot.h"
#include "platform/Input.h"

namespace holdline {

class Scene;

class BotDriver {
 public:
  // The scene must outlive the driver.
  explicit BotDriver(Scene& scene) : scene_(scene) {}

  // Carries out `action`; a Wait runs `waitFrames` empty frames, or fewer once `stop` says so.
  template <class Stop>
  void Act(const BotAction& action, int waitFrames, Stop stop) {
    if (action.kind == BotAction::Kind::kWait) {
      for (int i = 0; i < waitFrames && !stop(); ++i) Frame({});
      return;
    }
    Do(action);
  }
  // Runs one frame of `input`.
  void Frame(const FrameInput& input);
  // Taps the centre of the shown control of that name: down in one frame, up in the next.
  void Press(const std::string& control);
  // Taps the world point: down in one frame, up and click in the next.
  void Tap(Vec2 world);
  // Drags the map until the main camera's y is `cameraY`, or as far as one drag and the camera's
  // limits allow.
  void Scroll(float cameraY);

  int64_t Frames() const { return frames_; }
  int Refused() const { return refused_; }

 private:
  void Do(const BotAction& action);

  Scene& scene_;
  int64_t frames_ = 0;
  int refused_ = 0;
};

}  // namespace holdline
