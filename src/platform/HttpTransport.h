// How the game reaches an online service: one HTTP request at a time, answered in full. The game
// layer sees only this interface. The desktop build sends with platform/http/, whose Send blocks,
// so a caller keeps it off the main thread; the browser build sends with platform/fetch/, which
// never blocks and answers through SendLater's callback on the page's one thread.
#pragma once

#include <functional>
#include <map>
#include <optional>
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
  // from one at a time. A transport that AnswersLater has no waiting send and answers with an error.
  virtual HttpAnswer Send(const HttpRequest& request);
  // Whether requests go through SendLater in place of Send.
  virtual bool AnswersLater() const { return false; }
  // Starts sending `request` and returns at once; `done` gets the answer on the calling thread, in
  // a later turn of its event loop (between frames), or within this call for a request that cannot
  // be sent at all. Only where AnswersLater: here it answers with an error at once.
  virtual void SendLater(const HttpRequest& request, std::function<void(HttpAnswer)> done);
};

// A service base URL taken apart: "https://host:8787/base/" is origin "https://host:8787" and
// prefix "/base" (no trailing slash), put before every request's path.
struct ServiceUrl {
  std::string origin;
  std::string prefix;
  bool https = false;
};
// Nothing, with `error` set, for a URL that is not http:// or https:// with a host and no user,
// query or fragment before its path.
std::optional<ServiceUrl> SplitServiceUrl(const std::string& url, std::string& error);
// A header's name as HttpAnswer keeps it: in lower case.
std::string HeaderName(std::string name);

}  // namespace holdline
