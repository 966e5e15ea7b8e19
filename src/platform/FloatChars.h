// Floating-point numbers to text exactly as std::to_chars writes them, also with a standard library
// that has no floating-point std::to_chars (the web build's). Texts the game shows, replies and
// replay hashes are built from this text, so every build must write the same bytes.
#pragma once

namespace holdline {

enum class FloatStyle {
  // Fixed or scientific, whichever is shorter, fixed on a tie: std::to_chars(first, last, value).
  Shortest,
  // Always fixed: std::to_chars(first, last, value, std::chars_format::fixed).
  Fixed,
};

// Writes the shortest text that reads back to exactly `value` in `style`: "2.5", "1e-06", "-0",
// "inf", "-nan". A whole number in fixed form is written in full ("123456792", not "123456790").
// Returns the end of the text, or nullptr if it does not fit in [first, last).
char* FloatToChars(char* first, char* last, float value, FloatStyle style);
char* FloatToChars(char* first, char* last, double value, FloatStyle style);

// The same text built from the C library's correctly rounded printf and strtod alone; what
// FloatToChars uses where std::to_chars is missing, declared here so tests can hold it against
// std::to_chars wherever that exists.
char* FloatToCharsPortable(char* first, char* last, float value, FloatStyle style);
char* FloatToCharsPortable(char* first, char* last, double value, FloatStyle style);

}  // namespace holdline
