/*
 * Keeps the local back end as the authority for the game's callbacks and, beside it, sends replays
 * of reported scores to an online service and fetches its leaderboard. A replay enters a queue in
 * the database or in memory, and Kick() registers a player if there is none, then submits the
 * oldest entry, one request of each kind at a time. HTTP answers from a worker thread or a
 * transport callback are collected under the mutex. Pump() takes them out and handles them, so
 * player, queue and board state change outside the worker.
 */
#include "services/OnlineGameServices.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "platform/Database.h"
#include "platform/Log.h"
#include "services/LocalGameServices.h"

namespace holdline {
namespace {

using Json = nlohmann::json;
using Step = Database::Statement::StepResult;

constexpr std::string_view kTag = "services";
// The wait after a first failure; it doubles with each further one (5, 10, 20, 40 seconds) up to
// the limit in the options.
constexpr int kFirstRetrySeconds = 5;
constexpr size_t kBoardRows = 10;
constexpr size_t kAroundRows = 3;

// Exceptions are switched off: a malformed body gives a discarded value, for which is_object() is
// false. Callers therefore test the type before they read a field.
Json ParseBody(const HttpAnswer& answer) {
  return Json::parse(answer.body, nullptr, false);
}

// Status 0 means that no HTTP answer came, so the transport's own error is the reason. Otherwise
// the body's error text is added if it is a string; an error page that is not JSON leaves the bare
// status.
std::string Reason(const HttpAnswer& answer) {
  if (answer.status == 0) return "no answer (" + answer.error + ")";
  const Json body = ParseBody(answer);
  const std::string error = body.is_object() && body.contains("error") && body["error"].is_string()
                                ? body["error"].get<std::string>()
                                : std::string();
  return "status " + std::to_string(answer.status) + (error.empty() ? "" : ": " + error);
}

// A row's field, or `fallback` when it is missing or of another type: the board comes from
// another machine, and nlohmann's value() throws on a type it cannot convert.
template <typename T>
T Field(const Json& row, const char* key, T fallback) {
  const auto it = row.find(key);
  if (it == row.end()) return fallback;
  if constexpr (std::is_same_v<T, std::string>) {
    return it->is_string() ? it->template get<std::string>() : fallback;
  } else {
    // Fractions and numbers sent as strings count as the wrong type here and give the fallback.
    return it->is_number_integer() ? it->template get<T>() : fallback;
  }
}

std::vector<ScoreEntry> BoardRows(const HttpAnswer& answer) {
  std::vector<ScoreEntry> rows;
  const Json body = ParseBody(answer);
  // A body without a rows array gives an empty board, not a failure; Handle() judges failure by
  // the status alone.
  if (!body.is_object() || !body.contains("rows") || !body["rows"].is_array()) return rows;
  for (const Json& row : body["rows"]) {
    if (!row.is_object()) continue;
    ScoreEntry e;
    e.score = Field(row, "score", 0LL);
    e.difficulty = Field(row, "difficulty", 0);
    e.wave = std::max(Field(row, "wave", 0), 0);
    e.rank = Field(row, "rank", int64_t{0});
    e.name = Field(row, "name", std::string());
    if (e.name.empty()) e.name = "anonymous";
    // "2026-01-01T12:00:00Z": the day is what the screen shows.
    const std::string date = Field(row, "date", std::string());
    int y = 1970, m = 1, d = 1;
    if (std::sscanf(date.c_str(), "%d-%d-%d", &y, &m, &d) == 3) {
      using namespace std::chrono;
      const year_month_day day{year{y}, month{static_cast<unsigned>(m)},
                               std::chrono::day{static_cast<unsigned>(d)}};
      // ok() turns away dates such as month 13 or 31 February, and the entry's time keeps its
      // default. Dividing by one second turns the day count into seconds: 1970-01-02 becomes
      // 86400.
      if (day.ok()) e.time = sys_days{day}.time_since_epoch() / seconds(1);
    }
    rows.push_back(std::move(e));
  }
  return rows;
}

}  // namespace

// self_ is a shared holder of this pointer. Callbacks that may run later keep a weak reference to
// it, which expires with the object, so a late answer finds nothing to call.
OnlineGameServices::OnlineGameServices(Database* db, Log& log, LocalGameServices& local,
                                       std::unique_ptr<HttpTransport> transport, std::string serviceUrl,
                                       Options options)
    : db_(db),
      log_(log),
      local_(local),
      transport_(std::move(transport)),
      service_(std::move(serviceUrl)),
      options_(std::move(options)),
      self_(std::make_shared<OnlineGameServices*>(this)) {
  if (db_) {
    db_->Execute(
        "CREATE TABLE IF NOT EXISTS online_players (service TEXT PRIMARY KEY, player TEXT, token TEXT)");
    db_->Execute(
        "CREATE TABLE IF NOT EXISTS online_queue (id INTEGER PRIMARY KEY AUTOINCREMENT, service TEXT, score "
        "INTEGER, "
        "difficulty INTEGER, replay TEXT, tries INTEGER)");
    db_->Execute(
        "CREATE TABLE IF NOT EXISTS online_service (id INTEGER PRIMARY KEY CHECK (id = 1), url TEXT)");
  }
  LoadPlayer();
  // Counted once from the table, then kept up to date by Enqueue() and HandleSubmission(), so
  // Kick() can see an empty queue without a query in every frame.
  queued_ = StoredCount();
  // A transport that answers later sends from this thread; one that waits needs a thread of its own.
  if (!transport_->AnswersLater()) worker_ = std::thread([this] { Work(); });
}

// The flag is set under the mutex so that the worker cannot miss it between its check and its
// wait. The join must come before the members go, and it lasts as long as a request still being
// sent.
OnlineGameServices::~OnlineGameServices() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void OnlineGameServices::Work() {
  for (;;) {
    std::pair<Job, std::pair<HttpRequest, int64_t>> next;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !toSend_.empty(); });
      // Stopping comes before the remaining jobs: they are dropped unsent, while their scores keep
      // their rows in the queue table.
      if (stopping_) return;
      next = std::move(toSend_.front());
      toSend_.pop_front();
    }
    // The lock is released before this blocking call, so the game can go on queueing requests and
    // collecting answers. Answered() takes the same mutex itself.
    Answered({next.first, next.second.second, transport_->Send(next.second.first)});
  }
}

