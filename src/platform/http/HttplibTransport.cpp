/*
 * Sends HTTP requests with cpp-httplib and blocks until the answer or an error is in. Open splits
 * the base URL, gives the origin to the client and keeps the path part as the prefix. Send puts
 * that prefix before the request's path, picks the client call by method and copies the result
 * into an HttpAnswer.
 */
#include "platform/http/HttplibTransport.h"

#include <httplib.h>

namespace holdline {
namespace {

constexpr int kConnectSeconds = 5;
constexpr int kAnswerSeconds = 60;  // a submission waits for its re-simulation

}  // namespace

std::unique_ptr<HttplibTransport> HttplibTransport::Open(const std::string& baseUrl, std::string& error) {
  std::optional<ServiceUrl> url = SplitServiceUrl(baseUrl, error);
  if (!url) return nullptr;
  auto client = std::make_unique<httplib::Client>(url->origin);
  if (!client->is_valid()) {
    error = "the services URL cannot be used: " + baseUrl;
    return nullptr;
  }
  client->set_connection_timeout(kConnectSeconds, 0);
  client->set_read_timeout(kAnswerSeconds, 0);
  client->set_write_timeout(kAnswerSeconds, 0);
  // Leaves the connection open after an answer, so a later Send can reuse it.
  client->set_keep_alive(true);
  if (url->https) client->enable_server_certificate_verification(true);
  return std::unique_ptr<HttplibTransport>(new HttplibTransport(std::move(client), std::move(url->prefix)));
}

HttplibTransport::HttplibTransport(std::unique_ptr<httplib::Client> client, std::string prefix)
    : client_(std::move(client)), prefix_(std::move(prefix)) {}

// Defined here, where httplib::Client is a complete type: the header only declares it, and
// unique_ptr needs the full type to delete it.
HttplibTransport::~HttplibTransport() = default;

HttpAnswer HttplibTransport::Send(const HttpRequest& request) {
  httplib::Headers headers;
  for (const auto& [name, value] : request.headers) headers.emplace(name, value);
  const std::string path = prefix_ + request.path;
  if (request.method != "GET" && request.method != "POST" && request.method != "PATCH")
    return HttpAnswer{0, {}, {}, "the transport does not send " + request.method};
  const std::string& type = request.contentType;
  httplib::Result r = request.method == "GET"    ? client_->Get(path, headers)
                      : request.method == "POST" ? client_->Post(path, headers, request.body, type)
                                                 : client_->Patch(path, headers, request.body, type);
  HttpAnswer answer;
  // No result means no HTTP answer at all, such as a failed connect or a timeout; a 404 is a
  // result and goes on below with its body.
  if (!r) {
    answer.error = httplib::to_string(r.error());
    return answer;
  }
  answer.status = r->status;
  answer.body = r->body;
  for (const auto& [name, value] : r->headers) answer.headers[HeaderName(name)] = value;
  return answer;
}

}  // namespace holdline
