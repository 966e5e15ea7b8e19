// The game-services back end that ships with the game: the local player, the leaderboard and the
// achievements kept in the player's profile database, and the in-game screens.
//
// Tables (created if missing): scores(leaderboard, score, difficulty, time, wave) and
// achievements(id, steps, unlocked, time); a scores table from before the wave column gets it,
// with 0 (not known) in the rows it has. Every change is written at the call, in one
// transaction, so a crash loses nothing already reported; the answer then reaches its callback in
// a later frame, counted in frames (never in scaled time: a win stops the time scale), in the
// order of the calls. A call the back end refuses (not signed in, unknown identifier, negative
// steps, a failed write) is answered false and changes nothing.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/GameServices.h"
#include "services/GPS.h"

namespace holdline {

class Database;
class Log;

class LocalGameServices : public GameServices {
 public:
  // The leaderboard screen's title for the device's own scores.
  static constexpr const char* kLocalBoardTitle = "High scores on this device";

  struct Options {
    // The wall clock, in seconds since 1970-01-01 UTC, for the time of scores and unlocks. The app
    // hands it in: game code never reads the wall clock. Empty: every time is 0.
    std::function<int64_t()> clock;
    // The number of the frame running now (the scene's frame count). Empty: the back end counts
    // its Pump() calls instead, and an answer may then take two frames.
    std::function<uint64_t()> frame;
    // Frames from a call to its answer; at least 1.
    int answerDelayFrames = 1;
  };

  // Keeps its data in `db` (null: in memory for this run only), which must outlive the back end;
  // loads what is stored. Tables that exist but cannot be read are left as they are, with a log
  // line, and the data is kept in memory for this run. `log` must stay valid while the back end
  // is called (it writes nothing when it goes, so it may go after the scene that owns the log).
  LocalGameServices(Database* db, Log& log, GPS gps, Options options);
  ~LocalGameServices() override;
  LocalGameServices(const LocalGameServices&) = delete;
  LocalGameServices& operator=(const LocalGameServices&) = delete;

  void Activate() override;
  void SetDebugLog(bool enabled) override;
  // Signs the local player in: it succeeds once the back end is activated.
  void Authenticate(std::function<void(bool)> done) override;
  bool Authenticated() const override { return signedIn_; }
  void ReportScore(long long score, const std::string& leaderboard, int difficulty, int wave,
                   std::function<void(bool)> done) override;
  // Steps beyond the total are not counted: the achievement stays at its total.
  void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) override;
  // A stepped achievement gets at least that share of its total; one unlocked in one go unlocks
  // at 100 and ignores less.
  void ReportProgress(const std::string& id, double progress, std::function<void(bool)> done) override;
  // Both screens open at once (the data is on the device) through the linked screens; without
  // screens they do nothing.
  void ShowLeaderboard(const std::string& leaderboard) override;
  void ShowAchievements() override;
  void SignOut() override;
  void UseScreens(GameServicesScreens* screens) override { screens_ = screens; }
  void Pump() override;

  // Every score of `leaderboard`, best first (equal scores: the earlier first).
  std::vector<ScoreEntry> Scores(const std::string& leaderboard) const;
  // Every achievement of the game with its progress, in the order of the set-up.
  std::vector<AchievementEntry> Achievements() const;
  // Whether the data is kept in the profile database.
  bool Persistent() const { return db_ != nullptr; }

 private:
  struct Stored {
    int steps = 0;
    bool unlocked = false;
    int64_t time = 0;
  };
  struct Pending {
    uint64_t due;
    std::function<void(bool)> done;
    bool success;
  };

  void Load();
  // Gives a scores table made before waves were kept its wave column; false if it cannot or the
  // table has another shape.
  bool AddWaveColumn();
  bool LoadScores();
  bool LoadAchievements();
  // Writes one achievement's new state in a transaction, then keeps it; false if the write failed.
  bool Store(const std::string& id, const Stored& state);
  // Answers `done` with `success` in a later frame; a refusal is logged when the debug log is on.
  void Answer(std::function<void(bool)> done, bool success, const std::string& refusal = {});
  // The frame a call counts as made in.
  uint64_t CallFrame() const;
  Stored StateOf(const std::string& id) const;
  int64_t Clock() const { return options_.clock ? options_.clock() : 0; }
  void Debug(const std::string& line);

  Database* db_;
  Log& log_;
  GPS gps_;
  Options options_;
  bool activated_ = false;
  bool debugLog_ = false;
  bool signedIn_ = false;
  GameServicesScreens* screens_ = nullptr;
  uint64_t pumps_ = 0;
  std::deque<Pending> answers_;
  // Scores per leaderboard, best first; achievements by identifier.
  std::map<std::string, std::vector<ScoreEntry>, std::less<>> scores_;
  std::map<std::string, Stored, std::less<>> achievements_;
};

}  // namespace holdline
