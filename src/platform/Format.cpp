#include "platform/Format.h"

#include <charconv>
#include <cmath>

#include "platform/FloatChars.h"

namespace holdline {

std::string ShortestFloat(float value) {
  // Room for the longest fixed form used here and any scientific form.
  char buffer[64];
  const float magnitude = std::fabs(value);
  // Below 2^24 every float's shortest fixed digits are also its true digits, so the fixed form is
  // safe up to 1e7; plain shortest would write round values such as 100000 as "1e+05".
  const bool fixed = magnitude == 0.0f || (magnitude >= 1e-5f && magnitude < 1e7f);
  char* end =
      FloatToChars(buffer, buffer + sizeof buffer, value, fixed ? FloatStyle::Fixed : FloatStyle::Shortest);
  if (end == nullptr) return "?";
  return std::string(buffer, end);
}

std::string IntText(long long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

namespace {

// `open` text `close`, with the text cut after at most kExcerptBytes bytes (between two UTF-8
// characters), "…" before `close` and the whole length after it when it is cut.
std::string Shortened(std::string_view text, std::string_view open, std::string_view close) {
  std::string out(open);
  if (text.size() <= kExcerptBytes) return out.append(text).append(close);
  std::size_t end = kExcerptBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
  out.append(text.substr(0, end)).append("\u2026").append(close);
  return out + " (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace

std::string Excerpt(std::string_view text) {
  return Shortened(text, "", "");
}

std::string Quoted(std::string_view text) {
  return Shortened(text, "\"", "\"");
}

}  // namespace holdline