void OnlineGameServices::Answered(Sent sent) {
  std::lock_guard lock(mutex_);
  answered_.push_back(std::move(sent));
}

// The row travels with the request and comes back with its answer, which is how HandleSubmission()
// knows which queued score was meant.
void OnlineGameServices::Send(Job job, HttpRequest request, int64_t row) {
  if (transport_->AnswersLater()) {
    transport_->SendLater(request,
                          [self = std::weak_ptr<OnlineGameServices*>(self_), job, row](HttpAnswer answer) {
                            if (const auto alive = self.lock())
                              (*alive)->Answered({job, row, std::move(answer)});
                          });
    return;
  }
  {
    std::lock_guard lock(mutex_);
    toSend_.push_back({job, {std::move(request), row}});
  }
  // Notifying after the lock is released spares the worker from waking only to wait for the mutex.
  wake_.notify_one();
}

void OnlineGameServices::Activate() {
  local_.Activate();
}

void OnlineGameServices::SetDebugLog(bool enabled) {
  debugLog_ = enabled;
  local_.SetDebugLog(enabled);
}

// The caller's answer depends on the local sign-in alone. Registration with the service is
// requested separately, and its failure is not reported to the callback.
void OnlineGameServices::Authenticate(std::function<void(bool)> done) {
  local_.Authenticate(std::move(done));
  wantPlayer_ = true;
  Kick();
}

bool OnlineGameServices::Authenticated() const {
  return local_.Authenticated();
}

