/*
 * Plays a recording again without a window and compares what comes out with what was recorded.
 * RunVerify reads the file, passes it to VerifyReplay, prints the result as JSON and turns it into
 * an exit status. VerifyReplay builds a replica of the game, drives it with a Replayer in slices,
 * then reads the result from the scene and the outcome from its game controller.
 */
#include "replay/Verify.h"

#include <nlohmann/json.hpp>

#include "game/GameController.h"
#include "replay/Replayer.h"
#include "session/ExitStatus.h"

namespace holdline {
namespace {

// The exit status of a replay whose game comes out differently from what it recorded.
constexpr int kExitMismatch = 1;

nlohmann::ordered_json ResultJson(const ReplayResult& r) {
  return {{"frames", r.frames},
          {"score", r.score},
          {"lives", r.lives},
          {"wave", r.wave},
          {"stateHash", r.stateHash}};
}

std::string Differences(const Verification& v) {
  std::string text;
  // Adds a value to the text if it differs, with a comma before all but the first, as in "score
  // 120 (recorded 100), lives 2 (recorded 3)".
  auto note = [&text](const std::string& what, const std::string& replayed, const std::string& recorded) {
    if (replayed == recorded) return;
    text += (text.empty() ? "" : ", ") + what + " " + replayed + " (recorded " + recorded + ")";
  };
  note("frames", std::to_string(v.replayed.frames), std::to_string(v.recorded.frames));
  note("score", std::to_string(v.replayed.score), std::to_string(v.recorded.score));
  note("lives", std::to_string(v.replayed.lives), std::to_string(v.recorded.lives));
  note("wave", std::to_string(v.replayed.wave), std::to_string(v.recorded.wave));
  note("state hash", v.replayed.stateHash, v.recorded.stateHash);
  return text;
}

}  // namespace

std::optional<Verification> VerifyReplay(const Replay& replay, RecordedGame::Options options,
                                         std::string& error, std::chrono::steady_clock::time_point deadline) {
  // `options` is a copy, so the caller's profile directory and log setting stay as they are.
  options.session.profileDir.reset();
  options.session.logEcho = false;
  std::unique_ptr<RecordedGame> game =
      RecordedGame::Replica(replay.header, replay.result.frames, options, error);
  if (!game) return std::nullopt;
  Scene& scene = game->session().scene();
  Replayer replayer(scene, replay.events, replay.result.frames);
  // A slice is a few milliseconds of a busy game: the deadline is kept to about that.
  constexpr uint64_t kSliceFrames = 600;
  bool complete = true;
  // The deadline is looked at after a slice that leaves frames to run. A replay with 600 frames or
  // fewer to go therefore finishes even when the deadline has already passed.
  while (replayer.Run(kSliceFrames)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      complete = false;
      break;
    }
  }
  Verification v{replay.result, Replayer::ResultOf(scene)};
  v.complete = complete;
  // Without a controller the difficulty, wave reached and outcome keep their defaults, and the
  // outcome reads as unfinished.
  const GameObject* controller = scene.FindWithTag("GameController");
  if (const GameController* g = controller ? controller->Get<GameController>() : nullptr) {
    v.difficulty = g->DifficultyLevel();
    v.waveReached = g->WaveReached();
    // The win menu is asked first, so it decides the outcome if both menus are shown.
    if (GameController::IsShown(g->winMenu)) {
      v.outcome = GameOutcome::kWon;
    } else if (GameController::IsShown(g->gameOverMenu)) {
      v.outcome = GameOutcome::kLost;
    }
  }
  return v;
}

int RunVerify(const std::string& file, const RecordedGame::Options& options, std::ostream& out,
              std::ostream& err) {
  const Loaded<Replay> replay = ReadReplayFile(file);
  if (!replay) {
    err << "holdline: " << replay.error << '\n';
    return kExitBadInput;
  }
  std::string error;
  // No deadline is passed, so the default, the latest time point there is, lets the replay run to
  // its last frame.
  const std::optional<Verification> v = VerifyReplay(*replay.value, options, error);
  if (!v) {
    err << "holdline: " << file << ": " << error << '\n';
    return kExitBadInput;
  }
  nlohmann::ordered_json line = ResultJson(v->replayed);
  line["matches"] = v->Matches();
  line["recorded"] = ResultJson(v->recorded);
  out << line.dump() << '\n';
  // The JSON line is already out by now, so a mismatch is reported there in full as well as on
  // `err`.
  if (v->Matches()) return 0;
  err << "holdline: " << file
      << ": the game comes out differently from what the replay recorded: " << Differences(*v) << '\n';
  return kExitMismatch;
}

}  // namespace holdline
