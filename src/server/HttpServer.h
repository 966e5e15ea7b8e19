// The leaderboard API on a socket: HTTP/1.1 on cpp-httplib's threaded server, with its limits set
// (body size, read and write timeouts, threads) and every request handed to LeaderboardApi.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "server/LeaderboardApi.h"
#include "server/ServerLimits.h"

namespace httplib {
class Server;
}

namespace holdline {

class HttpServer {
 public:
  // `api` must outlive the server. `log` gets the server's own messages and, with `logRequests`,
  // one line per request (method, path, status; never a header, the query or a body); it may be
  // empty.
  HttpServer(LeaderboardApi& api, const ServerLimits& limits, std::function<void(const std::string&)> log,
             bool logRequests = false);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds `host`:`port` (port 0: any free one); false with `error` set when it cannot.
  bool Bind(const std::string& host, int port, std::string& error);
  // The bound port.
  int Port() const { return port_; }
  // Serves until Stop(); returns at once if not bound.
  void Serve();
  // Ends Serve() from any thread; requests under way finish first.
  void Stop();

 private:
  LeaderboardApi& api_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;
  int listening_ = -1;  // the listening socket, once the library made it
};

}  // namespace holdline