void OnlineGameServices::ReportScore(long long score, const std::string& leaderboard, int difficulty,
                                     int wave, std::function<void(bool)> done) {
  // The local score is recorded and answered first, whatever becomes of the replay. Without a
  // replay source, or with an empty replay, nothing is queued for the service.
  local_.ReportScore(score, leaderboard, difficulty, wave, std::move(done));
  if (!replaySource_) return;
  replaySource_([self = std::weak_ptr<OnlineGameServices*>(self_), score, difficulty](std::string replay) {
    const std::shared_ptr<OnlineGameServices*> alive = self.lock();
    if (!alive || replay.empty()) return;
    (*alive)->Enqueue(replay, score, difficulty);
    (*alive)->Kick();
  });
}

void OnlineGameServices::IncrementAchievement(const std::string& id, int steps,
                                              std::function<void(bool)> done) {
  local_.IncrementAchievement(id, steps, std::move(done));
}

void OnlineGameServices::ReportProgress(const std::string& id, double progress,
                                        std::function<void(bool)> done) {
  local_.ReportProgress(id, progress, std::move(done));
}

void OnlineGameServices::ShowLeaderboard(const std::string& leaderboard) {
  // The screen opens when the board arrives (or the server is found unreachable), or on the
  // device's own scores if it is slow to come: an empty board shown meanwhile would say there are
  // no scores.
  if (!screens_) return;
  if (boardWanted_) {
    if (boardStandIn_) screens_->ShowLeaderboard(kAskingTitle, local_.Scores(boardName_));
    return;
  }
  boardName_ = leaderboard;
  boardWanted_ = true;
  boardAnswers_ = 0;
  boardFailed_ = false;
  boardFrames_ = 0;
  boardStandIn_ = false;
  top_.clear();
  around_.clear();
  Send(Job::kTop, {"GET", "/v1/leaderboard?limit=" + std::to_string(kBoardRows), {}, {}, {}});
  if (player_) {
    Send(Job::kAround, {"GET",
                        "/v1/leaderboard?limit=" + std::to_string(kAroundRows) + "&around=" + player_->first,
                        {},
                        {},
                        {}});
  } else {
    // Without a player there are no neighbouring rows to ask for. That half counts as answered, so
    // the top rows alone bring the count to the 2 that Handle() waits for.
    ++boardAnswers_;
  }
}

void OnlineGameServices::ShowAchievements() {
  local_.ShowAchievements();
}

void OnlineGameServices::SignOut() {
  local_.SignOut();
}

void OnlineGameServices::UseScreens(GameServicesScreens* screens) {
  screens_ = screens;
  local_.UseScreens(screens);
}

void OnlineGameServices::Pump() {
  local_.Pump();
  PumpOnline();
  if (boardWanted_ && !boardStandIn_ && screens_ && ++boardFrames_ >= kBoardPatienceFrames) {
    boardStandIn_ = true;
    screens_->ShowLeaderboard(kAskingTitle, local_.Scores(boardName_));
  }
}

void OnlineGameServices::PumpOnline() {
  std::deque<Sent> answers;
  {
    std::lock_guard lock(mutex_);
    // The swap keeps the lock short: the worker can deliver further answers while these are
    // handled, and they wait for the next pump.
    answers.swap(answered_);
  }
  for (Sent& sent : answers) Handle(std::move(sent));
  // Runs after the answers, so a registration that has just succeeded lets a waiting score go out
  // in the same pump.
  Kick();
}

