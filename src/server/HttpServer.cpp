#include "server/HttpServer.h"

#include "server/BoundedHttpServer.h"

#include <sys/socket.h>

#include <cctype>

namespace holdline {
namespace {

ApiRequest FromHttp(const httplib::Request& req) {
  ApiRequest r;
  r.method = req.method;
  r.path = req.path;
  for (const auto& [key, value] : req.params) r.query.emplace(key, value);
  for (const auto& [key, value] : req.headers) {
    std::string name = key;
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    r.headers.emplace(std::move(name), value);
  }
  r.body = req.body;
  r.address = req.remote_addr;
  return r;
}

void ToHttp(const ApiResponse& from, httplib::Response& res) {
  res.status = from.status;
  for (const auto& [key, value] : from.headers) res.set_header(key, value);
  if (!from.contentType.empty()) res.set_content(from.body, from.contentType.c_str());
}

}  // namespace

HttpServer::HttpServer(LeaderboardApi& api, const ServerLimits& limits,
                       std::function<void(const std::string&)> log, bool logRequests)
    : api_(api), http_(std::make_unique<BoundedHttpServer>(limits)) {
  httplib::Server& http = *http_;
  const size_t threads = static_cast<size_t>(std::max(1, limits.httpThreads));
  // The library owns and deletes the queue it is handed.
  http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  http.set_payload_max_length(limits.maxBodyBytes);
  http.set_read_timeout(limits.socketTimeoutSeconds, 0);
  http.set_write_timeout(limits.socketTimeoutSeconds, 0);
  http.set_keep_alive_timeout(limits.socketTimeoutSeconds);
  // The library's default closes a connection after 5 requests; a client then reconnects, and
  // many at once overflow the listen queue.
  http.set_keep_alive_max_count(1000);
  http.set_socket_options([this](int socket) {
    listening_ = socket;
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
    ToHttp(api_.Handle(FromHttp(req)), res);
  };
  http.Get(".*", handle);
  http.Post(".*", handle);
  http.Patch(".*", handle);
  http.Put(".*", handle);
  http.Delete(".*", handle);
  http.Options(".*", handle);
  // What the library answers itself (a body over the limit, a request it cannot read) gets a JSON
  // body like every other error.
  http.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        // The library reads a form-encoded body (what curl -d sends) only up to a bound of its own.
        const bool form = req.get_header_value("Content-Type") == "application/x-www-form-urlencoded";
        const std::string message = res.status == 413 && form
                                        ? "a form-encoded body is read only up to " +
                                              std::to_string(CPPHTTPLIB_FORM_URL_ENCODED_PAYLOAD_MAX_LENGTH) +
                                              " bytes: send a replay as text/plain"
                                    : res.status == 413 ? "the body is larger than this server takes"
                                    : res.status == 400 ? "the request cannot be read"
                                                        : "the request failed";
        res.set_content(ErrorResponse(res.status, message).body, "application/json");
        return httplib::Server::HandlerResponse::Handled;
      }));
  http.set_exception_handler([log](const httplib::Request&, httplib::Response& res, std::exception_ptr e) {
    try {
      if (e) std::rethrow_exception(e);
    } catch (const std::exception& what) {
      if (log) log(std::string("a request failed: ") + what.what());
    } catch (...) {
      if (log) log("a request failed");
    }
    res.status = 500;
    res.set_content(ErrorResponse(500, "the server failed on this request").body, "application/json");
  });
  if (log && logRequests)
    http.set_logger([log](const httplib::Request& req, const httplib::Response& res) {
      log(req.method + " " + req.path + " " + std::to_string(res.status));
    });
}

HttpServer::~HttpServer() {
  Stop();
}

bool HttpServer::Bind(const std::string& host, int port, std::string& error) {
  port_ = port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
  if (port_ <= 0) {
    error = "cannot listen on " + host + ":" + std::to_string(port) +
            " (taken, or not an address of this machine)";
    port_ = 0;
    return false;
  }
  // The library listens with a queue of 5 connections, which a burst of clients overflows (each
  // one dropped then waits a second to try again); listening again only lengthens the queue.
  if (listening_ >= 0) ::listen(listening_, SOMAXCONN);
  return true;
}

void HttpServer::Serve() {
  if (port_ > 0) http_->listen_after_bind();
}

void HttpServer::Stop() {
  http_->stop();
}

}  // namespace holdline
