/*
 * Runs SQL statements through libpq on a pool of connections whose size is set at the start. Open
 * fills idle_; Run draws a connection from it under mutex_, executes the statement outside the
 * lock and hands the connection back through a scope guard that wakes one waiter. Even a null
 * connection goes back, so the pool never shrinks, and the next Run that draws it connects again.
 */
#include "server/PostgresDriver.h"

#include <libpq-fe.h>

namespace holdline {
namespace {

struct ResultClear {
  void operator()(PGresult* result) const { PQclear(result); }
};

std::string Trimmed(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

void PostgresDriver::Closer::operator()(pg_conn* conn) const {
  PQfinish(conn);
}

PostgresDriver::Connection PostgresDriver::Connect(const std::string& url, std::string& error) {
  Connection conn(PQconnectdb(url.c_str()));
  // PQconnectdb returns an object even when connecting failed, and null only when memory ran out.
  // The object holds the error message, so the text is copied before conn frees it.
  if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
    // libpq's message names the host and the reason, never the password.
    error = "postgresql: cannot connect: " + Trimmed(conn ? PQerrorMessage(conn.get()) : "out of memory");
    return nullptr;
  }
  // The server's notices ("... does not exist, skipping" of the schema's IF EXISTS) tell nothing
  // a failure would not; libpq would print them on standard error.
  PQsetNoticeProcessor(
      conn.get(), [](void*, const char*) {}, nullptr);
  return conn;
}

std::unique_ptr<PostgresDriver> PostgresDriver::Open(const std::string& url, int connections,
                                                     std::string& error) {
  std::unique_ptr<PostgresDriver> driver(new PostgresDriver(url));
  // At least one connection, since Run would wait for ever on an empty pool. A failure at any turn
  // gives up the whole pool, and the driver closes the connections already made.
  for (int i = 0; i < std::max(1, connections); ++i) {
    Connection conn = Connect(url, error);
    if (!conn) return nullptr;
    driver->idle_.push_back(std::move(conn));
  }
  return driver;
}

PostgresDriver::~PostgresDriver() = default;

std::optional<SqlRows> PostgresDriver::Run(std::string_view sql, const std::vector<SqlValue>& params,
                                           std::string& error) {
  Connection conn;
  {
    // The lock ends with this block, so a slow statement does not keep other threads from drawing
    // a connection.
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [this] { return !idle_.empty(); });
    conn = std::move(idle_.back());
    idle_.pop_back();
  }
  // Back to the pool whatever happens; a broken one is replaced on its next use.
  struct Return {
    PostgresDriver& driver;
    Connection& conn;
    // conn is declared before the guard and so is still alive here, on every way out of Run.
    ~Return() {
      std::lock_guard lock(driver.mutex_);
      driver.idle_.push_back(std::move(conn));
      driver.returned_.notify_one();
    }
  } back{*this, conn};
  // PQstatus tells only what libpq last saw: a connection that dropped while idle can pass here,
  // fail its statement below and be replaced when it is next drawn.
  if (!conn || PQstatus(conn.get()) != CONNECTION_OK) {
    conn = Connect(url_, error);
    if (!conn) return std::nullopt;
  }

  std::vector<std::string> text;
  text.reserve(params.size());
  for (const SqlValue& p : params)
    text.push_back(std::holds_alternative<int64_t>(p) ? std::to_string(std::get<int64_t>(p))
                                                      : std::get<std::string>(p));
  // These pointers look into the strings of `text`, which must stay unchanged until PQexecParams
  // returns.
  std::vector<const char*> values;
  for (const std::string& t : text) values.push_back(t.c_str());
  const std::string statement(sql);
  std::unique_ptr<PGresult, ResultClear> result(PQexecParams(conn.get(), statement.c_str(),
                                                             static_cast<int>(values.size()), nullptr,
                                                             values.data(), nullptr, nullptr, 0));
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    error =
        "postgresql: " + Trimmed(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(conn.get()));
    return std::nullopt;
  }
  // A statement without a result set gives zero rows, not nullopt. An SQL NULL reads as an empty
  // string.
  SqlRows rows;
  const int count = PQntuples(result.get());
  const int columns = PQnfields(result.get());
  rows.reserve(count);
  for (int r = 0; r < count; ++r) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int c = 0; c < columns; ++c)
      row.emplace_back(PQgetvalue(result.get(), r, c), static_cast<size_t>(PQgetlength(result.get(), r, c)));
  }
  return rows;
}

}  // namespace holdline