void OnlineGameServices::Handle(Sent sent) {
  const HttpAnswer& a = sent.answer;
  switch (sent.job) {
    case Job::kRegister: {
      registering_ = false;
      const Json body = ParseBody(a);
      // Both fields must be strings before they are converted, because the conversions in the next
      // call throw on another type.
      if (a.status == 201 && body.is_object() && body.contains("id") && body.contains("token") &&
          body["id"].is_string() && body["token"].is_string()) {
        KeepPlayer(body["id"], body["token"]);
        registerTries_ = 0;
        Debug("registered with " + service_ + " as player " + player_->first);
      } else {
        // The shift is capped at 10, so a long run of failures cannot overflow the int: the
        // largest value is 5 * 1024 = 5120 seconds, before the limit from the options applies.
        notBefore_ =
            Now() + std::min(options_.maxRetrySeconds, kFirstRetrySeconds << std::min(registerTries_++, 10));
        Debug("cannot register with " + service_ + ": " + Reason(a));
      }
      break;
    }
    case Job::kSubmit:
      submitting_ = false;
      HandleSubmission(sent);
      break;
    case Job::kTop:
    case Job::kAround:
      if (!boardWanted_) break;
      if (a.status == 200) {
        (sent.job == Job::kTop ? top_ : around_) = BoardRows(a);
      } else {
        // One failed half is enough to fall back to the local scores; a board is not put together
        // from a single successful answer.
        boardFailed_ = true;
        Debug("the online leaderboard cannot be read: " + Reason(a));
      }
      // The two answers may come in either order; the second one opens the board.
      if (++boardAnswers_ == 2) ShowBoard();
      break;
  }
}

// Paths that keep the score return early. A stored score and one refused for good both reach the
// end, where the entry leaves the queue and makes room for the next.
void OnlineGameServices::HandleSubmission(const Sent& sent) {
  const HttpAnswer& a = sent.answer;
  const std::optional<QueuedScore> queued = Oldest();
  // The try count is taken from the queue's front if that is still the row that was sent;
  // otherwise the wait starts from the beginning.
  const int tries = queued && queued->row == sent.row ? queued->tries : 0;
  outcome_ = Outcome{a.status, {}, 0, {}};
  if (a.status == 200 || a.status == 201) {
    const Json body = ParseBody(a);
    if (body.is_object()) {
      outcome_.scoreId = Field(body, "id", std::string());
      outcome_.rank = Field(body, "rank", int64_t{0});
    }
    Debug("online score stored" + std::string(a.status == 200 ? " (sent before)" : "") + ", rank " +
          std::to_string(outcome_.rank));
  } else if (a.status == 401 || a.status == 403) {
    // The server does not know this token (a new server, a reset one): register again, keep the score.
    Debug("the server refused the player's token; registering again");
    // With the player gone, the next Kick() registers again, and the score, still queued, is then
    // sent with the new token.
    ForgetPlayer();
    return;
  } else if (a.status == 0 || a.status == 429 || a.status >= 500) {
    // No answer, too many requests and server errors are treated as passing troubles, so the same
    // replay is tried again later.
    Retry(sent.row, tries, a);
    return;
  } else {
    // 400, 409, 413, 422: this replay will never be taken; keeping it would block the queue.
    outcome_.error = Reason(a);
    Debug("the server will not take the score: " + outcome_.error);
  }
  if (queued_ > 0) --queued_;
  // Negative rows mark entries held in memory; the others are ids in the queue table.
  if (sent.row < 0) {
    std::erase_if(memoryQueue_, [&](const QueuedScore& q) { return q.row == sent.row; });
  } else if (db_) {
    Database::Statement drop = db_->Prepare("DELETE FROM online_queue WHERE id = ?");
    drop.Bind(1, sent.row);
    drop.Step();
  }
}

void OnlineGameServices::Retry(int64_t row, int tries, const HttpAnswer& answer) {
  // After 3 earlier tries the wait is 5 << 3 = 40 seconds, or the limit from the options if that
  // is lower.
  int wait = std::min(options_.maxRetrySeconds, kFirstRetrySeconds << std::min(tries, 10));
  if (const auto after = answer.headers.find("retry-after"); after != answer.headers.end()) {
    // The header may also hold a date, for which atoi gives 0; the computed wait then stays. A
    // number of seconds replaces it, up to the same limit.
    const int asked = std::atoi(after->second.c_str());
    if (asked > 0) wait = std::min(options_.maxRetrySeconds, asked);
  }
  notBefore_ = Now() + wait;
  outcome_.error = Reason(answer);
  Debug("the score stays queued (" + outcome_.error + "); next try in " + std::to_string(wait) + " s");
  if (row < 0) {
    for (QueuedScore& q : memoryQueue_)
      if (q.row == row) ++q.tries;
  } else if (db_) {
    Database::Statement count = db_->Prepare("UPDATE online_queue SET tries = tries + 1 WHERE id = ?");
    count.Bind(1, row);
    count.Step();
  }
}

