/*
 * Default sends that fail with status 0, so a transport overrides just the one it supports, plus
 * text helpers for base URLs and header names.
 */
#include "platform/HttpTransport.h"

#include <cctype>

namespace holdline {

HttpAnswer HttpTransport::Send(const HttpRequest& /*request*/) {
  return HttpAnswer{0, {}, {}, "this transport only answers later"};
}

void HttpTransport::SendLater(const HttpRequest& /*request*/, std::function<void(HttpAnswer)> done) {
  done(HttpAnswer{0, {}, {}, "this transport only answers while waiting"});
}

std::optional<ServiceUrl> SplitServiceUrl(const std::string& url, std::string& error) {
  ServiceUrl split;
  split.https = url.starts_with("https://");
  if (!split.https && !url.starts_with("http://")) {
    error = "the services URL must start with http:// or https://, got " + url;
    return std::nullopt;
  }
  const size_t hostStart = url.find("//") + 2;
  const size_t pathStart = url.find('/', hostStart);
  split.origin = url.substr(0, pathStart);
  split.prefix = pathStart == std::string::npos ? "" : url.substr(pathStart);
  while (!split.prefix.empty() && split.prefix.back() == '/') split.prefix.pop_back();
  if (split.origin.size() <= hostStart || split.origin.find_first_of("@?# ") != std::string::npos) {
    error = "the services URL has no host, or more than scheme, host and port before its path: " + url;
    return std::nullopt;
  }
  return split;
}

std::string HeaderName(std::string name) {
  // tolower is undefined for negative values, which a plain char above 127 can be.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace holdline
