// The score store's SQLite driver: one database file, one connection, one statement at a time
// (SQLite writes one at a time anyway; PostgreSQL is the driver for scale). Write-ahead logging
// with full sync: a committed score survives a crash of the process or the machine.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "server/SqlDriver.h"

struct sqlite3;

namespace holdline {

class SqliteDriver : public SqlDriver {
 public:
  // Opens `path`, creating it and its folder if needed. A file that is not a SQLite database is
  // left alone and refused (nothing, with `error` naming the file): a leaderboard is never moved
  // aside or replaced on a guess.
  static std::unique_ptr<SqliteDriver> Open(const std::string& path, std::string& error);

  std::optional<SqlRows> Run(std::string_view sql, const std::vector<SqlValue>& params,
                             std::string& error) override;
  std::string Describe() const override { return "sqlite " + path_; }

 private:
  struct Closer {
    void operator()(sqlite3* db) const;
  };
  SqliteDriver(std::unique_ptr<sqlite3, Closer> db, std::string path)
      : db_(std::move(db)), path_(std::move(path)) {}

  std::mutex mutex_;
  std::unique_ptr<sqlite3, Closer> db_;
  std::string path_;
};

}  // namespace holdline
