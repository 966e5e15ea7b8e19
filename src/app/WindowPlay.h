// The window's whole run, one turn of the front end's loop at a time: the game played, and when
// the player presses Continue, the unfinished game re-simulated behind the resume screen and
// played in its place. The desktop loops over Turn with a wait between turns; the browser calls
// Turn once per animation frame, as the page cannot block.
#pragma once

#include <memory>
#include <ostream>

#include "app/WindowGame.h"
#include "platform/Log.h"
#include "platform/sdl/FrontEnd.h"
#include "replay/RecordedGame.h"
#include "replay/ResumeScreen.h"

namespace holdline {

class WindowPlay {
 public:
  // Starts the game and opens the window as `front` asks. Null, with the reason written to `err`
  // and the exit status in `status`, when the game or the window cannot be had. `err` must
  // outlive the play.
  static std::unique_ptr<WindowPlay> Start(const RecordedGame::Options& options, std::ostream& err,
                                           int& status, const FrontEndOptions& front = {});
  ~WindowPlay();
  WindowPlay(const WindowPlay&) = delete;
  WindowPlay& operator=(const WindowPlay&) = delete;

  // One turn of the loop; false once the run is over (the game quit, the window closed, or no
  // game could be started again), with status() its exit status.
  bool Turn();
  int status() const { return status_; }
  FrontEnd& front() { return *front_; }
  // The game's scene while it is played; null while a game is being resumed.
  Scene* scene() { return window_ ? &game_->session().scene() : nullptr; }

 private:
  WindowPlay(const RecordedGame::Options& options, std::ostream& err) : options_(options), err_(err) {}
  // Plays game_ in the window.
  void Play();
  // Starts a fresh game after a failed resume; false, with the status set, when none can be had.
  bool StartAfresh();

  RecordedGame::Options options_;
  std::ostream& err_;
  std::unique_ptr<RecordedGame> game_;
  // The front end outlives the game it shows first: a resumed game replaces that one.
  Log frontLog_;
  std::unique_ptr<FrontEnd> front_;
  std::unique_ptr<WindowGame> window_;    // while game_ is played
  std::unique_ptr<ResumeScreen> resume_;  // while a game is resumed
  int status_ = 0;
};

}  // namespace holdline
