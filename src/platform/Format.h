// Numbers as the game shows them in UI texts, and outside text as messages quote it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace holdline {

// The shortest decimal text that reads back to the same float: "7", "2.5", "0.1", "-3".
// Values from 1e-5 up to 1e7 never use an exponent; smaller and larger ones may ("1e-06", "1e+07").
std::string ShortestFloat(float value);
// A whole number in decimal: "-42".
std::string IntText(long long value);

// The most of a piece of outside text (a key, a name, a path) that a message repeats: a message
// about a 200 MB key must not be 200 MB itself.
inline constexpr std::size_t kExcerptBytes = 200;
// The text as it is when it has at most kExcerptBytes bytes; else its first bytes up to that
// many, cut between two characters, then "…" and its length: "aaaa… (1048576 bytes)".
std::string Excerpt(std::string_view text);
// Excerpt in double quotes, the length outside them: "\"name\"", "\"aaaa…\" (1048576 bytes)".
// Every message that quotes its input quotes it through here.
std::string Quoted(std::string_view text);

}  // namespace holdline
