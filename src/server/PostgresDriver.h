// The score store's PostgreSQL driver: a pool of connections, one statement on each at a time,
// so as many statements run at once as the pool has connections. A connection that broke is
// opened again on its next use.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/SqlDriver.h"

struct pg_conn;

namespace holdline {

class PostgresDriver : public SqlDriver {
 public:
  // Connects `connections` times to `url` (a libpq connection string or postgresql:// URL);
  // nothing, with `error` set, when the first connection fails. The URL's password is never
  // repeated in a message.
  static std::unique_ptr<PostgresDriver> Open(const std::string& url, int connections, std::string& error);
  ~PostgresDriver() override;

  std::optional<SqlRows> Run(std::string_view sql, const std::vector<SqlValue>& params,
                             std::string& error) override;
  std::string Describe() const override { return "postgresql"; }

 private:
  struct Closer {
    void operator()(pg_conn* conn) const;
  };
  using Connection = std::unique_ptr<pg_conn, Closer>;

  explicit PostgresDriver(std::string url) : url_(std::move(url)) {}
  static Connection Connect(const std::string& url, std::string& error);

  std::string url_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<Connection> idle_;
};

}  // namespace holdline
