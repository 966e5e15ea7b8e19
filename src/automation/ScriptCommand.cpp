/*
 * Turns one line of script text into a ScriptCommand, or into a message saying what is wrong with
 * it. Parse checks the length, the JSON, the command name and the field names in that order, and
 * then lets FieldReader convert the values. The table kCommands decides which fields a command
 * takes, and FieldReader decides what a field of a given name may hold, whichever command it
 * belongs to. Helpers report a problem as a non-empty string, and the first one ends the parse
 * with no command.
 */
#include "automation/ScriptCommand.h"

#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "level/JsonParser.h"
#include "platform/Format.h"

namespace holdline {
namespace {

using Json = nlohmann::json;
using Kind = ScriptCommand::Kind;

// One row of the command table. A command with more than three fields needs a longer array here.
struct CommandSpec {
  std::string_view name;
  Kind kind;
  std::array<std::string_view, 3> fields;  // empty names pad the list; "?name" may be left out
};

// A new field name also needs a branch in FieldReader::Read, or the command fails when that field
// is read. The array size must match the rows: a spare one would have an empty name, which an
// empty "cmd" would match.
constexpr std::array<CommandSpec, 13> kCommands{{
    {"advance", Kind::kAdvance, {"seconds"}},
    {"frames", Kind::kFrames, {"count"}},
    {"press", Kind::kPress, {"control"}},
    {"tap", Kind::kTap, {"x", "y"}},
    {"drag", Kind::kDrag, {"from", "to", "seconds"}},
    {"key", Kind::kKey, {"key"}},
    {"app", Kind::kApp, {"paused"}},
    {"state", Kind::kState, {}},
    {"log", Kind::kLog, {}},
    {"path", Kind::kPath, {"from", "to"}},
    {"quit", Kind::kQuit, {}},
    {"screenshot", Kind::kScreenshot, {"file", "?scale"}},
    {"save-replay", Kind::kSaveReplay, {"file"}},
}};

// The JSON type's name as a reader of the protocol would say it.
std::string TypeName(const Json& value) {
  if (value.is_number()) return "a number";
  if (value.is_boolean()) return "a boolean";
  if (value.is_string()) return "a string";
  if (value.is_array()) return "an array";
  if (value.is_object()) return "an object";
  return "null";
}

// Reads one field into the command; returns the problem, or an empty string.
class FieldReader {
 public:
  // Holds references to both arguments, so the parsed object and the command must outlive the
  // reader.
  FieldReader(const Json& object, ScriptCommand& command) : object_(object), command_(command) {}

  std::string Read(std::string_view name) {
    // at throws on a missing key, so Parse makes sure the field is present before it calls Read.
    const Json& value = object_.at(std::string(name));
    if (name == "seconds") return Seconds(value);
    if (name == "count") return Count(value);
    if (name == "control") return Text(name, value, command_.control);
    if (name == "file") return Text(name, value, command_.file);
    if (name == "x") return Coordinate(name, value, command_.point.x);
    if (name == "y") return Coordinate(name, value, command_.point.y);
    if (name == "from") return Point(name, value, command_.from);
    if (name == "to") return Point(name, value, command_.to);
    if (name == "key") return Key(value);
    if (name == "paused") return Paused(value);
    if (name == "scale") return Scale(value);
    return std::string(name) + ": not a field of any command";
  }

 private:
  std::string Seconds(const Json& value) {
    const std::string want =
        "seconds: want a number from 0 to " + std::to_string(static_cast<int>(ScriptCommand::kMaxSeconds));
    if (!value.is_number()) return want + ", got " + TypeName(value);
    const double s = value.get<double>();
    // Both ends of the range are allowed, so 0 seconds is a valid wait.
    if (!std::isfinite(s) || s < 0.0 || s > ScriptCommand::kMaxSeconds) return want + ", got " + value.dump();
    command_.seconds = s;
    return {};
  }

  std::string Count(const Json& value) {
    const std::string want =
        "count: want a whole number from 0 to " + std::to_string(ScriptCommand::kMaxFrames);
    // The JSON type decides, not the value: 2 passes, while 2.0 is stored as a floating-point
    // number and is refused. A wrong number is echoed as written, anything else by its type.
    if (!value.is_number_integer())
      return want + ", got " + (value.is_number() ? value.dump() : TypeName(value));
    // An unsigned value too large for int64 is out of range either way.
    if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(ScriptCommand::kMaxFrames))
      return want + ", got " + value.dump();
    // Cannot wrap here, because larger unsigned values have been turned away: 18446744073709551615
    // would otherwise have become -1.
    const int64_t n = value.get<int64_t>();
    if (n < 0 || n > ScriptCommand::kMaxFrames) return want + ", got " + value.dump();
    command_.count = n;
    return {};
  }

  static std::string Text(std::string_view name, const Json& value, std::string& out) {
    // The type test must come first, since get_ref throws when the value is not a string.
    if (!value.is_string() || value.get_ref<const std::string&>().empty())
      return std::string(name) + ": want a non-empty string, got " +
             (value.is_string() ? "\"\"" : TypeName(value));
    out = value.get<std::string>();
    return {};
  }

  // The limit is checked on the double, before the narrowing, so the cast to float cannot
  // overflow. The name is used just for the message and may be an element such as "from[0]".
  static std::string Coordinate(std::string_view name, const Json& value, float& out) {
    const std::string want =
        std::string(name) + ": want a world coordinate (a number of at most 1e6 in size)";
    if (!value.is_number()) return want + ", got " + TypeName(value);
    const double v = value.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > ScriptCommand::kMaxCoordinate)
      return want + ", got " + value.dump();
    out = static_cast<float>(v);
    return {};
  }

