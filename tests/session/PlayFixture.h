// The built-in level in a headless session, driven the way a finger drives it: controls pressed
// through the press rule and the real pointer path, world points tapped, frames run.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "automation/ControlPress.h"
#include "game/GameController.h"
#include "platform/Scene.h"
#include "session/GameSession.h"

namespace holdline::test {

class PlayTest : public ::testing::Test {
 protected:
  PlayTest() {
    std::string error;
    session = GameSession::Start({}, error);
    EXPECT_TRUE(session) << error;
    if (session) scene().log().SetEcho(false);
  }

  Scene& scene() { return session->scene(); }
  GameController& game() { return *scene().Get(session->game().gameController)->Get<GameController>(); }
  bool Shown(const ObjectRef& o) const { return GameController::IsShown(o); }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) scene().RunFrame();
  }
  void Advance(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60.0))); }
  // A tap: down in one frame, up in the next.
  void TapScreen(Vec2 screen) {
    scene().RunFrame(FrameInput::Down(screen));
    scene().RunFrame(FrameInput::Up(screen));
  }
  void TapWorld(Vec2 world) { TapScreen(scene().WorldToScreen(world)); }
  // Presses a control that must be pressable now.
  void Press(const std::string& control) {
    const ControlTap tap = FindControlTap(scene(), control);
    ASSERT_TRUE(tap) << tap.error;
    TapScreen(tap.screen);
  }
  // From the main menu to a started game, the fade over.
  void StartGame() {
    Press("NewGame");
    Advance(1.5);
    Press("Start");
  }

  std::unique_ptr<GameSession> session;
};

}  // namespace holdline::test
