// One SQLite database file (the player's profile), shared by the settings store and the local
// game-services tables. Values only ever reach SQL through bound parameters. Errors are logged
// under the tag "profile" and reported by return values; nothing throws.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace holdline {

class Log;

class Database {
 public:
  // A prepared statement. Parameters are numbered from 1, result columns from 0.
  class Statement {
   public:
    enum class StepResult { kRow, kDone, kError };

    // False when preparing failed; every other call on such a statement fails harmlessly.
    bool Valid() const { return stmt_ != nullptr; }
    bool Bind(int index, int64_t value);
    bool Bind(int index, std::string_view text);
    // Runs to the next result row; errors are logged.
    StepResult Step();
    // Column values of the current row: 0 or "" for a NULL or a column that is not there.
    int64_t ColumnInt64(int column) const;
    std::string ColumnText(int column) const;
    // Makes the statement ready to run again and clears its bindings.
    void Reset();

   private:
    friend class Database;
    struct Finalizer {
      void operator()(sqlite3_stmt* stmt) const;
    };
    Statement(sqlite3_stmt* stmt, Log& log) : stmt_(stmt), log_(&log) {}
    bool Check(int code, std::string_view what);

    std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
    Log* log_;
  };

  // An open transaction: rolled back when it goes out of scope without Commit().
  class Transaction {
   public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // False when BEGIN failed; Commit() then fails too.
    bool Active() const { return active_; }
    // Commits; false (and rolled back) on failure.
    bool Commit();

   private:
    Database& db_;
    bool active_ = false;
  };

  // Opens the database at `path`, creating it (and its folder) if needed. A file that is not a
  // sound SQLite database is moved aside to "<path>.corrupt" (or ".corrupt.N" when taken), with a
  // log line naming both paths, and a fresh database is made in its place. A file that exists
  // but cannot be opened for another reason (locked, no permission) is left alone. Returns
  // nullptr, with the reason logged, only when no usable database could be opened or made (a
  // path holding a NUL byte is refused before anything is touched).
  static std::unique_ptr<Database> Open(const std::string& path, Log& log);

  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Whether this process can write the database: a change is begun and rolled back, since a file
  // or folder that may only be read opens all the same and fails at the first write. False, with
  // `why` set (not logged), when it cannot.
  bool Writable(std::string& why);
  // Runs a fixed statement that takes no values; false, logged, on failure.
  bool Execute(std::string_view sql);
  // Prepares one statement; check Valid() on the result.
  Statement Prepare(std::string_view sql);
  // Calls `listener` each time a transaction commits, a single statement's included (null: no
  // more calls). It is called from inside SQLite as the commit is made, so it must not use the
  // database, and whatever reads the file must wait until the call that wrote it has returned
  // (the browser build copies the file to lasting storage once the frame is over).
  void SetCommitListener(std::function<void()> listener);
  const std::string& Path() const { return path_; }
  Log& GetLog() const { return log_; }

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  Database(std::unique_ptr<sqlite3, Closer> db, std::string path, Log& log);

  std::unique_ptr<sqlite3, Closer> db_;
  std::function<void()> commitListener_;
  std::string path_;
  Log& log_;
};

}  // namespace holdline
