// What the fronts add to the game the builder made. A played game and its re-simulation build them
// the same way, so both scenes are alike and every recorded tap lands where it landed:
// - the main menu's Continue control, shown at start-up when a resume is offered and withdrawn
//   for good once a game starts (the main menu goes); when the last unfinished game cannot be
//   resumed here, or nothing of this run will be kept, it says so instead, and cannot be pressed;
// - in the window, a Save replay control on the game-over and win panels, the fast-forward
//   control on the HUD, and a notice across the top of the map, hidden until the game has
//   something to tell the player (a text, so it covers nothing a finger could reach).
#pragma once

#include <functional>
#include <string>

#include "platform/ObjectId.h"
#include "replay/ReplayFile.h"

namespace holdline {

class GameSession;
class Scene;

class AppControls {
 public:
  static constexpr const char* kContinue = "Continue";
  static constexpr const char* kSaveReplay = "SaveReplay";
  // The scene object name of the window's fast-forward control.
  static constexpr const char* kSpeedControl = "Speed";
  // The settings key of the last fast-forward speed the player chose; a recorded speed change
  // sets it in a re-simulation as it did in the game.
  static constexpr const char* kSpeedKey = "speedKey";
  // The scene object name of the window's notice.
  static constexpr const char* kNotice = "Notice";
  // How long a notice stays, in unscaled seconds.
  static constexpr double kNoticeSeconds = 8.0;

  // What the controls do; an empty action does nothing (a re-simulation's controls).
  struct Actions {
    std::function<void()> resume;
    // Saves the replay; the control then shows whether it did.
    std::function<bool()> saveReplay;
  };

  // Builds the controls into the session's scene as `header` says (its front, whether Continue
  // was offered). `unavailable`, when Continue is not offered: what Continue's place says instead
  // (why the last unfinished game is not offered, or that nothing will be kept; empty: nothing).
  // The session must outlive the controls.
  AppControls(GameSession& session, const ReplayHeader& header, Actions actions,
              const std::string& unavailable = {});

  // Call first in every frame, before its input: withdraws Continue once the main menu is hidden.
  void Frame();
  // Whether a game is under way: neither the main menu nor the game-over or win panel is shown.
  bool InGame() const;
  // Shows `text` on the notice for kNoticeSeconds (in the window; elsewhere there is none).
  void Notify(const std::string& text);

  // Makes the fast-forward control under the HUD (the Pause control's panel), without its action:
  // the window gives it one. Null without a HUD.
  static ObjectId MakeSpeedControl(Scene& scene);

 private:
  bool Shown(ObjectId id) const;
  ObjectId SaveControl(ObjectId panel);
  ObjectId MakeNotice();

  Scene& scene_;
  Actions actions_;
  ObjectId continue_;
  ObjectId mainMenu_;
  ObjectId gameOverMenu_;
  ObjectId winMenu_;
  ObjectId saveControls_[2];
  ObjectId notice_;
  double noticeUntil_ = 0.0;  // unscaled time
};

}  // namespace holdline
