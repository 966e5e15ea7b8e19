// The window's screen while an unfinished game is re-simulated: a progress bar, drawn between
// slices of the re-simulation so the window stays alive however long the game was.
#pragma once

#include <memory>
#include <string>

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
};

}  // namespace holdline
