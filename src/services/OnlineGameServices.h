// The game-services back end of an online leaderboard (`holdline serve`). The player registers
// on the first sign-in and keeps the token in the profile; a finished game's score is sent with
// the replay that proves it, queued in the profile first, so a score made while the server cannot
// be reached is sent again later; the high-scores screen shows the server's board (the top, and
// the rows around the player). Achievements, and a copy of every score, stay on the device with
// the local back end, which also gives every callback its answer: the game gets its answers in
// the order of its calls, in the next frame, whatever the network does.
//
// Never blocks a frame: a worker thread only sends requests through the transport (or, for a
// transport that answers later, the main thread starts them and their callbacks bring the
// answers); the profile is read and written, and the answers are handled, on the main thread in
// Pump. Tables (created if missing): online_players(service, player, token) and online_queue(id,
// service, score, difficulty, replay, tries). A token is a secret: the profile file is made
// readable by its owner only once one is kept in it, and no log line shows it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/GameServices.h"
#include "platform/HttpTransport.h"

namespace holdline {

class Database;
class LocalGameServices;
class Log;

class OnlineGameServices : public GameServices {
 public:
  struct Options {
    // The wall clock in seconds since 1970-01-01 UTC, for when to try again. The app hands it in:
    // game code never reads the wall clock. Empty: every time is 0 and a retry waits for none.
    std::function<int64_t()> clock;
    // The longest wait before a queued score is sent again, in seconds.
    int maxRetrySeconds = 300;
  };

  // What became of the last score the server answered for.
  struct Outcome {
    int status = 0;  // the HTTP status; 0 before any answer
    std::string scoreId;
    int64_t rank = 0;
    std::string error;  // the server's reason, for a refusal
  };

  // The service at `serviceUrl` (the name its player and queue are kept under) is reached through
  // `transport`. Scores and achievements go to `local` too, which must outlive this back end, as
  // must `db` (null: nothing is kept past this run) and `log` (see LocalGameServices).
  OnlineGameServices(Database* db, Log& log, LocalGameServices& local,
                     std::unique_ptr<HttpTransport> transport, std::string serviceUrl, Options options);
  // Stops the worker once the request it is sending has its answer; what is queued stays queued.
  ~OnlineGameServices() override;
  OnlineGameServices(const OnlineGameServices&) = delete;
  OnlineGameServices& operator=(const OnlineGameServices&) = delete;

  // The game being played, as the replay file's text, is asked for through `request` when a score
  // is reported; the replay may come in a later call (on the main thread), as of the end of the
  // frame the score was reported in. Without a source, scores stay on the device.
  using ReplaySource = std::function<void(std::function<void(std::string replay)> deliver)>;
  void SetReplaySource(ReplaySource request) { replaySource_ = std::move(request); }

  void Activate() override;
  void SetDebugLog(bool enabled) override;
  // Signs the local player in, and registers with the server in the background when no token is
  // kept for it yet.
  void Authenticate(std::function<void(bool)> done) override;
  bool Authenticated() const override;
  // Keeps the score on the device (its answer is the local one) and queues it, with the replay of
  // the game, for the server.
  void ReportScore(long long score, const std::string& leaderboard, int difficulty, int wave,
                   std::function<void(bool)> done) override;
  void IncrementAchievement(const std::string& id, int steps, std::function<void(bool)> done) override;
  void ReportProgress(const std::string& id, double progress, std::function<void(bool)> done) override;
  // Opens the leaderboard screen when the server's board arrives: the top rows, and the player's
  // own rows in place of the last ones when the player ranks lower. When the server cannot be
  // reached, the device's own scores, under a title that says so.
  void ShowLeaderboard(const std::string& leaderboard) override;
  void ShowAchievements() override;
  void SignOut() override;
  void UseScreens(GameServicesScreens* screens) override;
  void Pump() override;

