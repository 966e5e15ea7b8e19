// `holdline simulate --services URL`: each bot game recorded (in memory) as the player's game is,
// on one profile for the whole run, so the player registers once; its score goes to the online
// leaderboard with its replay, and the simulator waits for the server's answer before the next
// game.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bots/SimulatedGame.h"
#include "replay/RecordedGame.h"
#include "session/TempDir.h"

namespace holdline {

class RecordedSimulatedGame : public SimulatedGame {
 public:
  // How long a game's submission may take before the simulator gives up on it (it stays queued
  // in the run's profile, which goes with the run).
  static constexpr int kAnswerSeconds = 120;

  // Starts games that report to `url`, released as `version`. Nothing, with `error` set, when the
  // URL cannot be used or no profile can be made.
  static SimulatedGameStart Starter(const std::string& url, std::string_view version, std::string& error);

  GameSession& session() override { return game_->session(); }
  // Waits for the server's answer: {"status", "rank", "score" (its id), "error"}, or
  // {"status": 0, "error"} when none came in time.
  nlohmann::ordered_json Finish() override;

 private:
  explicit RecordedSimulatedGame(std::unique_ptr<RecordedGame> game) : game_(std::move(game)) {}

  std::unique_ptr<RecordedGame> game_;
};

// The app's HTTP transport to a services URL, for SessionOptions::openTransport.
std::unique_ptr<HttpTransport> OpenServicesTransport(const std::string& url, std::string& error);

}  // namespace holdline
