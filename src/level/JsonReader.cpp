/*
 * Turns files and JSON text into checked C++ values and stops at the first problem by throwing a
 * JsonError through Fail. Text runs from ReadTextFile through ParseJson into a Json document,
 * whose values the readers test for type before converting them. They share no state: the caller
 * hands each one the JSON path of its value, and that path ends up in the error.
 */
#include "level/JsonReader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/FilePath.h"
#include "platform/Format.h"

namespace holdline {

namespace {

// Range ends as a reader writes them: 1000000 rather than 1e+06.
std::string FormatNumber(double value) {
  // Infinity equals its own floor, so the size test is what keeps it, and anything too big for
  // long long, away from the cast.
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  std::ostringstream out;
  out << value;
  return out.str();
}

// Parser messages quote the input; keep what we print to plain visible characters.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Works byte by byte, so a two-byte UTF-8 letter comes out as two question marks.
    out += byte >= 0x20 && byte < 0x7f ? c : '?';
  }
  return out;
}

}  // namespace

void Fail(std::string path, std::string problem) {
  // JsonError does not derive from std::exception, so it needs a handler of its own.
  throw JsonError{std::move(path), std::move(problem)};
}

Json ParseJson(std::string_view text) {
  Json result;
  const std::optional<JsonParseError> error = ParseJsonText(text, result);
  if (!error) return result;
  // Fail does not return, so the first two cases cannot run into the next; only a syntax error
  // goes on below the switch.
  switch (error->kind) {
    case JsonParseError::Kind::kDuplicateKey:
      Fail(error->path, "duplicate key");
    case JsonParseError::Kind::kTooDeep:
      Fail(error->path, "is nested too deeply");
    case JsonParseError::Kind::kSyntax:
      break;
  }
  // "parse error at line 1, column 2: <what>": the location becomes the path.
  const std::string message = Printable(error->message);
  const std::string_view at = "parse error at ";
  const size_t location = message.find(at);
  // Searching from the location on skips a ": " that comes earlier in the message.
  const size_t colon = message.find(": ", location == std::string::npos ? 0 : location);
  if (location != std::string::npos && colon != std::string::npos) {
    Fail(message.substr(location + at.size(), colon - location - at.size()),
         "not valid JSON: " + Excerpt(message.substr(colon + 2)));
  }
  // A message without a location, such as a number overflow, leaves the path empty.
  Fail("", "not valid JSON: " + Excerpt(message));
}

std::string ReadTextFile(const std::string& path, size_t maxBytes) {
  if (std::string problem = FilePathProblem(path); !problem.empty()) Fail("", "cannot be read: " + problem);
  std::error_code ignored;
  // With an error code the test does not throw; a path it cannot examine counts as no folder and
  // goes on to the open below.
  if (std::filesystem::is_directory(path, ignored)) Fail("", "cannot be read: it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("", std::string("cannot be read: ") + std::strerror(errno));
  // Read in pieces up to one byte past the limit: the size on disk says nothing of a device or a
  // pipe, which may never end.
  std::string text;
  char piece[1 << 16];
  // The last, short piece makes read fail yet still counts in gcount: 70000 bytes arrive as 65536,
  // then 4464, and the next pass gets 0 and ends.
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    text.append(piece, static_cast<size_t>(in.gcount()));
    // Exactly maxBytes is accepted, and text never grows past the limit by more than one piece.
    if (text.size() > maxBytes) Fail("", "larger than " + std::to_string(maxBytes) + " bytes: not read");
  }
  // Reaching the end sets only the eof and fail bits; the bad bit means the read broke off, so
  // text may be incomplete.
  if (in.bad()) Fail("", "cannot be read");
  return text;
}

std::string FormatError(std::string_view fileName, const JsonError& error) {
  std::string message = Excerpt(fileName);
  message += ": ";
  if (!error.path.empty()) message += error.path + ": ";
  return message + error.problem;
}

void Range::Check(double value, const std::string& path) const {
  // A NaN fails both comparisons and is therefore refused.
  const bool aboveMin = minOpen ? value > min : value >= min;
  const bool belowMax = maxOpen ? value < max : value <= max;
  if (aboveMin && belowMax) return;
  const bool hasMin = std::isfinite(min);
  const bool hasMax = std::isfinite(max);
  std::string rule;
  // An infinite end is left out of the rule: Between(0, 1) reads "between 0 and 1", Above(0)
  // "above 0", and FromBelow(0, 360) "at least 0 and below 360".
  if (hasMin && hasMax && !minOpen && !maxOpen) {
    rule = "between " + FormatNumber(min) + " and " + FormatNumber(max);
  } else {
    if (hasMin) rule = (minOpen ? "above " : "at least ") + FormatNumber(min);
    if (hasMin && hasMax) rule += " and ";
    if (hasMax) rule += (maxOpen ? "below " : "at most ") + FormatNumber(max);
  }
  Fail(path, "must be " + rule);
}

