// cpp-httplib's server with the bounds its own connection loop lacks: the request line and
// headers together are held to a size (the library bounds only each line, so a client could send
// headers without end), and a whole request to a time (the library times out each read, so a
// client trickling a byte now and then could hold a thread for days). Each request on a
// connection is first waited for by peeking at the socket until its headers are complete, then
// handed to the library's request handling on a stream that enforces the request's deadline.
#pragma once

#include <httplib.h>

#include "server/ServerLimits.h"

namespace holdline {

class BoundedHttpServer : public httplib::Server {
 public:
  explicit BoundedHttpServer(const ServerLimits& limits) : limits_(limits) {}

 private:
  bool process_and_close_socket(socket_t sock) override;

  ServerLimits limits_;
};

}  // namespace holdline
