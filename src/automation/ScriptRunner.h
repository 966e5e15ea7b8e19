// The automation protocol's runner (`holdline script`): one JSON command per input line, one JSON
// reply per line, in order. Time moves only when a command runs frames, in whole frames of 1/60 s
// of unscaled time, and every pointer and key goes through the scene's real input path.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "automation/ScriptCommand.h"
#include "automation/Snapshot.h"
#include "pathfinding/PathFinder.h"
#include "platform/Scene.h"
#include "view/ScreenshotWriter.h"

namespace holdline {

class ScriptRunner {
 public:
  // Both must outlive the runner; `snapshot` reads the game built into `scene`.
  ScriptRunner(Scene& scene, Snapshot& snapshot);

  // Answers every line of `in` on `out` (one compact JSON object a line, flushed) until the input
  // ends, a `quit` or the game asks to quit; a line longer than ScriptCommand::kMaxLineLength is
  // refused whole. Returns the exit status: 0, or kExitOutputLost as soon as a reply cannot be
  // written (no further line is read then).
  int Run(std::istream& in, std::ostream& out);

  // Answers one line (without its line break): {"ok": true, ...} or {"ok": false, "error": ...}.
  // Never throws: an unexpected failure is an error reply too.
  nlohmann::ordered_json Reply(std::string_view line);

  // True once a `quit` was answered or the game asked to quit: no further line is read.
  bool Ended() const { return ended_; }

  // What `save-replay` runs: writes the session's replay to the file, or returns false with
  // `error` set. Without it the command is refused.
  std::function<bool(const std::string& file, std::string& error)> saveReplay;
  // Called after every line is answered, before the next one is read, with the reply, which it
  // may add to.
  std::function<void(nlohmann::ordered_json& reply)> afterCommand;

 private:
  using Json = nlohmann::ordered_json;

  Json Execute(const ScriptCommand& command);
  Json Advance(int64_t frames);
  Json Press(const std::string& control);
  Json Tap(Vec2 world);
  Json Drag(Vec2 from, Vec2 to, double seconds);
  Json OneFrame(const FrameInput& input);
  Json Path(Vec2 from, Vec2 to);
  Json TakeScreenshot(const std::string& file, float scale);
  // Runs one frame; false (and nothing run) once the game has asked to quit.
  bool Frame(const FrameInput& input);
  // Whether a finger can touch this screen point (edges included).
  bool OnScreen(Vec2 screen) const;
  // {"ok": true, "time": scaled game time}.
  Json Ok() const;

  Scene& scene_;
  Snapshot& snapshot_;
  PathFinder pathFinder_;
  std::unique_ptr<ScreenshotWriter> screenshots_;  // made at the first screenshot
  bool ended_ = false;
};

}  // namespace holdline
