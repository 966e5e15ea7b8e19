// The game in the window: the session's scene played by the front end, with what the window adds
// for players without changing the game: the desktop shortcut keys, the fast-forward control, the
// enemies' route while the construction zone is open, and the pause when the application goes to
// the background during a game.
//
// Every shortcut and the background pause are taps on the on-screen control, injected through
// the real pointer path and only when that control is shown, pressable and on top.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "automation/ControlPress.h"
#include "platform/sdl/FrontEnd.h"
#include "replay/AppControls.h"
#include "session/GameSession.h"
#include "view/BattlefieldOverlay.h"

namespace holdline {

class WindowGame {
 public:
  // The scene object name of the fast-forward control.
  static constexpr const char* kSpeedControl = AppControls::kSpeedControl;

  // Adds the fast-forward control to the HUD (the Pause control's panel), unless the scene has
  // one already (a resumed game's), and hooks into the front end. Both must outlive it.
  WindowGame(GameSession& session, FrontEnd& front);
  ~WindowGame();
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  // Plays until the game asks to quit or the window closes; the exit status.
  int Run();
  // Starts playing in the front end without looping, for a loop that returns between frames: the
  // front end's Turns then play the game, as Run does, until one returns false.
  void Begin();

  // Queues the tap `key` stands for; false, with nothing queued, when the screen offers no such
  // control now.
  bool Shortcut(Key key);
  // Queues a tap on Pause if it can be pressed now (the application went to the background).
  bool PauseForBackground();
  // The next fast-forward speed: 1, 2, 3, then 1 again; the control shows it.
  void CycleSpeed();
  // Sets the fast-forward speed (clamped to 1 … FrameClock::kMaxSpeed); the control shows it and
  // the profile keeps it for every later game.
  void SetSpeed(int speed);
  // Called with the new speed whenever the fast-forward speed changes.
  std::function<void(int speed)> onSpeedChanged;

 private:
  void ShowSpeed();
  bool Press(const ControlTap& tap);

  GameSession& session_;
  FrontEnd& front_;
  BattlefieldOverlay overlay_;
  std::vector<std::string> shop_;
  ObjectId speedControl_;
};

}  // namespace holdline
