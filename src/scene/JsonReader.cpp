/*
 * Turns JSON text into range-checked values and reports a refusal by throwing a JsonError, which
 * pairs the path of the offending element with the problem. ReadTextFile supplies the text, and
 * ParseJson parses it while a DuplicateKeyFinder follows the parser's events. The ReadValue
 * overloads then take one element each, with the path its caller built through ChildPath and
 * IndexPath, so a message can point at the exact spot. FormatError finally joins file name, path
 * and problem into one line.
 */
#include "scene/JsonReader.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/FilePath.h"
#include "platform/Format.h"

namespace holdline {

namespace {

// Range ends as a reader writes them: 1000000 rather than 1e+06.
std::string FormatNumber(double value) {
  // The 1e15 limit keeps the cast inside long long's range; infinities fail it and go to the
  // stream.
  if (value == std::floor(value) && std::fabs(value) < 1e15)
    return std::to_string(static_cast<long long>(value));
  // A stream drops trailing zeros: 0.5 reads "0.5", where std::to_string would give "0.500000".
  std::ostringstream out;
  out << value;
  return out.str();
}

// Parser messages quote the input; keep what we print to plain visible characters.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    out += byte >= 0x20 && byte < 0x7f ? c : '?';
  }
  return out;
}

// Follows the parser's events to know the JSON path of every key, so a key that occurs twice in
// one object can be named. Nesting deeper than any of our files needs is refused here as well.
class DuplicateKeyFinder {
 public:
  // The result tells the parser whether to keep the element. It is true even after a problem, so
  // parsing runs on and ParseJson throws the recorded error afterwards.
  bool operator()(int /*depth*/, Json::parse_event_t event, Json& parsed) {
    using Event = Json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        Open(event == Event::array_start);
        break;
      case Event::object_end:
      case Event::array_end:
        // Ends of refused containers are used up first, so a pop always matches the frame that its
        // own start pushed.
        if (excess_ > 0) {
          --excess_;
        } else if (!frames_.empty()) {
          frames_.pop_back();
        }
        break;
      case Event::key:
        if (excess_ == 0 && !frames_.empty()) {
          Frame& frame = frames_.back();
          frame.key = parsed.get<std::string>();
          if (!frame.keys.insert(frame.key).second) Record(ChildPath(frame.path, frame.key), "duplicate key");
        }
        break;
      case Event::value:
        // A plain value only needs counting; paths are made for keys and containers.
        if (excess_ == 0 && !frames_.empty() && frames_.back().array) ++frames_.back().count;
        break;
    }
    return true;
  }

  const std::optional<JsonError>& error() const { return error_; }

 private:
  static constexpr size_t kMaxDepth = 64;

  struct Frame {
    bool array = false;
    // Elements begun so far, thus the index of the next one; used for arrays only.
    size_t count = 0;
    std::string path;
    // The latest key read, which names the value that follows it; used for objects only.
    std::string key;
    std::set<std::string> keys;
  };

  // The 65th nested container is refused and gets no frame. Until it closes, excess_ counts it and
  // whatever opens inside it, and keys and values there are ignored.
  void Open(bool array) {
    if (excess_ > 0 || frames_.size() >= kMaxDepth) {
      if (excess_ == 0) Record(ElementPath(), "is nested too deeply");
      ++excess_;
      return;
    }
    std::string path = ElementPath();
    frames_.push_back(Frame{array, 0, std::move(path), {}, {}});
  }

  // The path of the element that starts now; counts it when its parent is an array.
  std::string ElementPath() {
    if (frames_.empty()) return {};
    Frame& parent = frames_.back();
    // In an array at "a", a plain 7 raises the count to 1, so an object after it gets the path
    // "a[1]" and leaves the count at 2.
    return parent.array ? IndexPath(parent.path, parent.count++) : ChildPath(parent.path, parent.key);
  }

  void Record(std::string path, std::string problem) {
    // Only the first problem is kept; later ones are dropped.
    if (!error_) error_ = JsonError{std::move(path), std::move(problem)};
  }

  std::vector<Frame> frames_;
  size_t excess_ = 0;
  std::optional<JsonError> error_;
};

}  // namespace

// Never returns, so the checks below need no return or else after calling it.
void Fail(std::string path, std::string problem) {
  throw JsonError{std::move(path), std::move(problem)};
}

std::string ChildPath(std::string_view parent, std::string_view key) {
  // A key of the root object stands alone, without a leading dot.
  if (parent.empty()) return Excerpt(key);
  std::string path(parent);
  path += '.';
  path += Excerpt(key);
  return path;
}

std::string IndexPath(std::string_view parent, size_t index) {
  return std::string(parent) + "[" + std::to_string(index) + "]";
}

Json ParseJson(std::string_view text) {
  DuplicateKeyFinder finder;
  Json result;
  try {
    // The parser takes its callback as a copyable function object; std::ref makes it fill this
    // finder rather than a copy whose error would be lost.
    result = Json::parse(text.begin(), text.end(), std::ref(finder));
  } catch (const Json::exception& e) {
    // The library's message reads "[json.exception.parse_error.101] parse error at line 1,
    // column 2: <what>"; keep the location as the path and the rest as the problem.
    std::string message = Printable(e.what());
    const size_t tag = message.find("] ");
    if (tag != std::string::npos) message.erase(0, tag + 2);
    const std::string_view at = "parse error at ";
    const size_t location = message.find(at);
    const size_t colon = message.find(": ", location == std::string::npos ? 0 : location);
    if (location != std::string::npos && colon != std::string::npos) {
      // The library quotes the token it stopped at, however long.
      Fail(message.substr(location + at.size(), colon - location - at.size()),
           "not valid JSON: " + Excerpt(message.substr(colon + 2)));
    }
    // Errors without a location, such as a number too big for a double, end up here with an empty
    // path.
    Fail("", "not valid JSON: " + Excerpt(message));
  }
  // Reached only when the syntax is valid, so a syntax error takes precedence over a duplicate key
  // found before it.
  if (finder.error()) throw *finder.error();
  return result;
}

