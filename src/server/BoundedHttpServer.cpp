#include "server/BoundedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace holdline {
namespace {

using Clock = std::chrono::steady_clock;

// The slice a wait is cut into, so a stopped server's threads notice soon.
constexpr int kSliceMs = 250;

int MsUntil(Clock::time_point deadline) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(ms, 0, kSliceMs));
}

// Waits until `sock` is ready for `events`, at most one slice and never past `deadline`.
bool WaitFor(int sock, short events, Clock::time_point deadline) {
  pollfd p{sock, events, 0};
  return poll(&p, 1, MsUntil(deadline)) > 0;
}

std::string Address(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
  } else if (address.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
  }
  return text;
}

int Port(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return 0;
}

// A connection's socket as the library reads and writes it: every read and write waits at most the
// socket timeout, and none goes past the current request's deadline.
class DeadlineStream : public httplib::Stream {
 public:
  DeadlineStream(int sock, std::chrono::seconds timeout) : sock_(sock), timeout_(timeout) {}
  void StartRequest(Clock::time_point deadline) { deadline_ = deadline; }

  bool is_readable() const override { return Wait(POLLIN); }
  bool is_writable() const override { return Wait(POLLOUT); }
  ssize_t read(char* ptr, size_t size) override {
    if (!is_readable()) return -1;
    return recv(sock_, ptr, size, 0);
  }
  ssize_t write(const char* ptr, size_t size) override {
    if (!is_writable()) return -1;
    return send(sock_, ptr, size, MSG_NOSIGNAL);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    getpeername(sock_, reinterpret_cast<sockaddr*>(&a), &length);
    ip = Address(a);
    port = Port(a);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t length = sizeof a;
    getsockname(sock_, reinterpret_cast<sockaddr*>(&a), &length);
    ip = Address(a);
    port = Port(a);
  }
  socket_t socket() const override { return sock_; }

 private:
  // A read waits no longer than the request's deadline; the answer is written in the socket
  // timeout whatever time its re-simulation took.
  bool Wait(short events) const {
    const Clock::time_point pause = Clock::now() + timeout_;
    const Clock::time_point until = events == POLLIN ? std::min(deadline_, pause) : pause;
    while (Clock::now() < until)
      if (WaitFor(sock_, events, until)) return true;
    return false;
  }

  int sock_;
  std::chrono::seconds timeout_;
  Clock::time_point deadline_ = Clock::time_point::max();
};

enum class Arrival { kReady, kGone, kTooLarge };

// Waits, without taking anything from the socket, until a whole request line and headers are
// there: its first byte within the socket timeout (an idle connection ends then), the rest
// within the request's time from it, and no pause longer than the socket timeout. `started` gets
// the first byte's time.
Arrival AwaitHeaders(int sock, const ServerLimits& limits, const std::atomic<socket_t>& listening,
                     Clock::time_point& started) {
  const std::chrono::seconds pause(limits.socketTimeoutSeconds);
  std::vector<char> seen(limits.maxHeaderBytes + 4);
  Clock::time_point requestDeadline = Clock::time_point::max();
  size_t have = 0;
  for (;;) {
    // Readable only once more than what was seen has come, so a partial header is not peeked at
    // again and again.
    const int wanted = static_cast<int>(have + 1);
    setsockopt(sock, SOL_SOCKET, SO_RCVLOWAT, &wanted, sizeof wanted);
    const Clock::time_point until = std::min(requestDeadline, Clock::now() + pause);
    bool ready = false;
    while (!ready && listening != INVALID_SOCKET && Clock::now() < until)
      ready = WaitFor(sock, POLLIN, until);
    if (!ready) return Arrival::kGone;
    const ssize_t n = recv(sock, seen.data(), seen.size(), MSG_PEEK | MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return Arrival::kGone;
    if (n < 0) continue;
    if (have == 0) {
      started = Clock::now();
      requestDeadline = started + std::chrono::seconds(limits.requestSeconds);
    }
    have = static_cast<size_t>(n);
    const std::string_view text(seen.data(), have);
    if (text.find("\r\n\r\n") != std::string_view::npos || text.find("\n\n") != std::string_view::npos) {
      const int one = 1;
      setsockopt(sock, SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
      return Arrival::kReady;
    }
    if (have > limits.maxHeaderBytes) return Arrival::kTooLarge;
  }
}

void RefuseHeaders(int sock) {
  static constexpr std::string_view kBody =
      R"({"error":"the request line and headers are larger than this server takes"})";
  const std::string answer =
      "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Type: application/json\r\n"
      "Content-Length: " +
      std::to_string(kBody.size()) + "\r\nConnection: close\r\n\r\n" + std::string(kBody);
  send(sock, answer.data(), answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
}

}  // namespace

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
  DeadlineStream stream(sock, std::chrono::seconds(limits_.socketTimeoutSeconds));
  bool ok = false;
  for (size_t left = keep_alive_max_count_; left > 0; --left) {
    Clock::time_point started;
    const Arrival arrival = AwaitHeaders(sock, limits_, svr_sock_, started);
    if (arrival == Arrival::kTooLarge) RefuseHeaders(sock);
    if (arrival != Arrival::kReady) break;
    stream.StartRequest(started + std::chrono::seconds(limits_.requestSeconds));
    bool closed = false;
    ok = process_request(stream, left == 1, closed, nullptr);
    if (!ok || closed) break;
  }
  shutdown(sock, SHUT_RDWR);
  close(sock);
  return ok;
}

}  // namespace holdline
