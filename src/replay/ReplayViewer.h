// `holdline replay FILE`: a saved game played again in the window exactly as it was played, at
// the fast-forward speeds its player chose. The viewer only watches: the mouse and the game's
// shortcut keys do nothing, and the keys 1, 2 and 3 choose the speed, which the window's speed
// control shows as "Replay 2×"; no save control is offered. At the replay's last frame
// the game stands still; closing the window ends it.
#pragma once

#include <ostream>
#include <string>

#include "replay/RecordedGame.h"

namespace holdline {

class FrontEnd;

class ReplayViewer {
 public:
  // Reads `file` and plays it in a window on a fresh temporary profile with the level of
  // `options`. Returns the exit status: 0, 2 for a file that cannot be read or played here (the
  // reason on `err`), 1 when no window can be opened.
  static int Run(const std::string& file, const RecordedGame::Options& options, std::ostream& err);
  // Plays `game`'s scene in `front` with the inputs of `replay` (which both must outlive the call)
  // until the window closes; returns the exit status (0).
  static int Play(FrontEnd& front, RecordedGame& game, const Replay& replay);
};

}  // namespace holdline