void OnlineGameServices::ShowBoard() {
  // Cleared before any return, so the next request for the board starts afresh even if this one is
  // not shown.
  boardWanted_ = false;
  if (!screens_) return;
  // Closed while the board was coming: it is not opened again.
  if (boardStandIn_ && !screens_->LeaderboardOpen()) return;
  if (boardFailed_) {
    screens_->ShowLeaderboard(kUnreachableTitle, local_.Scores(boardName_));
    return;
  }
  std::vector<ScoreEntry> shown = top_;
  // Ranks grow downwards, so a larger last rank among the neighbours means that their rows reach
  // below the end of the top list.
  const bool playerBelow = !around_.empty() && !top_.empty() && around_.back().rank > top_.back().rank;
  if (playerBelow) {
    // The top is cut to 7 rows to leave room for 3 neighbours. With ranks 1 to 10 and neighbours
    // 24 to 26, the screen shows 1 to 7 and then 24 to 26.
    shown.resize(std::min(shown.size(), kBoardRows - kAroundRows));
    for (const ScoreEntry& e : around_)
      if (e.rank > (shown.empty() ? 0 : shown.back().rank)) shown.push_back(e);
  }
  screens_->ShowLeaderboard(kOnlineTitle, shown);
}

void OnlineGameServices::Kick() {
  // One waiting time holds back registration and submission alike, so a service in trouble is left
  // alone by both.
  if (Now() < notBefore_) return;
  if (!player_) {
    // No player is created on the service until the game has asked to sign in or a score is
    // waiting.
    if (!registering_ && (wantPlayer_ || Queued() > 0)) {
      registering_ = true;
      Send(Job::kRegister, {"POST", "/v1/players", {}, "{}", "application/json"});
    }
    return;
  }
  // submitting_ stays set until the answer is handled, so calling Kick() in every frame cannot
  // send the same score twice.
  if (submitting_ || queued_ == 0) return;
  const std::optional<QueuedScore> next = Oldest();
  if (!next) return;
  submitting_ = true;
  Send(Job::kSubmit,
       {"POST", "/v1/scores", {{"Authorization", "Bearer " + player_->second}}, next->replay, "text/plain"},
       next->row);
}

void OnlineGameServices::Enqueue(const std::string& replay, long long score, int difficulty) {
  ++queued_;
  if (!db_) {
    // Row numbers in memory count downwards, so they stay apart from the positive ids that SQLite
    // hands out for the table.
    memoryQueue_.push_back({nextMemoryRow_--, replay, 0});
    return;
  }
  Database::Statement add = db_->Prepare(
      "INSERT INTO online_queue (service, score, difficulty, replay, tries) VALUES (?, ?, ?, ?, 0)");
  add.Bind(1, service_);
  add.Bind(2, static_cast<int64_t>(score));
  add.Bind(3, static_cast<int64_t>(difficulty));
  add.Bind(4, replay);
  // If the insert fails, the replay is kept in memory for this run, which also keeps queued_ in
  // step with what is really held.
  if (add.Step() != Step::kDone) memoryQueue_.push_back({nextMemoryRow_--, replay, 0});
}

// Entries in memory go before those in the table; within each, the one added first is taken. Rows
// of other services are passed over, since a replay is sent only to the service it was queued for.
std::optional<OnlineGameServices::QueuedScore> OnlineGameServices::Oldest() const {
  if (!memoryQueue_.empty()) return memoryQueue_.front();
  if (!db_) return std::nullopt;
  Database::Statement next =
      db_->Prepare("SELECT id, replay, tries FROM online_queue WHERE service = ? ORDER BY id LIMIT 1");
  next.Bind(1, service_);
  if (next.Step() != Step::kRow) return std::nullopt;
  return QueuedScore{next.ColumnInt64(0), next.ColumnText(1), static_cast<int>(next.ColumnInt64(2))};
}

