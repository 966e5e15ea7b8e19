// `holdline verify FILE`: a saved replay re-simulated headless, and its result checked against
// the one the file recorded.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "replay/RecordedGame.h"
#include "replay/ReplayFile.h"

namespace holdline {

// What a replay recorded and what playing it again gives.
struct Verification {
  ReplayResult recorded;
  ReplayResult replayed;

  bool Matches() const { return recorded == replayed; }
};

// Plays `replay` again headless on a fresh temporary profile, with the level of `options` (its
// profile directory is not used). Nothing, with `error` naming what differs, when the replay was
// made by another build (unless options.anyBuild) or on another level.
std::optional<Verification> VerifyReplay(const Replay& replay, RecordedGame::Options options,
                                         std::string& error);

// Reads `file`, verifies it and prints one JSON line on `out`: the replayed frames, score, lives,
// wave and stateHash, "matches", and the recorded result. Returns 0 when the results match, 1 when
// they differ (the differences go to `err`), 2 for a file that cannot be read or played here.
int RunVerify(const std::string& file, const RecordedGame::Options& options, std::ostream& out,
              std::ostream& err);

}  // namespace holdline
