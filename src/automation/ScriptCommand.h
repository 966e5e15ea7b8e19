// One line of the automation protocol (`holdline script`), parsed and checked.
//
// A line is one JSON object with a string "cmd" and the fields that command takes, nothing else:
// an unknown or repeated key, a missing field, a value of the wrong type or out of its range is
// refused with a message naming the field, so a typo never passes as a default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "level/InputLimits.h"
#include "platform/Math.h"

namespace holdline {

struct ScriptCommand {
  enum class Kind {
    kAdvance,
    kFrames,
    kPress,
    kTap,
    kDrag,
    kKey,
    kApp,
    kState,
    kLog,
    kPath,
    kQuit,
    kScreenshot,
    kSaveReplay
  };

  // The longest run one command may ask for: an hour of frames, so a typo cannot hang the runner.
  static constexpr double kMaxSeconds = 3600.0;
  static constexpr int64_t kMaxFrames = 3600 * 60;
  // World coordinates beyond this are refused (the map is a few dozen units across).
  static constexpr double kMaxCoordinate = 1e6;
  // Longer lines are refused without being parsed.
  static constexpr size_t kMaxLineLength = kMaxProtocolLineBytes;

  Kind kind = Kind::kState;
  double seconds = 0.0;  // advance, drag
  int64_t count = 0;     // frames
  float scale = 1.0f;    // screenshot: times the logical screen's size
  std::string control;   // press
  Vec2 point;            // tap
  Vec2 from;             // drag, path
  Vec2 to;               // drag, path
  bool paused = false;   // app
  std::string file;      // screenshot, save-replay
};

struct ScriptCommandResult {
  std::optional<ScriptCommand> command;  // set exactly when the line is good
  std::string error;                     // otherwise what is wrong, for the error reply

  explicit operator bool() const { return command.has_value(); }
};

// Parses one input line (without its line break). Never throws, whatever the line holds.
ScriptCommandResult ParseScriptCommand(std::string_view line);

}  // namespace holdline
