/*
 * Sends HTTP requests through the browser and hands each answer to a callback instead of waiting
 * for it. Open checks the URL and that XMLHttpRequest exists; SendLater copies the request into a
 * heap record, points emscripten's attributes at it and gives the record up to the fetch. Finished
 * gets it back through userData, builds the answer, closes the fetch and runs the callback. Errors
 * found before anything is sent reach the callback while SendLater is still running.
 */
#include "platform/fetch/FetchTransport.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace holdline {
namespace {

constexpr unsigned kAnswerMilliseconds = 60000;  // a submission waits for its re-simulation

// What one request needs until its answer: emscripten's fetch keeps pointers to these strings.
struct InFlight {
  std::string url;
  HttpRequest request;
  // Points into `request`, which must therefore be filled first and stay unchanged until the
  // answer.
  std::vector<const char*> headers;  // name, value, ..., null
  std::function<void(HttpAnswer)> done;
};

// "Name: value\r\n" lines, as XMLHttpRequest gives the headers the page may read.
void ReadHeaders(emscripten_fetch_t* fetch, HttpAnswer& answer) {
  const size_t length = emscripten_fetch_get_response_headers_length(fetch);
  if (length == 0) return;
  // One byte more than the length, for the NUL that emscripten writes at the end; the resize below
  // cuts the text there.
  std::string text(length + 1, '\0');
  emscripten_fetch_get_response_headers(fetch, text.data(), text.size());
  text.resize(std::strlen(text.c_str()));
  std::string_view rest = text;
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    const std::string_view line = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 2);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    answer.headers[HeaderName(std::string(line.substr(0, colon)))] = std::string(value);
  }
}

// Serves as both onsuccess and onerror: a 404 comes through onerror but has a status, so it is
// passed on with body and headers just like a 200. Both are copied out before the close frees the
// fetch's data, and `sent` deletes the record once the callback has returned.
void Finished(emscripten_fetch_t* fetch) {
  std::unique_ptr<InFlight> sent(static_cast<InFlight*>(fetch->userData));
  HttpAnswer answer;
  answer.status = fetch->status;
  if (answer.status == 0) {
    // The browser says no more than that: refused, unreachable, timed out, or the origin not allowed.
    answer.error = "the browser got no answer from " + sent->url;
  } else {
    if (fetch->data && fetch->numBytes > 0)
      answer.body.assign(fetch->data, static_cast<size_t>(fetch->numBytes));
    ReadHeaders(fetch, answer);
  }
  emscripten_fetch_close(fetch);
  sent->done(std::move(answer));
}

}  // namespace

std::unique_ptr<FetchTransport> FetchTransport::Open(const std::string& baseUrl, std::string& error) {
  std::optional<ServiceUrl> url = SplitServiceUrl(baseUrl, error);
  if (!url) return nullptr;
  if (!EM_ASM_INT({ return typeof XMLHttpRequest == 'undefined' ? 0 : 1; })) {
    error = "there is no browser here to reach " + baseUrl + " with";
    return nullptr;
  }
  return std::unique_ptr<FetchTransport>(new FetchTransport(url->origin + url->prefix));
}

void FetchTransport::SendLater(const HttpRequest& request, std::function<void(HttpAnswer)> done) {
  if (request.method != "GET" && request.method != "POST" && request.method != "PATCH") {
    done(HttpAnswer{0, {}, {}, "the transport does not send " + request.method});
    return;
  }
  auto sent = std::make_unique<InFlight>();
  sent->url = base_ + request.path;
  // The caller's request may be gone before the answer comes, so the pointers below are taken from
  // this copy.
  sent->request = request;
  sent->done = std::move(done);
  for (const auto& [name, value] : sent->request.headers) {
    sent->headers.push_back(name.c_str());
    sent->headers.push_back(value.c_str());
  }
  if (!sent->request.contentType.empty()) {
    sent->headers.push_back("Content-Type");
    sent->headers.push_back(sent->request.contentType.c_str());
  }
  sent->headers.push_back(nullptr);

  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  // The init call zeroes the struct, so copying one byte less than the array holds leaves a
  // terminating NUL.
  std::strncpy(attr.requestMethod, sent->request.method.c_str(), sizeof(attr.requestMethod) - 1);
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = kAnswerMilliseconds;
  attr.requestHeaders = sent->headers.data();
  if (!sent->request.body.empty()) {
    attr.requestData = sent->request.body.data();
    attr.requestDataSize = sent->request.body.size();
  }
  attr.onsuccess = Finished;
  attr.onerror = Finished;
  attr.userData = sent.get();
  const std::string url = sent->url;
  // From here the answer's callback owns what the request needs.
  InFlight* owned = sent.release();
  // On null Finished will not run for this request, so the record is taken back, answered and
  // freed here.
  if (!emscripten_fetch(&attr, url.c_str())) {
    std::unique_ptr<InFlight> back(owned);
    back->done(HttpAnswer{0, {}, {}, "the browser would not send to " + url});
  }
}

}  // namespace holdline
