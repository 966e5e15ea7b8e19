// The desktop's HTTP transport: cpp-httplib's client on one service base URL (http:// or
// https://, with the server's certificate checked), with bounded connect, read and write times.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/HttpTransport.h"

namespace httplib {
class Client;
}

namespace holdline {

class HttplibTransport : public HttpTransport {
 public:
  // Nothing, with `error` set, for a URL that is not http:// or https:// with a host.
  static std::unique_ptr<HttplibTransport> Open(const std::string& baseUrl, std::string& error);
  ~HttplibTransport() override;

  HttpAnswer Send(const HttpRequest& request) override;

 private:
  HttplibTransport(std::unique_ptr<httplib::Client> client, std::string prefix);

  std::unique_ptr<httplib::Client> client_;
  std::string prefix_;  // the base URL's path, put before every request's path
};

}  // namespace holdline