void ReadValue(const Json& value, const std::string& path, int& out, const Range& range) {
  // The test goes by how the number is written: 2 passes, 2.0 is a float to the library and does
  // not.
  if (!value.is_number_integer()) Fail(path, "must be a whole number");
  // Large unsigned literals do not fit int64; they are out of every range we use anyway.
  const double asDouble = value.is_number_unsigned() ? static_cast<double>(value.get<uint64_t>())
                                                     : static_cast<double>(value.get<int64_t>());
  // The range comes before the int limits so that the message names the field's own rule where it
  // has one.
  range.Check(asDouble, path);
  if (asDouble < std::numeric_limits<int>::min() || asDouble > std::numeric_limits<int>::max()) {
    Fail(path, "is too large");
  }
  out = static_cast<int>(value.get<int64_t>());
}

void ReadValue(const Json& value, const std::string& path, float& out, const Range& range) {
  if (!value.is_number()) Fail(path, "must be a number");
  // The rules apply to the rounded float that gets stored: 0.99999999 becomes 1 and fails a range
  // open at 1.
  const auto asFloat = static_cast<float>(value.get<double>());
  if (!std::isfinite(asFloat)) Fail(path, "is too large");
  range.Check(asFloat, path);
  out = asFloat;
}

// The range is unused; it is there so that Required can call every overload alike.
void ReadValue(const Json& value, const std::string& path, bool& out, const Range&) {
  if (!value.is_boolean()) Fail(path, "must be true or false");
  out = value.get<bool>();
}

void ReadValue(const Json& value, const std::string& path, std::string& out, const Range&) {
  if (!value.is_string()) Fail(path, "must be a string");
  // out is overwritten before the empty check, so it does not keep its old value when that fails.
  out = value.get<std::string>();
  if (out.empty()) Fail(path, "must not be empty");
}

namespace {

// An array of exactly `count` numbers, each checked against `range`.
template <size_t count>
void ReadNumbers(const Json& value, const std::string& path, const char* shape, float (&out)[count],
                 const Range& range) {
  if (!value.is_array() || value.size() != count) Fail(path, std::string("must be ") + shape);
  for (size_t i = 0; i < count; ++i) ReadValue(value[i], IndexPath(path, i), out[i], range);
}

}  // namespace

void ReadValue(const Json& value, const std::string& path, Vec2& out, const Range& range) {
  float xy[2];
  ReadNumbers(value, path, "[x, y]", xy, range);
  // Assigned only once both numbers have passed, so a failure leaves out untouched.
  out = {xy[0], xy[1]};
}

void ReadValue(const Json& value, const std::string& path, Vec3& out, const Range& range) {
  float xyz[3];
  ReadNumbers(value, path, "[x, y, z]", xyz, range);
  out = {xyz[0], xyz[1], xyz[2]};
}

void ReadValue(const Json& value, const std::string& path, Color& out, const Range&) {
  float rgba[4];
  // The caller's range is ignored, and alpha cannot be left out.
  ReadNumbers(value, path, "[r, g, b, a]", rgba, Between(0, 1));
  out = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

void RequireArray(const Json& value, const std::string& path) {
  if (!value.is_array()) Fail(path, "must be an array");
}

void RequireAtMost(const Json& value, const std::string& path, size_t max) {
  // A value that is no array passes here; the reader that runs next reports the wrong type.
  if (value.is_array() && value.size() > max) {
    Fail(path, "must hold at most " + std::to_string(max) + " entries, not " + std::to_string(value.size()));
  }
}

void RequireObject(const Json& value, const std::string& path) {
  if (!value.is_object()) Fail(path, "must be an object");
}

void ReadChoice(const Json& value, const std::string& path, const std::vector<std::string_view>& names,
                int& out) {
  // A value of another type skips the search and gets the same list of choices as an unknown name.
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    for (size_t i = 0; i < names.size(); ++i) {
      if (names[i] == text) {
        out = static_cast<int>(i);
        return;
      }
    }
  }
  std::string list;
  for (size_t i = 0; i < names.size(); ++i) {
    // Three names give "a", "b" or "c"; two give "a" or "b".
    list += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
    list += '"' + std::string(names[i]) + '"';
  }
  Fail(path, "must be " + list);
}

}  // namespace holdline
