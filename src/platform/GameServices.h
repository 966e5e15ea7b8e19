// The game-services client: sign-in, leaderboards and achievements. The game talks only to this
// interface; the shipped back end is local, and a hosted one can replace it without game changes.
// Every answer reaches its callback on the main thread in a later frame, in the order of the calls.
#pragma once

#include <functional>
#include <string>

namespace holdline {

class GameServices {
 public:
  virtual ~GameServices() = default;

  virtual void Activate() = 0;
  virtual void SetDebugLog(bool enabled) = 0;
  // Signs the local user in; `done(success)`.
  virtual void Authenticate(std::function<void(bool)> done) = 0;
  virtual bool Authenticated() const = 0;
  virtual void ReportScore(long long score, const std::string& leaderboard,
                           std::function<void(bool)> done) = 0;
  virtual void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) = 0;
  // Progress in percent; 100 unlocks.
  virtual void ReportProgress(const std::string& id, double progress, std::function<void(bool)> done) = 0;
  virtual void ShowLeaderboard() = 0;
  virtual void ShowAchievements() = 0;
  virtual void SignOut() = 0;
  // Delivers the answers due in this frame. The engine calls it once per frame.
  virtual void Pump() = 0;
};

}  // namespace holdline
