// The game-services client while a recorded game is re-simulated: what the game already sent
// when it was played (scores, achievement steps, unlocks) is dropped, so nothing is counted twice;
// everything else (activation, sign-in, the screens, the answers) goes through to the real client,
// which then carries on the game as if it had never stopped. The game never waits for an answer,
// so a dropped call changes nothing but a log line.
#pragma once

#include "platform/GameServices.h"

namespace holdline {

class MutedGameServices : public GameServices {
 public:
  // `real` must outlive this client.
  explicit MutedGameServices(GameServices& real) : real_(real) {}

  void Activate() override { real_.Activate(); }
  void SetDebugLog(bool enabled) override { real_.SetDebugLog(enabled); }
  void Authenticate(std::function<void(bool)> done) override { real_.Authenticate(std::move(done)); }
  bool Authenticated() const override { return real_.Authenticated(); }
  // Dropped: the score was posted when the game was played. `done` is never called.
  void ReportScore(long long, const std::string&, int, int, std::function<void(bool)>) override {}
  // Dropped, as ReportScore.
  void IncrementAchievement(const std::string&, int, std::function<void(bool)>) override {}
  // Dropped, as ReportScore.
  void ReportProgress(const std::string&, double, std::function<void(bool)>) override {}
  void ShowLeaderboard(const std::string& leaderboard) override { real_.ShowLeaderboard(leaderboard); }
  void ShowAchievements() override { real_.ShowAchievements(); }
  void SignOut() override { real_.SignOut(); }
  void UseScreens(GameServicesScreens* screens) override { real_.UseScreens(screens); }
  void Pump() override { real_.Pump(); }

 private:
  GameServices& real_;
};

}  // namespace holdline