std::string ReadTextFile(const std::string& path) {
  if (std::string problem = FilePathProblem(path); !problem.empty()) Fail("", "cannot be read: " + problem);
  std::error_code ignored;
  // Opening a folder as a stream succeeds on some platforms, hence the test beforehand. A missing
  // path is no folder and fails at the open below.
  if (std::filesystem::is_directory(path, ignored)) Fail("", "cannot be read: it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("", std::string("cannot be read: ") + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) Fail("", "cannot be read");
  return text.str();
}

// Gives, for example, "a.json: b[2].c: must be a string"; without a path the middle part is left
// out.
std::string FormatError(std::string_view fileName, const JsonError& error) {
  std::string message = Excerpt(fileName);
  message += ": ";
  if (!error.path.empty()) message += error.path + ": ";
  return message + error.problem;
}

// NaN fails both comparisons and is refused. An infinite end counts as no limit and is left out of
// the message: above 0 up to 1 reads "above 0 and at most 1", above 0 alone "above 0".
void Range::Check(double value, const std::string& path) const {
  const bool aboveMin = minOpen ? value > min : value >= min;
  const bool belowMax = maxOpen ? value < max : value <= max;
  if (aboveMin && belowMax) return;
  const bool hasMin = std::isfinite(min);
  const bool hasMax = std::isfinite(max);
  std::string rule;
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
  // Goes by how the number is written: 2.0 is a floating-point value to the parser and is refused.
  if (!value.is_number_integer()) Fail(path, "must be a whole number");
  // Large unsigned literals do not fit int64; they are out of every range we use anyway.
  const double asDouble = value.is_number_unsigned() ? static_cast<double>(value.get<uint64_t>())
                                                     : static_cast<double>(value.get<int64_t>());
  range.Check(asDouble, path);
  // Matters when the range itself reaches beyond int; it also makes the cast below lossless.
  if (asDouble < std::numeric_limits<int>::min() || asDouble > std::numeric_limits<int>::max()) {
    Fail(path, "is too large");
  }
  out = static_cast<int>(value.get<int64_t>());
}

void ReadValue(const Json& value, const std::string& path, float& out, const Range& range) {
  if (!value.is_number()) Fail(path, "must be a number");
  const auto asFloat = static_cast<float>(value.get<double>());
  // Tested after narrowing: 1e39 is finite as a double but infinite as a float.
  if (!std::isfinite(asFloat)) Fail(path, "is too large");
  range.Check(asFloat, path);
  out = asFloat;
}

void ReadValue(const Json& value, const std::string& path, bool& out, const Range&) {
  if (!value.is_boolean()) Fail(path, "must be true or false");
  out = value.get<bool>();
}

void ReadValue(const Json& value, const std::string& path, std::string& out, const Range&) {
  if (!value.is_string()) Fail(path, "must be a string");
  out = value.get<std::string>();
  if (out.empty()) Fail(path, "must not be empty");
}

namespace {

// An array of exactly `count` numbers, each checked against `range`.
template <size_t count>
void ReadNumbers(const Json& value, const std::string& path, const char* shape, float (&out)[count],
                 const Range& range) {
  if (!value.is_array() || value.size() != count) Fail(path, std::string("must be ") + shape);
  // A bad element is reported under its own index, such as "a[1]".
  for (size_t i = 0; i < count; ++i) ReadValue(value[i], IndexPath(path, i), out[i], range);
}

}  // namespace

void ReadValue(const Json& value, const std::string& path, Vec2& out, const Range& range) {
  // Read into a local first, so `out` stays untouched if a component is refused.
  float xy[2];
  ReadNumbers(value, path, "[x, y]", xy, range);
  out = {xy[0], xy[1]};
}

void ReadValue(const Json& value, const std::string& path, Vec3& out, const Range& range) {
  float xyz[3];
  ReadNumbers(value, path, "[x, y, z]", xyz, range);
  out = {xyz[0], xyz[1], xyz[2]};
}

void ReadValue(const Json& value, const std::string& path, Color& out, const Range&) {
  float rgba[4];
  // The caller's range is ignored: colour components have a fixed one.
  ReadNumbers(value, path, "[r, g, b, a]", rgba, Between(0, 1));
  out = {rgba[0], rgba[1], rgba[2], rgba[3]};
}

void RequireArray(const Json& value, const std::string& path) {
  if (!value.is_array()) Fail(path, "must be an array");
}

void RequireObject(const Json& value, const std::string& path) {
  if (!value.is_object()) Fail(path, "must be an object");
}

// Stores the position of the match, so the order of `names` decides the number. A value that is no
// string gets the same message as an unknown name.
void ReadChoice(const Json& value, const std::string& path, const std::vector<std::string_view>& names,
                int& out) {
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
    // Three names read "a", "b" or "c"; two read "a" or "b".
    list += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
    list += '"' + std::string(names[i]) + '"';
  }
  Fail(path, "must be " + list);
}

}  // namespace holdline
