// How the game reaches an online service: one HTTP request at a time, answered in full. The game
// layer sees only this interface; the desktop build sends with platform/http/, and a browser build
// can send with fetch. Send blocks, so a caller keeps it off the main thread.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace holdline {

struct HttpRequest {
  std::string method;  // "GET", "POST", "PATCH"
  std::string path;    // from the service's base URL on, with its query: "/v1/leaderboard?limit=10"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType;  // of the body; empty without one
};

struct HttpAnswer {
  int status = 0;  // 0: no answer (unreachable, refused, timed out); `error` says what happened
  std::string body;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string error;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Sends `request` to the service and waits for its answer. May be called from any thread, but
  // from one at a time.
  virtual HttpAnswer Send(const HttpRequest& request) = 0;
};

}  // namespace holdline
