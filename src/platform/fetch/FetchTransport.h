// The browser's HTTP transport: the page's own requests (emscripten's fetch, on XMLHttpRequest) to
// one service base URL, http:// or https://. Never blocks: the page has one thread, and the answer
// comes through SendLater's callback in a later turn of the browser's event loop. The service must
// allow the page's origin (CORS: `holdline serve --allow-origin`), else every answer is "no answer".
#pragma once

#include <memory>
#include <string>

#include "platform/HttpTransport.h"

namespace holdline {

class FetchTransport : public HttpTransport {
 public:
  // Nothing, with `error` set, for a URL that is not http:// or https:// with a host, or where
  // there is no browser to send with (the page run under node).
  static std::unique_ptr<FetchTransport> Open(const std::string& baseUrl, std::string& error);

  bool AnswersLater() const override { return true; }
  // A request that is still being sent when the transport goes is still answered: `done` must
  // check that whoever it calls is still there.
  void SendLater(const HttpRequest& request, std::function<void(HttpAnswer)> done) override;

 private:
  explicit FetchTransport(std::string base) : base_(std::move(base)) {}

  std::string base_;  // origin and prefix, put before every request's path
};

}  // namespace holdline
