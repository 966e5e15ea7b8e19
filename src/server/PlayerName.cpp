#include "server/PlayerName.h"

#include <cstdint>
#include <optional>

namespace holdline {
namespace {

// The next code point of `text` from `at`, advancing it; nothing for a malformed, overlong or
// surrogate sequence.
std::optional<uint32_t> NextCodePoint(std::string_view text, size_t& at) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int length = 0;
  uint32_t cp = 0;
  if (lead < 0x80) {
    length = 1;
    cp = lead;
  } else if ((lead & 0xe0) == 0xc0) {
    length = 2;
    cp = lead & 0x1f;
  } else if ((lead & 0xf0) == 0xe0) {
    length = 3;
    cp = lead & 0x0f;
  } else if ((lead & 0xf8) == 0xf0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (at + length > text.size()) return std::nullopt;
  for (int i = 1; i < length; ++i) {
    const unsigned char next = byte(at + i);
    if ((next & 0xc0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3f);
  }
  constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[length] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return std::nullopt;
  at += length;
  return cp;
}

bool Allowed(uint32_t cp) {
  if (cp < 0x80) {
    const char c = static_cast<char>(cp);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '.' || c == '_' || c == '-' || c == '\'';
  }
  if (cp < 0xc0) return false;                       // C1 controls, Latin-1 signs, soft hyphen
  if (cp >= 0x0300 && cp <= 0x036f) return false;    // combining marks stack over their neighbours
  if (cp >= 0x2000 && cp <= 0x206f) return false;    // spaces, joiners, direction overrides
  if (cp >= 0x3000 && cp <= 0x303f) return false;    // CJK punctuation and the ideographic space
  if (cp >= 0xe000 && cp <= 0xf8ff) return false;    // private use
  if (cp >= 0xfe00 && cp <= 0xfe0f) return false;    // variation selectors
  if (cp >= 0xe0000 && cp <= 0xe0fff) return false;  // tags and more variation selectors
  if (cp == 0xfeff || cp >= 0xfff0) return cp >= 0x10000 && cp < 0xf0000;  // specials; planes 15, 16
  return true;
}

}  // namespace

std::string PlayerNameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  int count = 0;
  bool lastSpace = false;
  for (size_t at = 0; at < name.size();) {
    const std::optional<uint32_t> cp = NextCodePoint(name, at);
    if (!cp) return "the name is not valid UTF-8";
    if (!Allowed(*cp))
      return "the name holds a character that is not allowed (character " + std::to_string(count + 1) + ")";
    if (*cp == ' ' && (count == 0 || lastSpace)) return "the name starts with a space or has two in a row";
    lastSpace = *cp == ' ';
    if (++count > kMaxPlayerName)
      return "the name is longer than " + std::to_string(kMaxPlayerName) + " characters";
  }
  if (lastSpace) return "the name ends with a space";
  return {};
}

}  // namespace holdline
