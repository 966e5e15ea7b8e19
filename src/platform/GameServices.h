// The game-services client: sign-in, leaderboards and achievements. The game talks only to this
// interface; the shipped back end is local, and a hosted one can replace it without game changes.
// Every answer reaches its callback on the main thread in a later frame, in the order of the calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace holdline {

// One score of a leaderboard as its screen lists it.
struct ScoreEntry {
  long long score = 0;
  int difficulty = 0;  // the difficulty level the score was made on
  int wave = 0;        // the wave reached, counted from 1; 0: not known (kept before waves were)
  int64_t time = 0;    // seconds since 1970-01-01 UTC
  int64_t rank = 0;    // its place on a shared board; 0: its place in the list
  std::string name;    // who made it, on a shared board; empty on the device's own
};

// One achievement as its screen lists it.
struct AchievementEntry {
  std::string id;
  std::string title;
  int steps = 0;  // steps counted so far; always 0 for an achievement unlocked in one go
  int total = 0;  // steps that unlock it; 0 for an achievement unlocked in one go
  bool unlocked = false;
  int64_t time = 0;  // when it was unlocked (seconds since 1970-01-01 UTC); 0 while locked
};

// Where a back end without screens of its own shows them: the game's panels. Called on the main
// thread from inside the back end's Show... operations.
class GameServicesScreens {
 public:
  // The scores of one leaderboard, best first, under `title` (which says whose board it is); the
  // screen lists as many as it has room for.
  virtual void ShowLeaderboard(const std::string& title, const std::vector<ScoreEntry>& best) = 0;
  // Every achievement of the game, in the order the game's set-up lists them.
  virtual void ShowAchievements(const std::vector<AchievementEntry>& all) = 0;
  // An achievement has just been unlocked (a short notice during play); nothing by default.
  virtual void ShowUnlocked(const std::string& title) { (void)title; }
  // Whether the leaderboard screen is open: a board that arrives late goes on it only then.
  virtual bool LeaderboardOpen() const = 0;

 protected:
  ~GameServicesScreens() = default;
};

class GameServices {
 public:
  virtual ~GameServices() = default;

  // Makes this client the game's service back end; nothing else works before it.
  virtual void Activate() = 0;
  // With true the client writes its own diagnostic lines (tagged "services") to the log.
  virtual void SetDebugLog(bool enabled) = 0;
  // Signs the local user in; `done(success)`.
  virtual void Authenticate(std::function<void(bool)> done) = 0;
  virtual bool Authenticated() const = 0;
  // Posts `score` to `leaderboard`; `difficulty` and `wave` (the wave reached, from 1) are kept
  // with it (a hosted service sends the difficulty as the score's tag).
  virtual void ReportScore(long long score, const std::string& leaderboard, int difficulty, int wave,
                           std::function<void(bool)> done) = 0;
  // Adds `steps` (0 or more) to a stepped achievement, which unlocks when its total is reached.
  virtual void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) = 0;
  // Progress in percent; 100 unlocks.
  virtual void ReportProgress(const std::string& id, double progress, std::function<void(bool)> done) = 0;
  virtual void ShowLeaderboard(const std::string& leaderboard) = 0;
  virtual void ShowAchievements() = 0;
  virtual void SignOut() = 0;
  // The game's panels for a back end that has no screens of its own, or null; a hosted back end
  // ignores them. `screens` must stay valid until it is replaced (null unlinks).
  virtual void UseScreens(GameServicesScreens* screens) = 0;
  // Delivers the answers due in this frame. The engine calls it once per frame.
  virtual void Pump() = 0;
};

}  // namespace holdline