size_t OnlineGameServices::StoredCount() const {
  if (!db_) return 0;
  Database::Statement n = db_->Prepare("SELECT COUNT(*) FROM online_queue WHERE service = ?");
  n.Bind(1, service_);
  return n.Step() == Step::kRow ? static_cast<size_t>(n.ColumnInt64(0)) : 0;
}

bool OnlineGameServices::Drain(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  // Lifts any wait so that the first try goes out at once. A failure during the loop sets a new
  // wait, and the call may then last until its timeout.
  notBefore_ = 0;
  for (;;) {
    // PumpOnline() is used rather than Pump(), so the local back end's callbacks do not run and
    // the board's patience is not used up while this waits.
    PumpOnline();
    if (Queued() == 0 && !submitting_) return true;
    // Answers that come later come between frames, never while this waits.
    if (transport_->AnswersLater() || std::chrono::steady_clock::now() >= end) return false;
    // The pause gives the worker time to deliver an answer without keeping this thread busy.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void OnlineGameServices::LoadPlayer() {
  if (!db_) return;
  Database::Statement find = db_->Prepare("SELECT player, token FROM online_players WHERE service = ?");
  find.Bind(1, service_);
  if (find.Step() == Step::kRow) player_.emplace(find.ColumnText(0), find.ColumnText(1));
}

void OnlineGameServices::KeepPlayer(const std::string& id, const std::string& token) {
  player_.emplace(id, token);
  if (!db_) return;
  // The service is the table's primary key, so a new registration replaces the old player instead
  // of adding a second row.
  Database::Statement keep = db_->Prepare("INSERT OR REPLACE INTO online_players VALUES (?, ?, ?)");
  keep.Bind(1, service_);
  keep.Bind(2, id);
  keep.Bind(3, token);
  keep.Step();
  // The token is the player's password on the server: the profile file is the owner's alone.
  std::error_code ec;
  // The error code form does not throw: if the permissions cannot be changed, the registration
  // still stands.
  std::filesystem::permissions(db_->Path(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace, ec);
}

void OnlineGameServices::ForgetPlayer() {
  player_.reset();
  if (!db_) return;
  // The row must go as well as the player in memory, or LoadPlayer() would bring the refused token
  // back at the next start.
  Database::Statement forget = db_->Prepare("DELETE FROM online_players WHERE service = ?");
  forget.Bind(1, service_);
  forget.Step();
}

// Needs no instance, so the address can be read before one is built; that is why the table is
// created here too. An empty string means that none is stored.
std::string OnlineGameServices::RememberedService(Database* db) {
  if (!db) return {};
  db->Execute("CREATE TABLE IF NOT EXISTS online_service (id INTEGER PRIMARY KEY CHECK (id = 1), url TEXT)");
  Database::Statement find = db->Prepare("SELECT url FROM online_service WHERE id = 1");
  return find.Step() == Step::kRow ? find.ColumnText(0) : std::string();
}

void OnlineGameServices::Remember(Database* db, const std::string& url) {
  if (!db) return;
  db->Execute("CREATE TABLE IF NOT EXISTS online_service (id INTEGER PRIMARY KEY CHECK (id = 1), url TEXT)");
  // The fixed id 1, together with the table's check, keeps a single row, so a new address takes
  // the place of the previous one.
  Database::Statement keep = db->Prepare("INSERT OR REPLACE INTO online_service VALUES (1, ?)");
  keep.Bind(1, url);
  keep.Step();
}

void OnlineGameServices::Debug(const std::string& line) {
  if (debugLog_) log_.Tagged(kTag, "online: " + line);
}

}  // namespace holdline
