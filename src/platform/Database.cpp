// Opening a profile: SQLite opens almost any file lazily and only complains on first read, so a
// file that exists is opened without the create flag and read through PRAGMA quick_check before
// it is trusted. Only "not a database" and "corrupt" answers move a file aside; anything else
// (locked by another running copy, no permission) leaves the player's file where it is.
// Write-ahead log with synchronous=NORMAL: a commit is an append to the log in the OS's page
// cache, with no wait for the disk, so a killed process keeps every commit and a frame never waits
// for flash. The log is synced at each checkpoint, so a power cut can lose at most the commits
// since the last one, never the file's soundness. A file system without shared memory for the
// log keeps a rollback journal, and then each commit is synced (synchronous=FULL).
#include "platform/Database.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "platform/FilePath.h"
#include "platform/Format.h"
#include "platform/Log.h"

namespace holdline {
namespace {

constexpr std::string_view kTag = "profile";
constexpr int kBusyTimeoutMs = 2000;
// The files SQLite keeps beside a database; they belong to the file they were made for.
constexpr const char* kSidecars[] = {"-journal", "-wal", "-shm"};

enum class Verdict { kOk, kCorrupt, kUnavailable };

// SQLite's extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and
// 267 & 0xff gives 11, SQLITE_CORRUPT. Without the mask such a code would count as kUnavailable.
Verdict Classify(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Verdict::kCorrupt : Verdict::kUnavailable;
}

// symlink_status does not follow links, so a dangling link counts as existing. Open then tries it
// without the create flag instead of making a file at the link's target.
bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Tries "p.corrupt", then "p.corrupt.1", "p.corrupt.2" and so on, so an earlier set-aside file is
// not overwritten.
std::string FreeCorruptName(const std::string& path) {
  std::string candidate = path + ".corrupt";
  for (int n = 1; Exists(candidate); ++n) candidate = path + ".corrupt." + std::to_string(n);
  return candidate;
}

}  // namespace

// close_v2 defers the real close while statements are still unfinalized, so a Statement may be
// destroyed after its Database.
void Database::Closer::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

void Database::Statement::Finalizer::operator()(sqlite3_stmt* stmt) const {
  sqlite3_finalize(stmt);
}

namespace {

// The result of one TryOpen. The handle closes itself unless Open releases it into a Database, and
// the verdict starts as kUnavailable so that an unfinished attempt never counts as success or as
// grounds for moving the file.
struct Attempt {
  std::unique_ptr<sqlite3, void (*)(sqlite3*)> db{nullptr, [](sqlite3* d) { sqlite3_close_v2(d); }};
  Verdict verdict = Verdict::kUnavailable;
  std::string reason;
};

// With a handle, the text is that of the connection's latest error and `code` is ignored, so call
// this before any further call on the connection. The handle is null when SQLite could not
// allocate one.
std::string Message(sqlite3* db, int code) {
  return db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
}

Attempt TryOpen(const std::string& path, bool create) {
  Attempt attempt;
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  const int opened = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  attempt.db.reset(raw);  // SQLite hands out a handle even when opening fails
  if (opened != SQLITE_OK) {
    attempt.verdict = Classify(opened);
    attempt.reason = Message(raw, opened);
    return attempt;
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);

  sqlite3_stmt* check = nullptr;
  int code = sqlite3_prepare_v2(raw, "PRAGMA quick_check", -1, &check, nullptr);
  std::string firstRow;
  if (code == SQLITE_OK) {
    code = sqlite3_step(check);
    if (code == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(check, 0);
      firstRow = text ? reinterpret_cast<const char*>(text) : "";
      code = SQLITE_OK;
    }
  }
  if (code != SQLITE_OK && code != SQLITE_DONE) {
    attempt.verdict = Classify(code);
    attempt.reason = Message(raw, code);
    sqlite3_finalize(check);
    return attempt;
  }
  sqlite3_finalize(check);
  if (firstRow != "ok") {
    attempt.verdict = Verdict::kCorrupt;
    attempt.reason = "integrity check: " + firstRow;
    return attempt;
  }

  // journal_mode answers with the mode it set, which is the old one when WAL cannot be had.
  std::string mode;
  const auto readMode = [](void* out, int, char** values, char**) {
    if (values[0]) *static_cast<std::string*>(out) = values[0];
    return 0;
  };
  char* error = nullptr;
  code = sqlite3_exec(raw, "PRAGMA journal_mode=WAL", readMode, &mode, &error);
  if (code == SQLITE_OK) {
    code = sqlite3_exec(raw, mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr,
                        nullptr, &error);
  }
  if (code != SQLITE_OK) {
    attempt.verdict = Classify(code);
    attempt.reason = error ? error : sqlite3_errstr(code);
    sqlite3_free(error);
    return attempt;
  }
  attempt.verdict = Verdict::kOk;
  return attempt;
}

}  // namespace

std::unique_ptr<Database> Database::Open(const std::string& path, Log& log) {
  namespace fs = std::filesystem;
  if (std::string problem = FilePathProblem(path); !problem.empty()) {
    log.Tagged(kTag, "cannot open " + Excerpt(path) + ": " + problem);
    return nullptr;
  }
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty() && !Exists(folder)) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) log.Tagged(kTag, "cannot create the folder " + folder.string() + ": " + ec.message());
  }

  if (Exists(path)) {
    Attempt existing = TryOpen(path, false);
    if (existing.verdict == Verdict::kOk) {
      return std::unique_ptr<Database>(
          new Database(std::unique_ptr<sqlite3, Closer>(existing.db.release()), path, log));
    }
    if (existing.verdict == Verdict::kUnavailable) {
      log.Tagged(kTag, "cannot open " + path + ": " + existing.reason);
      return nullptr;
    }
    existing.db.reset();  // close before moving the file

    const std::string aside = FreeCorruptName(path);
    std::error_code ec;
    fs::rename(path, aside, ec);
    if (ec) {
      log.Tagged(kTag, path + " is not a usable database (" + existing.reason + ") and cannot be moved to " +
                           aside + ": " + ec.message());
      return nullptr;
    }
    // A journal left beside the old file would be played into the fresh one.
    for (const char* suffix : kSidecars) {
      const std::string sidecar = path + suffix;
      if (!Exists(sidecar)) continue;
      fs::rename(sidecar, aside + suffix, ec);
      if (ec) fs::remove(sidecar, ec);
      if (ec) log.Tagged(kTag, "cannot move " + sidecar + " aside: " + ec.message());
    }
    log.Tagged(kTag, path + " is not a usable database (" + existing.reason + "); moved it to " + aside +
                         " and started a fresh profile");
  }

  Attempt fresh = TryOpen(path, true);
  if (fresh.verdict != Verdict::kOk) {
    log.Tagged(kTag, "cannot create " + path + ": " + fresh.reason);
    return nullptr;
  }
  return std::unique_ptr<Database>(
      new Database(std::unique_ptr<sqlite3, Closer>(fresh.db.release()), path, log));
}