  static std::string Point(std::string_view name, const Json& value, Vec2& out) {
    if (!value.is_array() || value.size() != 2)
      return std::string(name) + ": want [x, y], got " +
             (value.is_array() ? "an array of " + std::to_string(value.size()) : TypeName(value));
    // The index goes into the name, so a bad second element of "to" is reported as "to[1]". x may
    // already be written by then, which does no harm because Parse returns no command after a
    // problem.
    if (std::string p = Coordinate(std::string(name) + "[0]", value[0], out.x); !p.empty()) return p;
    return Coordinate(std::string(name) + "[1]", value[1], out.y);
  }

  // Stores nothing in the command: with a single key allowed, the command's kind says it all.
  static std::string Key(const Json& value) {
    if (!value.is_string() || value.get_ref<const std::string&>() != "back")
      return "key: want \"back\" (the only key there is), got " +
             (value.is_string() ? Quoted(value.get_ref<const std::string&>()) : TypeName(value));
    return {};
  }

  std::string Scale(const Json& value) {
    const std::string want = "scale: want a number from 0.1 to 4";
    if (!value.is_number()) return want + ", got " + TypeName(value);
    const double s = value.get<double>();
    // Compared as a double, so a typed 0.1 equals the lower bound and passes.
    if (!std::isfinite(s) || s < 0.1 || s > 4.0) return want + ", got " + value.dump();
    command_.scale = static_cast<float>(s);
    return {};
  }
  std::string Paused(const Json& value) {
    // Takes a real JSON boolean; 0 and 1 are refused.
    if (!value.is_boolean()) return "paused: want true or false, got " + TypeName(value);
    command_.paused = value.get<bool>();
    return {};
  }

  const Json& object_;
  ScriptCommand& command_;
};

// Parses the line as JSON, refusing a key repeated in one object and nesting past any command's
// need. Returns the problem, or an empty string.
std::string ParseJson(std::string_view line, Json& out) {
  const std::optional<JsonParseError> error = ParseJsonText(line, out);
  if (!error) return {};
  switch (error->kind) {
    case JsonParseError::Kind::kDuplicateKey:
      return "field " + Quoted(error->key) + " given twice";
    case JsonParseError::Kind::kTooDeep:
      return error->path + ": nested deeper than " + std::to_string(kMaxJsonDepth) + " arrays and objects";
    case JsonParseError::Kind::kSyntax:
      // Leaves the switch for the general message after it.
      break;
  }
  return "not JSON: " + Excerpt(error->message);
}

ScriptCommandResult Parse(std::string_view line) {
  // Checked before parsing, so an overlong line costs no parsing work.
  if (line.size() > ScriptCommand::kMaxLineLength)
    return {std::nullopt,
            "line too long: at most " + std::to_string(ScriptCommand::kMaxLineLength) + " bytes"};
  Json object;
  if (std::string problem = ParseJson(line, object); !problem.empty()) return {std::nullopt, problem};
  if (!object.is_object()) return {std::nullopt, "want one JSON object, got " + TypeName(object)};
  const auto cmd = object.find("cmd");
  if (cmd == object.end()) return {std::nullopt, "missing field \"cmd\""};
  if (!cmd->is_string()) return {std::nullopt, "cmd: want a string, got " + TypeName(*cmd)};
  // Refers into the parsed object, which lives until Parse returns.
  const std::string& name = cmd->get_ref<const std::string&>();
  const CommandSpec* setup = nullptr;
  for (const CommandSpec& s : kCommands)
    if (s.name == name) setup = &s;
  if (!setup) return {std::nullopt, "unknown command " + Quoted(name)};

  ScriptCommand command;
  command.kind = setup->kind;
  // "cmd" belongs to all commands, and a field marked optional is matched without its mark: the
  // key "scale" fits "?scale".
  auto takes = [&](std::string_view key) {
    if (key == "cmd") return true;
    for (std::string_view f : setup->fields)
      if (!f.empty() && (f == key || (f.front() == '?' && f.substr(1) == key))) return true;
    return false;
  };
  // Runs before any value is read, so a misspelt optional field such as "scal" is reported instead
  // of being silently left out.
  for (const auto& [key, value] : object.items())
    if (!takes(key)) return {std::nullopt, "unknown field " + Quoted(key) + " for " + name};
  FieldReader reader(object, command);
  // Follows the table's order, not the line's. For {"cmd":"screenshot","file":"a.png"} it reads
  // "file", skips the absent "?scale" and passes over the empty third name.
  for (std::string_view f : setup->fields) {
    if (f.empty()) continue;
    if (f.front() == '?') {
      // f is a copy of the view, so the table keeps its question mark.
      f.remove_prefix(1);
      // An absent optional field leaves the command's own default in place.
      if (!object.contains(std::string(f))) continue;
    } else if (!object.contains(std::string(f)))
      return {std::nullopt, "missing field \"" + std::string(f) + "\" for " + name};
    if (std::string problem = reader.Read(f); !problem.empty()) return {std::nullopt, problem};
  }
  return {command, {}};
}

}  // namespace

// The entry point for callers: a standard exception thrown while parsing comes back as an ordinary
// error message, so one bad line need not end the run.
ScriptCommandResult ParseScriptCommand(std::string_view line) {
  try {
    return Parse(line);
  } catch (const std::exception& e) {
    // Only running out of memory gets here: every value is checked before it is read.
    return {std::nullopt, std::string("cannot read the line: ") + e.what()};
  }
}

}  // namespace holdline
