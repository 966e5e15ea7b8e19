// The window's screen while an unfinished game is re-simulated: a progress bar, drawn between
// slices of the re-simulation so the window stays alive however long the game was.
#pragma once

#include <memory>
#include <string>

#include "platform/Scene.h"
#include "replay/RecordedGame.h"

namespace holdline {

class FrontEnd;

class ResumeScreen {
 public:
  // Resumes the game `offering` offers, showing the progress in `front`'s window. Nothing, with
  // `error` set, when the recording cannot be read; nothing with `error` empty when the window
  // was closed meanwhile (the game then stays on offer).
  static std::unique_ptr<RecordedGame> Resume(FrontEnd& front, std::unique_ptr<RecordedGame> offering,
                                              std::string& error);

  // Resume in steps, for a loop that returns between frames: Begin shows the screen in `front`
  // (its Turns then re-simulate), and once a Turn returns false, Finish gives what Resume would.
  // Nothing, with `error` set, when the recording cannot be read.
  static std::unique_ptr<ResumeScreen> Begin(FrontEnd& front, std::unique_ptr<RecordedGame> offering,
                                             std::string& error);
  std::unique_ptr<RecordedGame> Finish(std::string& error);

  ResumeScreen(const ResumeScreen&) = delete;
  ResumeScreen& operator=(const ResumeScreen&) = delete;

 private:
  explicit ResumeScreen(std::unique_ptr<RecordedGame::Resumption> resumption);
  // Re-simulates for a slice of wall time and shows the progress.
  void Step();

  std::unique_ptr<RecordedGame::Resumption> resumption_;
  Scene screen_;
  ObjectId fill_;
  bool done_ = false;
};

}  // namespace holdline