  // Scores waiting in the profile to be sent.
  size_t Queued() const { return queued_; }
  // Sends what is queued and handles the answers until nothing is left or `timeout` has passed
  // (main thread, between frames): for a command that ends after its games. True when nothing is
  // left. With a transport that answers later, only what has been answered is handled.
  bool Drain(std::chrono::milliseconds timeout);
  const Outcome& LastOutcome() const { return outcome_; }
  // Whether the server gave this profile a player (and its token is kept).
  bool Registered() const { return player_.has_value(); }

  // The leaderboard screen's titles.
  static constexpr const char* kOnlineTitle = "Online leaderboard";
  static constexpr const char* kUnreachableTitle = "On this device (server unreachable)";
  // Over the device's own scores while the server's board is slow to come (a submission ahead
  // of it, a server far away or gone quiet).
  static constexpr const char* kAskingTitle = "On this device (asking the server...)";
  // Frames the screen waits for the server's board before it opens on the device's own.
  static constexpr int kBoardPatienceFrames = 30;

  // The service URL kept in the profile by Remember, or empty.
  static std::string RememberedService(Database* db);
  // Keeps `url` as the profile's service (empty: none).
  static void Remember(Database* db, const std::string& url);

 private:
  enum class Job { kRegister, kSubmit, kTop, kAround };
  struct Sent {
    Job job;
    int64_t row = 0;  // the queue row of a submission
    HttpAnswer answer;
  };
  struct QueuedScore {
    int64_t row;
    std::string replay;
    int tries;
  };

  void Work();
  // Keeps an answer for the next Pump (any thread).
  void Answered(Sent sent);
  void Send(Job job, HttpRequest request, int64_t row = 0);
  // Handles the answers that came in, then sends what is due.
  void PumpOnline();
  void Handle(Sent sent);
  void HandleSubmission(const Sent& sent);
  void ShowBoard();
  void Kick();
  void Enqueue(const std::string& replay, long long score, int difficulty);
  std::optional<QueuedScore> Oldest() const;
  size_t StoredCount() const;
  void Retry(int64_t row, int tries, const HttpAnswer& answer);
  void LoadPlayer();
  void KeepPlayer(const std::string& id, const std::string& token);
  void ForgetPlayer();
  void Debug(const std::string& line);
  int64_t Now() const { return options_.clock ? options_.clock() : 0; }

  Database* db_;
  Log& log_;
  LocalGameServices& local_;
  std::unique_ptr<HttpTransport> transport_;
  std::string service_;
  Options options_;
  ReplaySource replaySource_;
  GameServicesScreens* screens_ = nullptr;
  bool debugLog_ = false;
  bool wantPlayer_ = false;
  std::optional<std::pair<std::string, std::string>> player_;  // id, token
  // Without a database, or when it failed; their rows count down from -1.
  std::vector<QueuedScore> memoryQueue_;
  int64_t nextMemoryRow_ = -1;
  size_t queued_ = 0;  // in the profile and in memory
  bool registering_ = false;
  bool submitting_ = false;
  int64_t notBefore_ = 0;  // no submission or registration before this time
  int registerTries_ = 0;
  // The board being fetched for the screen.
  bool boardWanted_ = false;
  std::string boardName_;  // the leaderboard the game asked for: the device's own, on a failure
  std::vector<ScoreEntry> top_, around_;
  int boardAnswers_ = 0;
  bool boardFailed_ = false;
  int boardFrames_ = 0;        // frames waited for it
  bool boardStandIn_ = false;  // the device's own board is shown meanwhile
  Outcome outcome_;
  // Lets a replay delivered after this back end went find it gone.
  std::shared_ptr<OnlineGameServices*> self_;

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;  // the worker is to end (under mutex_)
  std::deque<std::pair<Job, std::pair<HttpRequest, int64_t>>> toSend_;
  std::deque<Sent> answered_;
  std::thread worker_;  // none for a transport that answers later
};

}  // namespace holdline
