// A replay: everything one process's game depended on, from its start-up, and what it came to.
// The game is a pure function of its level, its build, its start-up and its inputs at frame
// numbers, so this is enough to play it again exactly.
//
// The file is JSON lines (UTF-8, one object a line):
//   1. the header: {"format":"holdline-replay","formatVersion":2,"version":…,"build":…,
//      "level":…,"levelHash":…,"seed":…,"platform":"desktop"|"android","screen":[w,h],
//      "front":"script"|"window","continueOffered":bool,"settings":{key: int, …}}
//   2. one line per frame that had input, frames rising: {"frame":F, then any of "pointer":[x,y],
//      "down":true, "up":true, "back":true, "pause":bool, "speed":N}
//   3. the end line: {"end":{"frames":N,"inputs":K,"inputsHash":…,"score":…,"lives":…,"wave":…,
//      "stateHash":…,"hash":…}}, where `hash` covers the header, every input line and the end
//      line's other fields, so an edited seed, result or frame count reads as damage.
// Version 1 files, whose end line has no `hash`, are read too: they are what the previous builds
// saved, and the checks a re-simulation makes of its frame count hold for them all the same.
// Reading checks every field and names the line and the field of a problem; it never throws.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "level/Loaded.h"
#include "platform/Input.h"

namespace holdline {

// What the front built around the game, which a re-simulation must build the same way: the window
// adds controls of its own to the scene.
enum class ReplayFront { kScript, kWindow };

struct ReplayHeader {
  // The version written; every earlier one is read too.
  static constexpr int kFormatVersion = 2;

  std::string version;  // the build that played it (see BuildIdentity)
  std::string build;
  std::string level;      // the level's file name as given; "default.json" for the built-in one
  std::string levelHash;  // LevelHash of its text
  uint64_t seed = 1;
  PlatformKind platform = PlatformKind::kDesktop;
  Vec2 screen{540.0f, 960.0f};  // the logical screen size
  ReplayFront front = ReplayFront::kScript;
  bool continueOffered = false;         // the main menu offered Continue at start-up
  std::map<std::string, int> settings;  // the settings store at start-up

  bool operator==(const ReplayHeader&) const = default;
};

// One frame's input as it reached the game, and a fast-forward change made in that frame.
struct ReplayEvent {
  uint64_t frame = 0;  // the scene's frame number, from 1
  FrameInput input;    // its pointer is set whenever the pointer is down, goes down or goes up
  int speed = 0;       // the fast-forward speed chosen in this frame; 0: none chosen

  bool HasInput() const;
  bool operator==(const ReplayEvent& other) const;
};

// What a game came to at the end of its replay.
struct ReplayResult {
  uint64_t frames = 0;  // frames run since start-up
  int score = 0;
  int lives = 0;
  int wave = 0;
  std::string stateHash;  // StateHash of the scene after the last frame

  bool operator==(const ReplayResult&) const = default;
};

struct Replay {
  ReplayHeader header;
  std::vector<ReplayEvent> events;  // frames rising, at most one input per frame
  ReplayResult result;
};

// The fastest fast-forward a replay may hold.
inline constexpr int kMaxReplaySpeed = 9;

// The hash a header's levelHash holds for a level's JSON text (key order and spacing do not count).
// Empty for text that is not JSON.
std::string LevelHash(std::string_view levelJson);

// The line of a header or an event, without its line break.
std::string HeaderLine(const ReplayHeader& header);
std::string EventLine(const ReplayEvent& event);
// The whole file's text.
std::string ReplayText(const Replay& replay);

// Reads a header line; `where` names it in the error ("replay.jsonl: line 1").
Loaded<ReplayHeader> ParseHeaderLine(std::string_view line, std::string_view where);
// Reads an event line.
Loaded<ReplayEvent> ParseEventLine(std::string_view line, std::string_view where);
// Reads a whole file's text: the header, the events in order and the end line, whose input count
// and hashes must match the lines above it and whose frame count must reach the last input.
// `fileName` names it in the error.
Loaded<Replay> ParseReplay(std::string_view text, std::string_view fileName);
// Reads the file at `path`; an unreadable file (or a path holding a NUL byte) is an error naming
// the path.
Loaded<Replay> ReadReplayFile(const std::string& path);
// Writes the file (replacing one that is there), all of it or nothing (see WriteFileAtomically);
// false with `error` set when it cannot (a path holding a NUL byte is refused before anything is
// written).
bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error);

}  // namespace holdline
