/*
 * Turns what happens frame by frame into a list of replay events in memory and mirrors that list
 * into two SQLite tables. Input and Speed both feed Append, which either writes the event at once
 * or leaves it for Write; Mark and Flush decide when Write stores the frame count along with it.
 * The written... fields remember how far the mirror has come, so each write covers only the
 * difference. After a failed write the list keeps growing, but only the recording's row in the
 * profile is still updated. The static functions read stored recordings back or delete them, and
 * Continue picks a stored one up where it stopped.
 */
#include "replay/Recording.h"

#include <algorithm>

#include "platform/Log.h"

namespace holdline {
namespace {

constexpr std::string_view kTag = "replay";

// Safe to repeat on a profile that already has the tables, so the functions here call it before
// they rely on them. CREATE TABLE IF NOT EXISTS leaves an existing table as it is, which is why a
// missing column needs the separate ALTER below.
bool MakeTables(Database& db) {
  if (!db.Execute(
          "CREATE TABLE IF NOT EXISTS recordings(id INTEGER PRIMARY KEY, header TEXT NOT NULL, frames "
          "INTEGER NOT NULL DEFAULT 0, inGame INTEGER NOT NULL DEFAULT 0, played INTEGER NOT NULL "
          "DEFAULT 0, broken INTEGER NOT NULL DEFAULT 0)") ||
      !db.Execute("CREATE TABLE IF NOT EXISTS recording_inputs(recording INTEGER NOT NULL, frame INTEGER NOT "
                  "NULL, line TEXT NOT NULL)") ||
      !db.Execute("CREATE INDEX IF NOT EXISTS recording_inputs_of ON recording_inputs(recording)"))
    return false;
  // A profile of an earlier build has no broken column yet: none of its recordings is known to be.
  Database::Statement broken =
      db.Prepare("SELECT count(*) FROM pragma_table_info('recordings') WHERE name = 'broken'");
  // count(*) yields exactly one row even when nothing matches: 0 when the column is missing, 1
  // when it is there.
  if (broken.Step() != Database::Statement::StepResult::kRow) return false;
  return broken.ColumnInt64(0) != 0 ||
         db.Execute("ALTER TABLE recordings ADD COLUMN broken INTEGER NOT NULL DEFAULT 0");
}

// Runs one statement binding `id`; false, logged by the database, on failure.
bool RunWithId(Database& db, std::string_view sql, int64_t id) {
  Database::Statement s = db.Prepare(sql);
  // A DELETE that matches no row also ends in kDone, so an id the profile does not have counts as
  // success.
  return s.Bind(1, id) && s.Step() == Database::Statement::StepResult::kDone;
}

}  // namespace

Recording::Recording(Database* db, Log& log, ReplayHeader header, uint64_t markFrames)
    : db_(db), log_(log), header_(std::move(header)), markFrames_(markFrames) {}

Recording::~Recording() = default;

std::unique_ptr<Recording> Recording::Start(Database* db, Log& log, ReplayHeader header,
                                            uint64_t markFrames) {
  std::unique_ptr<Recording> r(new Recording(db, log, std::move(header), markFrames));
  // Having no database by choice is not a failure: broken_ stays false, unlike in the two
  // fallbacks below.
  if (!r->db_) return r;
  if (!MakeTables(*r->db_)) {
    log.Tagged(kTag, "the profile cannot keep recordings; this game is recorded in memory only");
    r->db_ = nullptr;
    r->broken_ = true;
    return r;
  }
  Database::Statement insert = r->db_->Prepare("INSERT INTO recordings(header) VALUES(?1)");
  Database::Statement id = r->db_->Prepare("SELECT last_insert_rowid()");
  // The order matters: last_insert_rowid() is evaluated when its statement is stepped, so the
  // insert must have run by then. If a later part fails, the row left behind still has played 0,
  // and LatestPlayed passes over it.
  if (!insert.Bind(1, HeaderLine(r->header_)) || insert.Step() != Database::Statement::StepResult::kDone ||
      id.Step() != Database::Statement::StepResult::kRow || !r->Prepare()) {
    log.Tagged(kTag, "the recording cannot be written to the profile; this game is recorded in memory only");
    r->db_ = nullptr;
    r->broken_ = true;
    return r;
  }
  r->id_ = id.ColumnInt64(0);
  return r;
}

std::unique_ptr<Recording> Recording::Continue(Database* db, Log& log, const Stored& stored,
                                               std::vector<ReplayEvent> events, Vec2 pointer, bool held,
                                               uint64_t markFrames) {
  std::unique_ptr<Recording> r(new Recording(db, log, stored.header, markFrames));
  r->id_ = stored.id;
  r->events_ = std::move(events);
  // Everything passed in came from the profile, so the written counters start level with the live
  // ones and nothing is stored twice. With 40 stored events, the next write begins at index 40.
  r->writtenEvents_ = r->events_.size();
  r->frames_ = r->writtenFrames_ = stored.frames;
  r->inGame_ = r->writtenInGame_ = r->storedInGame_ = stored.inGame;
  // LatestPlayed returns only recordings whose played column is set, so the flag carries over as
  // true.
  r->played_ = true;
  r->pointer_ = pointer;
  r->held_ = held;
  for (const ReplayEvent& e : r->events_)
    if (e.speed != 0) r->speed_ = e.speed;
  if (r->db_ && (!MakeTables(*r->db_) || !r->Prepare())) {
    log.Tagged(kTag, "the recording cannot be written to the profile; the rest of it is kept in memory only");
    r->db_ = nullptr;
    r->broken_ = true;
  }
  return r;
}

// Both statements are kept for the life of the recording and reset before each use, so a write
// does not parse its SQL again.
bool Recording::Prepare() {
  insert_ = db_->Prepare("INSERT INTO recording_inputs(recording, frame, line) VALUES(?1, ?2, ?3)");
  mark_ =
      db_->Prepare("UPDATE recordings SET frames = ?2, inGame = ?3, played = ?4, broken = ?5 WHERE id = ?1");
  return insert_->Valid() && mark_->Valid();
}

std::optional<Recording::Stored> Recording::LatestPlayed(Database& db, Log& log, std::string& error) {
  if (!MakeTables(db)) {
    error = "the profile's recordings cannot be read";
    return std::nullopt;
  }
  // An input can be stored ahead of the next mark, so the length is the larger of the two: a mark
  // at 120 and a last input at frame 150 give 150. The coalesce is needed because max over no
  // inputs is NULL, and SQLite's two-argument max would then be NULL too.
  Database::Statement latest = db.Prepare(
      "SELECT r.id, r.header, max(r.frames, coalesce((SELECT max(frame) FROM recording_inputs WHERE "
      "recording = "
      "r.id), 0)), r.inGame, r.broken FROM recordings r WHERE r.played != 0 ORDER BY r.id DESC LIMIT 1");
  if (latest.Step() != Database::Statement::StepResult::kRow) return std::nullopt;
  Stored stored;
  stored.id = latest.ColumnInt64(0);
  Loaded<ReplayHeader> header =
      ParseHeaderLine(latest.ColumnText(1), "recording " + std::to_string(stored.id) + " in the profile");
  if (!header) {
    error = header.error;
    log.Tagged(kTag, error);
    return std::nullopt;
  }
  stored.header = std::move(*header.value);
  // A negative count would wrap to a huge number in the cast, so it is raised to 0 first.
  stored.frames = static_cast<uint64_t>(std::max<int64_t>(0, latest.ColumnInt64(2)));
  stored.inGame = latest.ColumnInt64(3) != 0;
  stored.broken = latest.ColumnInt64(4) != 0;
  return stored;
}

// One bad row refuses the whole list instead of returning the events before it, since a replay
// lacking an input would drift into another game. Ordering by rowid keeps the written order of
// events that share a frame.
std::optional<std::vector<ReplayEvent>> Recording::Inputs(Database& db, int64_t id, std::string& error) {
  Database::Statement select =
      db.Prepare("SELECT rowid, frame, line FROM recording_inputs WHERE recording = ?1 ORDER BY rowid");
  if (!select.Bind(1, id)) {
    error = "the inputs of recording " + std::to_string(id) + " cannot be read";
    return std::nullopt;
  }
  std::vector<ReplayEvent> events;
  for (;;) {
    const Database::Statement::StepResult step = select.Step();
    if (step == Database::Statement::StepResult::kDone) break;
    if (step == Database::Statement::StepResult::kError) {
      error = "the inputs of recording " + std::to_string(id) + " cannot be read";
      return std::nullopt;
    }
    const std::string row =
        "recording " + std::to_string(id) + ", input row " + std::to_string(select.ColumnInt64(0));
    Loaded<ReplayEvent> event = ParseEventLine(select.ColumnText(2), row);
    if (!event) {
      error = event.error;
      return std::nullopt;
    }
    // The frame column is what the offer counted the recording's length by.
    if (const int64_t frame = select.ColumnInt64(1);
        frame < 0 || static_cast<uint64_t>(frame) != event.value->frame) {
      error = row + ": its frame column says " + std::to_string(frame) + " and its line frame " +
              std::to_string(event.value->frame);
      return std::nullopt;
    }
    // Equal frames are allowed: an input and a speed change in the same frame are two events.
    if (!events.empty() && event.value->frame < events.back().frame) {
      error = "recording " + std::to_string(id) + ": the inputs are out of order at frame " +
              std::to_string(event.value->frame);
      return std::nullopt;
    }
    events.push_back(std::move(*event.value));
  }
  return events;
}

// Inputs and headers are deleted in one transaction that commits only once both deletes succeeded.
// With recordings 3, 4 and 5, keeping 5 and 3 deletes only 4; passing 0 twice deletes them all.
void Recording::RemoveAllBut(Database& db, int64_t keep, int64_t alsoKeep) {
  if (!MakeTables(db)) return;
  Database::Transaction transaction(db);
  Database::Statement inputs = db.Prepare("DELETE FROM recording_inputs WHERE recording NOT IN (?1, ?2)");
  Database::Statement recordings = db.Prepare("DELETE FROM recordings WHERE id NOT IN (?1, ?2)");
  for (Database::Statement* s : {&inputs, &recordings})
    if (!s->Bind(1, keep) || !s->Bind(2, alsoKeep) || s->Step() != Database::Statement::StepResult::kDone)
      return;
  transaction.Commit();
}

void Recording::Remove(Database& db, int64_t id) {
  if (!MakeTables(db)) return;
  Database::Transaction transaction(db);
  if (!RunWithId(db, "DELETE FROM recording_inputs WHERE recording = ?1", id) ||
      !RunWithId(db, "DELETE FROM recordings WHERE id = ?1", id))
    return;
  transaction.Commit();
}

void Recording::Input(uint64_t frame, const FrameInput& in) {
  // Remembered even when this frame yields no event, so a later press that comes without a
  // position still gets the last known one.
  if (in.pointer) pointer_ = *in.pointer;
  ReplayEvent e;
  e.frame = frame;
  e.input.pointerDown = in.pointerDown;
  e.input.pointerUp = in.pointerUp;
  e.input.backKey = in.backKey;
  e.input.appPaused = in.appPaused;
  // The position the scene works with: the last one it was given. Where the pointer hovers while
  // it is up is left out: nothing in the game reads it before the next press, which carries its own.
  if (in.pointerDown || in.pointerUp || held_) e.input.pointer = pointer_;
  // The press is applied before the release, so a frame carrying both ends with the pointer up.
  if (in.pointerDown) held_ = true;
  if (in.pointerUp) held_ = false;
  if (e.HasInput()) Append(e);
}

void Recording::Speed(uint64_t frame, int speed) {
  // Choosing the current speed again adds no event, and a value outside 1 to kMaxReplaySpeed is
  // ignored.
  if (speed == speed_ || speed < 1 || speed > kMaxReplaySpeed) return;
  speed_ = speed;
  ReplayEvent e;
  e.frame = frame;
  e.speed = speed;
  Append(e);
}

void Recording::Append(const ReplayEvent& event) {
  // The copy in memory comes first and unconditionally, so it stays complete whatever happens to
  // the profile.
  events_.push_back(event);
  if (event.frame > frames_) frames_ = event.frame;
  // Behind a hole, more inputs would only make the profile's copy look whole.
  if (!db_ || broken_) return;
  if (markFrames_ > 0) {
    // The window writes each input as it comes: no command answers for them.
    if (!WriteInputs()) {
      Break("an input of frame " + std::to_string(event.frame));
      // An update of a row the profile has may get through where a new row did not.
      WriteBroken(frames_, inGame_);
    }
  } else if (events_.size() - writtenEvents_ >= kHeldInputs) {
    // Reached with the 60th waiting input; Write then stores all of them together with the frame
    // count.
    Write(frames_, inGame_);
  }
}

// writtenEvents_ moves on only after its row went in, so on failure it points at the first event
// not stored. If the surrounding transaction is then undone, it may count rows that are gone; that
// does no harm because broken_ keeps every later call away from here.
bool Recording::WriteInputs() {
  for (; writtenEvents_ < events_.size(); ++writtenEvents_) {
    const ReplayEvent& event = events_[writtenEvents_];
    // Outside a transaction, one statement is committed as its own.
    insert_->Reset();
    if (!insert_->Bind(1, id_) || !insert_->Bind(2, static_cast<int64_t>(event.frame)) ||
        !insert_->Bind(3, EventLine(event)) || insert_->Step() != Database::Statement::StepResult::kDone)
      return false;
  }
  return true;
}

void Recording::Mark(uint64_t frames, bool inGame) {
  if (frames > frames_) frames_ = frames;
  inGame_ = inGame;
  // With markFrames_ 60 and the last write at frame 120, the next one falls due at 180. Once
  // broken, writtenFrames_ stands still, so past that point each Mark reaches Write, and
  // WriteBroken's own waiting limits the tries.
  if (inGame != writtenInGame_ || (inGame && !played_) ||
      (markFrames_ > 0 && frames_ >= writtenFrames_ + markFrames_))
    Write(frames_, inGame);
}

void Recording::Flush(uint64_t frames, bool inGame) {
  if (frames > frames_) frames_ = frames;
  inGame_ = inGame;
  // A second Flush with nothing new costs no write.
  if (frames_ != writtenFrames_ || inGame != writtenInGame_ || (inGame && !played_) ||
      writtenEvents_ < events_.size())
    Write(frames_, inGame);
}

void Recording::Write(uint64_t frames, bool inGame) {
  // Once set it stays set, and it is updated before the broken branch so that the mark written
  // there carries it too.
  played_ = played_ || inGame;
  if (broken_) {
    WriteBroken(frames, inGame);
    return;
  }
  writtenFrames_ = frames;
  writtenInGame_ = inGame;
  if (!db_) return;
  // The held inputs go in the count's transaction: the profile never counts a frame whose input
  // it lacks, and a failed write leaves it as it was before this one, without a hole.
  std::optional<Database::Transaction> transaction;
  // With no inputs waiting, the mark is a single statement that commits by itself and needs no
  // transaction.
  if (writtenEvents_ < events_.size()) transaction.emplace(*db_);
  bool written = WriteInputs() && StoreMark(frames, inGame);
  if (transaction) written = written ? transaction->Commit() : false;
  if (!written) {
    Break("the recording's inputs and frame count up to frame " + std::to_string(frames));
    retryAt_ = frames + retryFrames_;
  }
}

// Stores played_ and broken_ as they stand, so callers must update both first. storedInGame_
// follows only on success, which lets WriteBroken tell what the profile really holds.
bool Recording::StoreMark(uint64_t frames, bool inGame) {
  mark_->Reset();
  if (!mark_->Bind(1, id_) || !mark_->Bind(2, static_cast<int64_t>(frames)) ||
      !mark_->Bind(3, inGame ? 1 : 0) || !mark_->Bind(4, played_ ? 1 : 0) ||
      !mark_->Bind(5, broken_ ? 1 : 0) || mark_->Step() != Database::Statement::StepResult::kDone)
    return false;
  storedInGame_ = inGame;
  return true;
}

// Its callers get here only while broken_ is false, which is what limits the message to one.
void Recording::Break(const std::string& what) {
  broken_ = true;
  log_.Tagged(kTag,
              what +
                  " could not be written to the profile: from here on this game is recorded in memory "
                  "only, so it cannot be continued once the game closes (a saved replay still holds all "
                  "of it)");
}

void Recording::WriteBroken(uint64_t frames, bool inGame) {
  // Once the profile has it as broken, only whether a game is under way is still worth writing:
  // the next start's main menu says why the game is not offered only while it is.
  if (!db_ || (brokenStored_ && inGame == storedInGame_) || frames < retryAt_) return;
  if (StoreMark(frames, inGame)) {
    brokenStored_ = true;
    return;
  }
  // The wait is added before it doubles. After a failed Write at frame 300, tries fall due at
  // about 360, 420, 540 and 780, and the gap stops growing at 3600 frames.
  retryAt_ = frames + retryFrames_;
  retryFrames_ = std::min(2 * retryFrames_, kLongestRetryFrames);
}

// The statements are released before the database pointer is dropped. With db_ null, later inputs
// and marks return before touching the emptied statements, and the events in memory remain.
void Recording::Discard() {
  insert_.reset();
  mark_.reset();
  if (db_) Remove(*db_, id_);
  db_ = nullptr;
}

}  // namespace holdline
