// One HTTP request as the API reads it, and its answer: plain data, so the API runs and is tested
// without a socket, and the HTTP library stays in HttpServer.cpp.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace holdline {

struct ApiRequest {
  std::string method;  // "GET", "POST", …
  std::string path;    // without the query
  // Query parameters as decoded; a name given twice keeps every value, in order.
  std::multimap<std::string, std::string> query;
  // Header names in lower case.
  std::multimap<std::string, std::string> headers;
  std::string body;
  std::string address;  // the peer's address, for its rate limit
};

struct ApiResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace holdline
