// The local back end keeps a copy of its tables in memory and writes every change through at the
// call, so the screens and the snapshot read without touching the disk and a refused write leaves
// both copies as they were. Values reach SQL only through bound parameters.
#include "services/LocalGameServices.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "platform/Database.h"
#include "platform/Log.h"

namespace holdline {
namespace {

constexpr std::string_view kTag = "services";
using Step = Database::Statement::StepResult;

// SQLite integers are 64 bits wide while the entries hold int. Out-of-range values stop at the
// nearest limit, so a stored 3000000000 reads as 2147483647 instead of wrapping to a negative
// number.
int ClampToInt(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

LocalGameServices::LocalGameServices(Database* db, Log& log, GPS gps, Options options)
    : db_(db), log_(log), gps_(std::move(gps)), options_(std::move(options)) {
  // A delay of 0 would let an answer run in the frame of its own call, and a negative one would
  // turn into a huge number when Answer() casts it to unsigned.
  options_.answerDelayFrames = std::max(options_.answerDelayFrames, 1);
  Load();
}

LocalGameServices::~LocalGameServices() = default;

// The chain stops at the first failure, and its order matters: the scores table must exist before
// its columns are inspected, and the wave column must be there before LoadScores() selects it.
void LocalGameServices::Load() {
  if (!db_) return;
  const bool tables =
      db_->Execute(
          "CREATE TABLE IF NOT EXISTS scores(leaderboard TEXT NOT NULL, score INTEGER NOT NULL, "
          "difficulty INTEGER NOT NULL, time INTEGER NOT NULL, wave INTEGER NOT NULL DEFAULT 0)") &&
      AddWaveColumn() &&
      db_->Execute(
          "CREATE TABLE IF NOT EXISTS achievements(id TEXT PRIMARY KEY, steps INTEGER NOT NULL, "
          "unlocked INTEGER NOT NULL, time INTEGER NOT NULL)");
  if (tables && LoadScores() && LoadAchievements()) return;
  // The player's tables stay untouched for a later version or a repair; this run just cannot
  // keep anything.
  log_.Tagged(kTag, "the scores and achievements in " + db_->Path() +
                        " cannot be read; new ones are kept in memory for this run");
  // A null database is the switch for memory-only running: ReportScore() and Store() then skip
  // their SQL, and Persistent() turns false. Rows read before the failure stay in the in-memory
  // tables.
  db_ = nullptr;
}

bool LocalGameServices::AddWaveColumn() {
  Database::Statement columns = db_->Prepare("SELECT name FROM pragma_table_info('scores')");
  if (!columns.Valid()) return false;
  std::set<std::string, std::less<>> names;
  Step step;
  while ((step = columns.Step()) == Step::kRow) names.insert(columns.ColumnText(0));
  // If the read broke off, the set of names is incomplete, and a wave column that is there could
  // seem to be missing.
  if (step != Step::kDone) return false;
  if (names.contains("wave")) return true;
  // Only a table of the shape kept before waves were is changed; its scores stay, with the wave
  // not known. Any other table is left for the caller to refuse.
  for (std::string_view column : {"leaderboard", "score", "difficulty", "time"})
    if (!names.contains(column)) return false;
  return db_->Execute("ALTER TABLE scores ADD COLUMN wave INTEGER NOT NULL DEFAULT 0");
}

bool LocalGameServices::LoadScores() {
  // The rowid order stands for the order in which scores were made, which the stable sort below
  // needs to keep ties in place.
  Database::Statement select =
      db_->Prepare("SELECT leaderboard, score, difficulty, wave, time FROM scores ORDER BY rowid");
  if (!select.Valid()) return false;
  Step step;
  while ((step = select.Step()) == Step::kRow) {
    ScoreEntry entry;
    entry.score = select.ColumnInt64(1);
    entry.difficulty = ClampToInt(select.ColumnInt64(2));
    entry.wave = std::max(ClampToInt(select.ColumnInt64(3)), 0);  // a value edited below 0: not known
    entry.time = select.ColumnInt64(4);
    scores_[select.ColumnText(0)].push_back(std::move(entry));
  }
  // Best first; equal scores keep the order they were made in.
  for (auto& [leaderboard, list] : scores_)
    std::stable_sort(list.begin(), list.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
  // Anything but kDone means the rows ended on an error. Load() then gives up the database rather
  // than writing on beside a partly read table.
  return step == Step::kDone;
}

bool LocalGameServices::LoadAchievements() {
  Database::Statement select = db_->Prepare("SELECT id, steps, unlocked, time FROM achievements");
  if (!select.Valid()) return false;
  Step step;
  while ((step = select.Step()) == Step::kRow) {
    const GPS::Achievement* known = gps_.Find(select.ColumnText(0));
    // Rows of achievements this game does not have are kept in the file but not used.
    if (!known) continue;
    Stored stored;
    // A value edited outside the game is brought back into the achievement's range.
    stored.steps =
        known->stepTotal > 0 ? std::clamp(ClampToInt(select.ColumnInt64(1)), 0, known->stepTotal) : 0;
    // A stepped achievement at its total counts as unlocked whatever its flag says. With a total
    // of 50, a row of 70 steps and flag 0 is clamped to 50 and loaded as unlocked.
    stored.unlocked =
        select.ColumnInt64(2) != 0 || (known->stepTotal > 0 && stored.steps == known->stepTotal);
    stored.time = stored.unlocked ? select.ColumnInt64(3) : 0;
    // The corrected values go to memory alone; the row in the file changes when Store() next
    // writes this achievement.
    achievements_[known->id] = stored;
  }
  return step == Step::kDone;
}

void LocalGameServices::Activate() {
  activated_ = true;
}

void LocalGameServices::SetDebugLog(bool enabled) {
  debugLog_ = enabled;
}

void LocalGameServices::Authenticate(std::function<void(bool)> done) {
  // Even a refusal goes through Answer(), so the callback never runs inside the call that passed
  // it in.
  if (!activated_) return Answer(std::move(done), false, "sign-in before the back end was activated");
  signedIn_ = true;
  Debug(db_ ? "the local player is signed in"
            : "the local player is signed in; nothing is kept after this run");
  Answer(std::move(done), true);
}

// The checks come first, then the row, then the list in memory. Each failure returns before the
// list is touched, so a score on the screen is also in the table whenever there is one.
void LocalGameServices::ReportScore(long long score, const std::string& leaderboard, int difficulty, int wave,
                                    std::function<void(bool)> done) {
  if (!signedIn_) return Answer(std::move(done), false, "score refused: nobody is signed in");
  if (!gps_.IsLeaderboard(leaderboard))
    return Answer(std::move(done), false, "score refused: unknown leaderboard " + leaderboard);
  // The clock is read once, so the row and the entry in memory carry the same time. A negative
  // wave is stored as 0, not known.
  const ScoreEntry entry{score, difficulty, std::max(wave, 0), Clock(), 0, {}};
  if (db_) {
    Database::Transaction transaction(*db_);
    Database::Statement insert = db_->Prepare(
        "INSERT INTO scores(leaderboard, score, difficulty, time, wave) VALUES(?1, ?2, ?3, ?4, ?5)");
    // Evaluation stops at the first step that fails, so Commit() is reached only after a
    // transaction is active, every value is bound and the insert has finished.
    const bool written = transaction.Active() && insert.Bind(1, leaderboard) && insert.Bind(2, entry.score) &&
                         insert.Bind(3, static_cast<int64_t>(entry.difficulty)) &&
                         insert.Bind(4, entry.time) && insert.Bind(5, static_cast<int64_t>(entry.wave)) &&
                         insert.Step() == Step::kDone && transaction.Commit();
    if (!written) return Answer(std::move(done), false, "score not written");
  }
  std::vector<ScoreEntry>& list = scores_[leaderboard];
  // With the comparison turned round for a descending list, upper_bound finds the place behind
  // equal scores. A new 200 in 300, 200, 200, 100 lands just before the 100, where a reload would
  // put it too.
  const auto after =
      std::upper_bound(list.begin(), list.end(), entry,
                       [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
  list.insert(after, entry);
  Answer(std::move(done), true);
}

// Memory is changed after the commit, so a failed write leaves the old state in both places and
// the caller can simply answer false.
bool LocalGameServices::Store(const std::string& id, const Stored& state) {
  if (db_) {
    Database::Transaction transaction(*db_);
    Database::Statement upsert = db_->Prepare(
        "INSERT INTO achievements(id, steps, unlocked, time) VALUES(?1, ?2, ?3, ?4) ON CONFLICT(id) DO "
        "UPDATE SET steps = excluded.steps, unlocked = excluded.unlocked, time = excluded.time");
    const bool written = transaction.Active() && upsert.Bind(1, id) &&
                         upsert.Bind(2, static_cast<int64_t>(state.steps)) &&
                         upsert.Bind(3, static_cast<int64_t>(state.unlocked ? 1 : 0)) &&
                         upsert.Bind(4, state.time) && upsert.Step() == Step::kDone && transaction.Commit();
    if (!written) return false;
  }
  achievements_[id] = state;
  return true;
}

void LocalGameServices::IncrementAchievement(const std::string& id, int steps,
                                             std::function<void(bool)> done) {
  if (!signedIn_) return Answer(std::move(done), false, "increment refused: nobody is signed in");
  const GPS::Achievement* known = gps_.Find(id);
  if (!known) return Answer(std::move(done), false, "increment refused: unknown achievement " + id);
  if (known->stepTotal <= 0)
    return Answer(std::move(done), false, "increment refused: " + id + " has no steps");
  if (steps < 0) return Answer(std::move(done), false, "increment refused: negative steps for " + id);
  Stored state = StateOf(id);
  // A finished achievement or an increment of 0 is a success with nothing to do: no write, no
  // second unlock notice, and the first unlock time stays.
  if (state.unlocked || steps == 0) return Answer(std::move(done), true);
  // Counted in 64 bits: steps near the int limit must not wrap past the total.
  state.steps = static_cast<int>(std::min<int64_t>(int64_t{state.steps} + steps, known->stepTotal));
  // With a total of 100, 95 steps plus 10 stop at 100 and unlock here. The state was still locked
  // on arrival, so this is the moment of the unlock.
  if (state.steps == known->stepTotal) {
    state.unlocked = true;
    state.time = Clock();
  }
  if (!Store(id, state)) return Answer(std::move(done), false, "increment of " + id + " not written");
  // An achievement unlocked earlier has already returned above, so this flag means unlocked by
  // this call. The notice follows Store() so that a failed write announces nothing.
  if (state.unlocked && screens_) screens_->ShowUnlocked(known->title);
  Answer(std::move(done), true);
}

void LocalGameServices::ReportProgress(const std::string& id, double progress,
                                       std::function<void(bool)> done) {
  if (!signedIn_) return Answer(std::move(done), false, "progress refused: nobody is signed in");
  const GPS::Achievement* known = gps_.Find(id);
  if (!known) return Answer(std::move(done), false, "progress refused: unknown achievement " + id);
  // std::clamp lets NaN through because its comparisons are false, and converting NaN to int below
  // would be undefined.
  if (std::isnan(progress)) return Answer(std::move(done), false, "progress refused: not a number for " + id);
  Stored state = StateOf(id);
  const double share = std::clamp(progress, 0.0, 100.0) / 100.0;
  Stored next = state;
  if (known->stepTotal > 0) {
    // Progress never takes steps away. With a total of 30, a report of 50 asks for 15 steps: a
    // state of 10 rises to 15, while one of 20 stays at 20.
    next.steps = std::max(state.steps, static_cast<int>(std::floor(share * known->stepTotal)));
    next.unlocked = next.steps >= known->stepTotal;
  } else {
    next.unlocked = state.unlocked || share >= 1.0;
  }
  // A repeated or lower report changes nothing, so it is answered true without a write and without
  // a new time.
  if (next.unlocked == state.unlocked && next.steps == state.steps) return Answer(std::move(done), true);
  if (next.unlocked) next.time = Clock();
  if (!Store(id, next)) return Answer(std::move(done), false, "progress of " + id + " not written");
  if (next.unlocked && !state.unlocked && screens_) screens_->ShowUnlocked(known->title);
  Answer(std::move(done), true);
}

void LocalGameServices::ShowLeaderboard(const std::string& leaderboard) {
  if (screens_) screens_->ShowLeaderboard(kLocalBoardTitle, Scores(leaderboard));
}

void LocalGameServices::ShowAchievements() {
  if (screens_) screens_->ShowAchievements(Achievements());
}

void LocalGameServices::SignOut() {
  if (signedIn_) Debug("the local player is signed out");
  signedIn_ = false;
}

// The frame number comes from options_.frame when it is set; otherwise the count just raised
// serves as the number.
void LocalGameServices::Pump() {
  ++pumps_;
  const uint64_t now = options_.frame ? options_.frame() : pumps_;
  // Taken out first: an answer's callback may make new calls, which wait for a later frame.
  std::vector<Pending> due;
  // Every answer gets the same delay, so with frame numbers that never go back the queue is
  // ordered by due frame and looking at the front is enough.
  while (!answers_.empty() && answers_.front().due <= now) {
    due.push_back(std::move(answers_.front()));
    answers_.pop_front();
  }
  for (Pending& answer : due)
    if (answer.done) answer.done(answer.success);
}

std::vector<ScoreEntry> LocalGameServices::Scores(const std::string& leaderboard) const {
  const auto found = scores_.find(leaderboard);
  // find() is used rather than operator[], so asking for an unknown leaderboard gives an empty
  // list and adds no entry.
  return found == scores_.end() ? std::vector<ScoreEntry>{} : found->second;
}

std::vector<AchievementEntry> LocalGameServices::Achievements() const {
  std::vector<AchievementEntry> all;
  for (const GPS::Achievement& a : gps_.achievements) {
    // The loop follows the set-up, not the stored states, so an achievement without a row still
    // appears, locked and with 0 steps.
    const Stored state = StateOf(a.id);
    all.push_back({a.id, a.title, state.steps, a.stepTotal, state.unlocked, state.time});
  }
  return all;
}

void LocalGameServices::Answer(std::function<void(bool)> done, bool success, const std::string& refusal) {
  if (!refusal.empty()) Debug(refusal);
  // With a delay of 1, a call in frame 10 is answered in frame 11. Without a frame source, a call
  // after 7 pumps counts as frame 8 and is answered by pump 9.
  answers_.push_back(
      {CallFrame() + static_cast<uint64_t>(options_.answerDelayFrames), std::move(done), success});
}

uint64_t LocalGameServices::CallFrame() const {
  if (options_.frame) return options_.frame();
  // Counting pumps, a call cannot tell whether this frame's pump has run yet: it counts as made
  // in the frame of the next pump, so its answer never arrives in its own frame.
  return pumps_ + 1;
}

// The state is returned by value: callers edit their copy, and the table changes only if Store()
// succeeds.
LocalGameServices::Stored LocalGameServices::StateOf(const std::string& id) const {
  const auto found = achievements_.find(id);
  return found == achievements_.end() ? Stored{} : found->second;
}

void LocalGameServices::Debug(const std::string& line) {
  if (debugLog_) log_.Tagged(kTag, line);
}

}  // namespace holdline
