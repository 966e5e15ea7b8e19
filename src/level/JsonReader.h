// Checked reading of our JSON data files (the level, the services file, the replay).
//
// A file is read up to its size limit and parsed once (see JsonParser.h: a key given twice and
// nesting past any file's need are refused), then each JSON object is read through a table of its
// keys: one line per field naming the key, the destination member, whether it is required and the
// rule its value obeys. The table also refuses every key it does not list, so a typo is never
// silently ignored.
//
// The first problem found ends the reading: it is thrown as a JsonError carrying the JSON path
// ("waves[19].enemies") and the problem. Only the loaders' entry points catch it; nothing leaves
// them as an exception.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/JsonParser.h"
#include "level/Loaded.h"
#include "platform/Math.h"

namespace holdline {

// Keeps the file's key order, so problems are found in the order a reader sees them.
using Json = nlohmann::ordered_json;

// One problem in a data file: where (a JSON path, or "line L, column C" for bad JSON) and what.
struct JsonError {
  std::string path;
  std::string problem;
};

// Throws JsonError{path, problem}.
[[noreturn]] void Fail(std::string path, std::string problem);

// Parses text; throws JsonError for bad JSON (path "line L, column C"), for a key that occurs
// twice in one object (path of the second one) and for nesting too deep (path of the first
// container past the limit).
Json ParseJson(std::string_view text);

// Reads a whole file of at most `maxBytes`; throws JsonError{"", "cannot be read: <reason>"} when
// it cannot, and {"", "larger than <maxBytes> bytes: not read"} as soon as more arrives, so an
// endless source (a device, a pipe) is refused too.
std::string ReadTextFile(const std::string& path, size_t maxBytes);

// "<file>: <path>: <problem>", or "<file>: <problem>" when the path is empty.
std::string FormatError(std::string_view fileName, const JsonError& error);

// Parses `text` and turns it into a T with `read(json)`; a problem anywhere becomes the result's
// error, formatted for `fileName`. Nothing leaves it as an exception.
template <class T, class Read>
Loaded<T> LoadJson(std::string_view fileName, std::string_view text, Read&& read) noexcept {
  Loaded<T> result;
  try {
    result.value = read(ParseJson(text));
  } catch (const JsonError& problem) {
    result.error = FormatError(fileName, problem);
  } catch (const std::exception& problem) {
    // Only running out of memory gets here: every value is checked before it is used.
    result.error = FormatError(fileName, {"", std::string("cannot be loaded: ") + problem.what()});
  }
  return result;
}

// LoadJson on the text of the file at `path` (at most `maxBytes`), which also names it in the error.
template <class T, class Read>
Loaded<T> LoadJsonFile(const std::string& path, size_t maxBytes, Read&& read) noexcept {
  try {
    return LoadJson<T>(path, ReadTextFile(path, maxBytes), std::forward<Read>(read));
  } catch (const JsonError& problem) {
    return {std::nullopt, FormatError(path, problem)};
  } catch (const std::exception& problem) {
    return {std::nullopt, FormatError(path, {"", std::string("cannot be read: ") + problem.what()})};
  }
}

// A rule for numbers (and, element by element, for arrays of numbers): an interval whose ends
// may each be open, closed or absent.
struct Range {
  double min = -std::numeric_limits<double>::infinity();
  double max = std::numeric_limits<double>::infinity();
  bool minOpen = false;
  bool maxOpen = false;

