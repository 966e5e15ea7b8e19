#include "server/SqliteDriver.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

namespace holdline {
namespace {

// How long a statement waits for a lock held by another connection before it fails as busy.
constexpr int kBusyTimeoutMs = 5000;

struct Finalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};

// "$1" is a named parameter to SQLite, numbered by first appearance; "?1" is numbered as written.
std::string Numbered(std::string_view sql) {
  // In "SET name = $2 WHERE id = $1", $2 appears first and would take index 1, swapping the two
  // values. Each '$' is replaced, so a statement must not hold one inside a literal.
  std::string text(sql);
  for (char& c : text)
    if (c == '$') c = '?';
  return text;
}

}  // namespace

void SqliteDriver::Closer::operator()(sqlite3* db) const {
  sqlite3_close_v2(db);
}

std::unique_ptr<SqliteDriver> SqliteDriver::Open(const std::string& path, std::string& error) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  sqlite3* raw = nullptr;
  const int opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Owned before the check, because a failed open usually still leaves a handle that must be
  // closed.
  std::unique_ptr<sqlite3, Closer> db(raw);
  if (opened != SQLITE_OK) {
    error = path + ": " + (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
    return nullptr;
  }
  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  std::unique_ptr<SqliteDriver> driver(new SqliteDriver(std::move(db), path));
  // Reading the schema is the first read: a file that is not a database fails here.
  for (const char* pragma : {"PRAGMA quick_check", "PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
                             "PRAGMA foreign_keys=ON"}) {
    std::optional<SqlRows> rows = driver->Run(pragma, {}, error);
    if (!rows) return nullptr;
    if (std::string_view(pragma) == "PRAGMA quick_check" &&
        (rows->empty() || rows->front().front() != "ok")) {
      error = path + ": the database is damaged (" + (rows->empty() ? "" : rows->front().front()) + ")";
      return nullptr;
    }
  }
  return driver;
}

std::optional<SqlRows> SqliteDriver::Run(std::string_view sql, const std::vector<SqlValue>& params,
                                         std::string& error) {
  // Held to the end: sqlite3_errmsg describes the connection's latest call, which could otherwise
  // be another thread's.
  std::lock_guard lock(mutex_);
  sqlite3* db = db_.get();
  const std::string text = Numbered(sql);
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &raw, nullptr) != SQLITE_OK) {
    error = path_ + ": " + sqlite3_errmsg(db);
    return std::nullopt;
  }
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt(raw);
  for (size_t i = 0; i < params.size(); ++i) {
    // SQLite counts parameters from 1.
    const int index = static_cast<int>(i + 1);
    const int bound =
        std::holds_alternative<int64_t>(params[i])
            ? sqlite3_bind_int64(raw, index, std::get<int64_t>(params[i]))
            : sqlite3_bind_text(raw, index, std::get<std::string>(params[i]).data(),
                                static_cast<int>(std::get<std::string>(params[i]).size()), SQLITE_TRANSIENT);
    if (bound != SQLITE_OK) {
      error = path_ + ": " + sqlite3_errmsg(db);
      return std::nullopt;
    }
  }
  SqlRows rows;
  for (;;) {
    const int step = sqlite3_step(raw);
    if (step == SQLITE_DONE) return rows;
    if (step != SQLITE_ROW) {
      error = path_ + ": " + sqlite3_errmsg(db);
      // Rows already read are dropped, so a caller never gets part of a result.
      return std::nullopt;
    }
    std::vector<std::string>& row = rows.emplace_back();
    const int columns = sqlite3_column_count(raw);
    for (int c = 0; c < columns; ++c) {
      // The text is fetched before its length, since sqlite3_column_bytes then counts the
      // converted text. A NULL gives a null pointer and length 0, hence "".
      const unsigned char* value = sqlite3_column_text(raw, c);
      row.emplace_back(value ? reinterpret_cast<const char*>(value) : "",
                       static_cast<size_t>(sqlite3_column_bytes(raw, c)));
    }
  }
}

}  // namespace holdline