// The log is kept by reference here and by pointer in each Statement, so it must outlive them all.
Database::Database(std::unique_ptr<sqlite3, Closer> db, std::string path, Log& log)
    : db_(std::move(db)), path_(std::move(path)), log_(log) {}

Database::~Database() = default;

bool Database::Writable(std::string& why) {
  // A new table writes the schema and needs a journal beside the file, so a read-only file and a
  // read-only folder both fail here.
  char* error = nullptr;
  const int code = sqlite3_exec(db_.get(), "BEGIN IMMEDIATE; CREATE TABLE holdline_write_probe(x); ROLLBACK",
                                nullptr, nullptr, &error);
  if (code == SQLITE_OK) return true;
  why = error ? error : sqlite3_errstr(code);
  sqlite3_free(error);
  if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  return false;
}

void Database::SetCommitListener(std::function<void()> listener) {
  commitListener_ = std::move(listener);
  if (!commitListener_) {
    sqlite3_commit_hook(db_.get(), nullptr, nullptr);
    return;
  }
  sqlite3_commit_hook(
      db_.get(),
      [](void* self) {
        static_cast<Database*>(self)->commitListener_();
        return 0;  // go on with the commit
      },
      this);
}

bool Database::Execute(std::string_view sql) {
  char* error = nullptr;
  // sqlite3_exec needs a terminated string, which a string_view does not promise, hence the copy.
  const int code = sqlite3_exec(db_.get(), std::string(sql).c_str(), nullptr, nullptr, &error);
  if (code == SQLITE_OK) return true;
  log_.Tagged(kTag, std::string(error ? error : sqlite3_errstr(code)) + " in: " + std::string(sql));
  // SQLite allocated the message, so its own free must release it, after the log line has used it.
  sqlite3_free(error);
  return false;
}