  // Throws JsonError{path, "must be ..."} when value lies outside.
  void Check(double value, const std::string& path) const;
};
inline constexpr Range kAnyNumber{};
// [min, inf)
constexpr Range AtLeast(double min) {
  return {min};
}
// (min, inf)
constexpr Range Above(double min) {
  return {min, std::numeric_limits<double>::infinity(), true};
}
// [min, max]
constexpr Range Between(double min, double max) {
  return {min, max};
}
// [min, max)
constexpr Range FromBelow(double min, double max) {
  return {min, max, false, true};
}

// Readers for the value types of our files. Each throws JsonError with a "must be ..." problem
// when the JSON value has the wrong type or shape. Numbers are checked against `range`.
void ReadValue(const Json& value, const std::string& path, int& out, const Range& range = kAnyNumber);
void ReadValue(const Json& value, const std::string& path, float& out, const Range& range = kAnyNumber);
void ReadValue(const Json& value, const std::string& path, bool& out, const Range& range = kAnyNumber);
// Strings are never empty: an empty name or identifier is always a mistake in our files.
void ReadValue(const Json& value, const std::string& path, std::string& out, const Range& range = kAnyNumber);
// [x, y]
void ReadValue(const Json& value, const std::string& path, Vec2& out, const Range& range = kAnyNumber);
// [x, y, z]
void ReadValue(const Json& value, const std::string& path, Vec3& out, const Range& range = kAnyNumber);
// [r, g, b, a], each from 0 to 1.
void ReadValue(const Json& value, const std::string& path, Color& out, const Range& range = kAnyNumber);
// Throws JsonError{path, "must be an array"} unless value is one.
void RequireArray(const Json& value, const std::string& path);
// Throws JsonError{path, "must hold at most <max> entries ..."} for an array longer than `max`.
void RequireAtMost(const Json& value, const std::string& path, size_t max);

template <class T>
void ReadValue(const Json& value, const std::string& path, std::vector<T>& out,
               const Range& range = kAnyNumber) {
  RequireArray(value, path);
  out.assign(value.size(), T{});
  for (size_t i = 0; i < value.size(); ++i) ReadValue(value[i], IndexPath(path, i), out[i], range);
}

template <class T>
void ReadValue(const Json& value, const std::string& path, std::optional<T>& out,
               const Range& range = kAnyNumber) {
  out.emplace();
  ReadValue(value, path, *out, range);
}

// A string that must be one of `names`; out becomes the index of the match.
void ReadChoice(const Json& value, const std::string& path, const std::vector<std::string_view>& names,
                int& out);

// One key of a JSON object and how it is read into the struct S.
template <class S>
struct Field {
  std::string_view key;
  bool required = true;
  std::function<void(const Json&, const std::string&, S&)> read;
  // When set and false for the fields read so far, the key must be absent; `unused` says why.
  std::function<bool(const S&)> applies;
  std::string_view unused;

  // Restricts the key to the objects for which `when` holds (a mode's own fields).
  Field OnlyIf(std::function<bool(const S&)> when, std::string_view whyNot) && {
    applies = std::move(when);
    unused = whyNot;
    return std::move(*this);
  }

  // Refuses an array of more than `max` entries before any entry is read.
  Field AtMost(size_t max) && {
    read = [max, inner = std::move(read)](const Json& value, const std::string& path, S& out) {
      RequireAtMost(value, path, max);
      inner(value, path, out);
    };
    return std::move(*this);
  }
};

// A key that must be present.
template <class S, class T>
Field<S> Required(std::string_view key, T S::*member, Range range = kAnyNumber) {
  Field<S> field;
  field.key = key;
  field.read = [member, range](const Json& v, const std::string& p, S& s) {
    ReadValue(v, p, s.*member, range);
  };
  return field;
}

// A key that may be absent; the member then keeps its default.
template <class S, class T>
Field<S> Optional(std::string_view key, T S::*member, Range range = kAnyNumber) {
  Field<S> field = Required(key, member, range);
  field.required = false;
  return field;
}

// Throws JsonError{path, "must be an object"} unless value is one.
void RequireObject(const Json& value, const std::string& path);

// Reads the object `value` into out through `fields`, in table order: an unlisted key, a missing
// required key, a key its object's mode does not use, and every bad value are refused.
template <class S>
void ReadObject(const Json& value, const std::string& path, const std::vector<Field<S>>& fields, S& out) {
  RequireObject(value, path);
  for (auto it = value.begin(); it != value.end(); ++it) {
    bool known = false;
    for (const Field<S>& field : fields) known = known || field.key == it.key();
    if (!known) Fail(ChildPath(path, it.key()), "unknown key");
  }
  for (const Field<S>& field : fields) {
    const auto found = value.find(field.key);
    const bool applies = !field.applies || field.applies(out);
    const std::string fieldPath = ChildPath(path, field.key);
    if (found == value.end()) {
      if (field.required && applies) Fail(fieldPath, "is missing");
      continue;
    }
    if (!applies) Fail(fieldPath, std::string(field.unused));
    field.read(*found, fieldPath, out);
  }
}

}  // namespace holdline
