/*
 * Sends HTTP requests through the browser and blocks the calling thread until the answer is in.
 * Open checks the URL's scheme and trims its end; Send checks the method, fills the fetch
 * attributes, makes one synchronous fetch and copies status, body and headers into the answer.
 * Because the call is synchronous, the attributes can point at locals and at the caller's request.
 * Failures come back as `error` in the answer.
 */
#include "platform/http/FetchTransport.h"

#ifdef __EMSCRIPTEN__

#include <emscripten/fetch.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace holdline {
namespace {

// As the desktop's: a submission waits for its re-simulation.
constexpr unsigned kAnswerMilliseconds = 60000;

// Closes the fetch on each way out of Send once there is one, so the answer must hold copies, not
// pointers into it.
struct FetchCloser {
  void operator()(emscripten_fetch_t* fetch) const { emscripten_fetch_close(fetch); }
};

// "Name: value\r\n" lines, names in lower case.
void ReadHeaders(emscripten_fetch_t* fetch, HttpAnswer& answer) {
  const size_t length = emscripten_fetch_get_response_headers_length(fetch);
  std::string text(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
  text.resize(length);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // Steps over the "\r\n". After a last line without one, `end` is the text's size, so `start`
    // lands past it and the loop ends.
    start = end + 2;
    // "ETag: x" has its colon at 4, so the value is read from 6 and stored under "etag"; a
    // repeated name keeps the last value.
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t value = colon + 1;
    while (value < line.size() && line[value] == ' ') ++value;
    answer.headers[name] = line.substr(value);
  }
}

}  // namespace

std::unique_ptr<FetchTransport> FetchTransport::Open(const std::string& baseUrl, std::string& error) {
  if (!baseUrl.starts_with("https://") && !baseUrl.starts_with("http://")) {
    error = "the services URL must start with http:// or https://, got " + baseUrl;
    return nullptr;
  }
  std::string base = baseUrl;
  while (base.back() == '/') base.pop_back();
  return std::unique_ptr<FetchTransport>(new FetchTransport(std::move(base)));
}

HttpAnswer FetchTransport::Send(const HttpRequest& request) {
  if (request.method != "GET" && request.method != "POST" && request.method != "PATCH")
    return HttpAnswer{0, {}, {}, "the transport does not send " + request.method};
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strncpy(attr.requestMethod, request.method.c_str(), sizeof(attr.requestMethod) - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_SYNCHRONOUS;
  attr.timeoutMSecs = kAnswerMilliseconds;
  attr.withCredentials = false;
  // Name, value, ..., null: pointers into `request` and `type`, which outlive the call.
  const std::string type = request.contentType;
  std::vector<const char*> headers;
  for (const auto& [name, value] : request.headers) {
    headers.push_back(name.c_str());
    headers.push_back(value.c_str());
  }
  if (!type.empty()) {
    headers.push_back("Content-Type");
    headers.push_back(type.c_str());
  }
  headers.push_back(nullptr);
  attr.requestHeaders = headers.data();
  // For a GET the body pointer stays null, as the init call left it, even if the request carries a
  // body.
  if (request.method != "GET") {
    attr.requestData = request.body.data();
    attr.requestDataSize = request.body.size();
  }
  const std::string url = baseUrl_ + request.path;
  std::unique_ptr<emscripten_fetch_t, FetchCloser> fetch(emscripten_fetch(&attr, url.c_str()));
  HttpAnswer answer;
  if (!fetch) {
    answer.error = "the browser would not send the request";
    return answer;
  }
  // Status 0: the browser got no answer it may show the page (unreachable, refused by CORS,
  // timed out).
  answer.status = fetch->status;
  if (answer.status == 0) {
    answer.error = std::string("no answer: ") + fetch->statusText;
    return answer;
  }
  answer.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
  ReadHeaders(fetch.get(), answer);
  return answer;
}

}  // namespace holdline

#endif  // __EMSCRIPTEN__
