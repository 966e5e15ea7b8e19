// `holdline verify FILE`: a saved replay re-simulated headless, and its result checked against
// the one the file recorded.
#pragma once

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "replay/RecordedGame.h"
#include "replay/ReplayFile.h"

namespace holdline {

// How the game stood after the replay's last frame: still going, or on its win or game-over panel.
enum class GameOutcome { kUnfinished, kWon, kLost };

// What a replay recorded and what playing it again gives.
struct Verification {
  ReplayResult recorded;
  ReplayResult replayed;
  GameOutcome outcome = GameOutcome::kUnfinished;
  int difficulty = 0;   // the difficulty level chosen at the end
  int waveReached = 0;  // from 1, as the HUD counts (`replayed.wave` is the index of the last wave)
  // False when the re-simulation was stopped at its deadline before the last frame; `replayed`
  // then holds where it stopped.
  bool complete = true;

  bool Matches() const { return complete && recorded == replayed; }
};

// Plays `replay` again headless on a fresh temporary profile, with the level of `options` (its
// profile directory is not used), stopping at `deadline` if it comes first. Nothing, with `error`
// naming what differs, when the replay was made by another build (unless options.anyBuild) or on
// another level.
std::optional<Verification> VerifyReplay(
    const Replay& replay, RecordedGame::Options options, std::string& error,
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

// Reads `file`, verifies it and prints one JSON line on `out`: the replayed frames, score, lives,
// wave and stateHash, "matches", and the recorded result. Returns 0 when the results match, 1 when
// they differ (the differences go to `err`), 2 for a file that cannot be read or played here.
int RunVerify(const std::string& file, const RecordedGame::Options& options, std::ostream& out,
              std::ostream& err);

}  // namespace holdline
