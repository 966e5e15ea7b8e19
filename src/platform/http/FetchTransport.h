// The browser's HTTP transport: the page's fetch, through Emscripten's fetch API, on one service
// base URL. Built only by Emscripten (the desktop sends with HttplibTransport). Send waits for the
// answer, which the browser allows only off its main thread: the online back end calls it from
// its worker thread, so the page is built with pthreads and -sFETCH. The browser adds the page's
// Origin, and the server must allow it (`holdline serve --allow-origin`); no cookies are sent,
// the token goes in the Authorization header.
#pragma once

#ifdef __EMSCRIPTEN__

#include <memory>
#include <string>

#include "platform/HttpTransport.h"

namespace holdline {

class FetchTransport : public HttpTransport {
 public:
  // Nothing, with `error` set, for a URL that is not http:// or https://.
  static std::unique_ptr<FetchTransport> Open(const std::string& baseUrl, std::string& error);

  HttpAnswer Send(const HttpRequest& request) override;

 private:
  explicit FetchTransport(std::string baseUrl) : baseUrl_(std::move(baseUrl)) {}

  std::string baseUrl_;  // without a trailing slash
};

}  // namespace holdline

#endif  // __EMSCRIPTEN__