// Returns a statement in every case; on failure it is emptied, so Valid() is false and the reason
// is already logged.
Database::Statement Database::Prepare(std::string_view sql) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  const int code = sqlite3_prepare_v2(db_.get(), sql.data(), static_cast<int>(sql.size()), &raw, &tail);
  // Takes ownership before the checks, so each return path finalizes the raw statement.
  Statement statement(raw, log_);
  // Empty text or a lone comment prepares with SQLITE_OK but yields no statement.
  if (code != SQLITE_OK || raw == nullptr) {
    const std::string why = code != SQLITE_OK ? Message(db_.get(), code) : "no statement in the text";
    log_.Tagged(kTag, "cannot prepare: " + why + " in: " + std::string(sql));
    statement.stmt_.reset();
    return statement;
  }
  // A second statement in the text would silently never run.
  const std::string_view rest = sql.substr(static_cast<std::size_t>(tail - sql.data()));
  // For "SELECT 1; SELECT 2" the rest is " SELECT 2" and is refused, while trailing blanks and
  // semicolons pass. A comment after the semicolon is refused too.
  if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
    log_.Tagged(kTag, "only one statement can be prepared at a time: " + std::string(sql));
    statement.stmt_.reset();
  }
  return statement;
}

// Logs the connection's latest error, so it must directly follow the call that returned `code`.
// Without a statement there is no connection to ask, and a fixed text is used.
bool Database::Statement::Check(int code, std::string_view what) {
  if (code == SQLITE_OK) return true;
  const char* sql = stmt_ ? sqlite3_sql(stmt_.get()) : nullptr;
  log_->Tagged(kTag, std::string(what) + " failed: " +
                         (stmt_ ? sqlite3_errmsg(sqlite3_db_handle(stmt_.get())) : "statement not prepared") +
                         " in: " + (sql ? sql : ""));
  return false;
}

// SQLite refuses to bind on a statement that has been stepped and not reset, so call Reset()
// before binding for another run.
bool Database::Statement::Bind(int index, int64_t value) {
  if (!stmt_) return Check(SQLITE_MISUSE, "bind");
  return Check(sqlite3_bind_int64(stmt_.get(), index, value), "bind");
}

// SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away right after the
// call.
bool Database::Statement::Bind(int index, std::string_view text) {
  if (!stmt_) return Check(SQLITE_MISUSE, "bind");
  return Check(
      sqlite3_bind_text64(stmt_.get(), index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8),
      "bind");
}

Database::Statement::StepResult Database::Statement::Step() {
  if (!stmt_) {
    Check(SQLITE_MISUSE, "step");
    return StepResult::kError;
  }
  const int code = sqlite3_step(stmt_.get());
  if (code == SQLITE_ROW) return StepResult::kRow;
  if (code == SQLITE_DONE) return StepResult::kDone;
  Check(code, "step");
  return StepResult::kError;
}

// sqlite3_data_count is 0 when there is no current row, so reading before the first Step() or
// after kDone gives 0.
int64_t Database::Statement::ColumnInt64(int column) const {
  if (!stmt_ || column < 0 || column >= sqlite3_data_count(stmt_.get())) return 0;
  return sqlite3_column_int64(stmt_.get(), column);
}

std::string Database::Statement::ColumnText(int column) const {
  if (!stmt_ || column < 0 || column >= sqlite3_data_count(stmt_.get())) return {};
  const unsigned char* text = sqlite3_column_text(stmt_.get(), column);
  if (!text) return {};
  // The byte count is asked for after column_text, which may convert the value to UTF-8; it then
  // matches that text and keeps embedded zero bytes.
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), column)));
}

void Database::Statement::Reset() {
  if (!stmt_) return;
  // sqlite3_reset repeats the error of the last step, which Step() has already logged, so its
  // result is ignored. It leaves bindings in place; clearing them turns parameters not bound again
  // into NULL.
  sqlite3_reset(stmt_.get());
  sqlite3_clear_bindings(stmt_.get());
}

// IMMEDIATE takes the write lock at once, so a conflict shows here rather than at a later write.
// Inside another transaction BEGIN fails, active_ stays false, and the outer transaction is not
// rolled back by this object.
Database::Transaction::Transaction(Database& db) : db_(db) {
  active_ = db_.Execute("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
  // Autocommit is on again when SQLite has already rolled back after an error; a second ROLLBACK
  // would only fail and log.
  if (active_ && !sqlite3_get_autocommit(db_.db_.get())) db_.Execute("ROLLBACK");
}

bool Database::Transaction::Commit() {
  if (!active_) return false;
  const bool committed = db_.Execute("COMMIT");
  // A failed COMMIT may leave the transaction open (busy) or already rolled back by SQLite.
  if (!committed && !sqlite3_get_autocommit(db_.db_.get())) db_.Execute("ROLLBACK");
  // Cleared whatever the result, so the destructor cannot roll back a later transaction and a
  // second Commit() returns false.
  active_ = false;
  return committed;
}

}  // namespace holdline
