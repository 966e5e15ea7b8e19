#include "automation/ScriptRunner.h"

#include <cmath>
#include <exception>

#include "automation/ControlPress.h"
#include "platform/Format.h"
#include "session/ExitStatus.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;

Json Error(std::string message) {
  Json reply;
  reply["ok"] = false;
  reply["error"] = std::move(message);
  return reply;
}

std::string PointText(Vec2 p) {
  return "(" + ShortestFloat(p.x) + ", " + ShortestFloat(p.y) + ")";
}

// One input line: its first bytes, up to the cap, and how long it really was.
struct InputLine {
  std::string text;   // without the line break and a "\r" before it
  size_t length = 0;  // the bytes of the whole line, counted as `text` counts them
};

// Reads one line, keeping at most `limit` bytes of it, so a longer one is known to be too long
// without being held whole. False at the end of input with nothing read.
bool ReadLine(std::istream& in, InputLine& line, size_t limit) {
  line.text.clear();
  line.length = 0;
  auto keep = [&](char c) {
    if (++line.length <= limit) line.text.push_back(c);
  };
  bool any = false;
  bool carriageReturn = false;  // a "\r" just read: part of the line only if more bytes follow
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    any = true;
    if (c == '\n') break;
    if (carriageReturn) keep('\r');
    carriageReturn = c == '\r';
    if (!carriageReturn) keep(static_cast<char>(c));
  }
  return any;
}

}  // namespace

ScriptRunner::ScriptRunner(Scene& scene, Snapshot& snapshot) : scene_(scene), snapshot_(snapshot) {
  pathFinder_.Attach(scene_.physics(), scene_.log());
}

int ScriptRunner::Run(std::istream& in, std::ostream& out) {
  constexpr size_t kMax = ScriptCommand::kMaxLineLength;
  InputLine line;
  while (!ended_ && ReadLine(in, line, kMax)) {
    const Json reply = line.length > kMax ? Error("line too long: " + std::to_string(line.length) +
                                                  " bytes, at most " + std::to_string(kMax))
                                          : Reply(line.text);
    out << reply.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
    out.flush();
    // Nobody reads the replies any more (SIGPIPE ignored, or a full disk): stop rather than play
    // on unseen.
    if (!out) return kExitOutputLost;
  }
  return 0;
}

Json ScriptRunner::Reply(std::string_view line) {
  try {
    const ScriptCommandResult parsed = ParseScriptCommand(line);
    Json reply = parsed ? Execute(*parsed.command) : Error(parsed.error);
    if (scene_.platform().quitRequested) ended_ = true;
    if (afterCommand) afterCommand(reply);
    return reply;
  } catch (const std::exception& e) {
    return Error(std::string("internal error: ") + e.what());
  }
}

Json ScriptRunner::Execute(const ScriptCommand& c) {
  using Kind = ScriptCommand::Kind;
  switch (c.kind) {
    case Kind::kAdvance: {
      // The whole number of frames nearest to seconds * 60, and at least one for any time at all.
      int64_t frames = std::llround(c.seconds * 60.0);
      if (c.seconds > 0.0 && frames < 1) frames = 1;
      return Advance(frames);
    }
    case Kind::kFrames: {
      Json reply = Advance(c.count);
      reply.erase("frames");
      return reply;
    }
    case Kind::kPress:
      return Press(c.control);
    case Kind::kTap:
      return Tap(c.point);
    case Kind::kDrag:
      return Drag(c.from, c.to, c.seconds);
    case Kind::kKey: {
      FrameInput input;
      input.backKey = true;
      return OneFrame(input);
    }
    case Kind::kApp: {
      FrameInput input;
      input.appPaused = c.paused;
      return OneFrame(input);
    }
    case Kind::kState: {
      Json reply = Ok();
      Json snapshot = snapshot_.Take();
      for (auto& [key, value] : snapshot.items()) reply[key] = std::move(value);
      return reply;
    }
    case Kind::kLog: {
      Json reply = Ok();
      reply["lines"] = scene_.log().Take();
      return reply;
    }
    case Kind::kPath:
      return Path(c.from, c.to);
    case Kind::kQuit:
      ended_ = true;
      return Ok();
    case Kind::kScreenshot:
      return TakeScreenshot(c.file, c.scale);
    case Kind::kSaveReplay: {
      if (!saveReplay) return Error("this session keeps no replay");
      std::string error;
      if (!saveReplay(c.file, error)) return Error(error);
      return Ok();
    }
  }
  return Error("unknown command");
}

bool ScriptRunner::Frame(const FrameInput& input) {
  if (scene_.platform().quitRequested) return false;
  scene_.RunFrame(input);
  return true;
}

Json ScriptRunner::Ok() const {
  Json reply;
  reply["ok"] = true;
  reply["time"] = JsonFloat(scene_.time().Time());
  return reply;
}

Json ScriptRunner::Advance(int64_t frames) {
  int64_t run = 0;
  while (run < frames && Frame({})) ++run;
  Json reply = Ok();
  reply["frames"] = run;
  return reply;
}

Json ScriptRunner::OneFrame(const FrameInput& input) {
  Frame(input);
  return Ok();
}

bool ScriptRunner::OnScreen(Vec2 p) const {
  return holdline::OnScreen(scene_, p);
}

Json ScriptRunner::Press(const std::string& control) {
  const ControlTap tap = FindControlTap(scene_, control);
  if (!tap) return Error(tap.error);
  if (Frame(FrameInput::Down(tap.screen))) Frame(FrameInput::Up(tap.screen));
  return Ok();
}

Json ScriptRunner::Tap(Vec2 world) {
  const Vec2 screen = scene_.WorldToScreen(world);
  if (!OnScreen(screen)) return Error("world point " + PointText(world) + " is off the screen");
  // The engine clicks the element that took the press if the release lands on it again; the same
  // hit test, asked just before each of the two frames, tells which element that was.
  const ObjectId pressed = scene_.HitTest(screen);
  Json hit = nullptr;
  if (Frame(FrameInput::Down(screen))) {
    if (pressed && scene_.HitTest(screen) == pressed)
      if (const GameObject* o = scene_.Get(pressed)) hit = o->name();
    if (!Frame(FrameInput::Up(screen))) hit = nullptr;
  }
  Json reply = Ok();
  reply["hit"] = std::move(hit);
  return reply;
}

Json ScriptRunner::Drag(Vec2 from, Vec2 to, double seconds) {
  // Screen points are fixed at the start: the finger's path on the glass, whatever the camera does.
  const Vec2 a = scene_.WorldToScreen(from);
  const Vec2 b = scene_.WorldToScreen(to);
  if (!OnScreen(a)) return Error("from: world point " + PointText(from) + " is off the screen");
  if (!OnScreen(b)) return Error("to: world point " + PointText(to) + " is off the screen");
  int64_t steps = std::llround(seconds * 60.0);
  if (steps < 1) steps = 1;
  int64_t run = 0;
  if (Frame(FrameInput::Down(a))) {
    ++run;
    for (int64_t i = 1;
         i < steps && Frame(FrameInput::Move(Lerp(
                          a, b, static_cast<float>(static_cast<double>(i) / static_cast<double>(steps)))));
         ++i)
      ++run;
    if (run == steps && Frame(FrameInput::Up(b))) ++run;
  }
  Json reply = Ok();
  reply["frames"] = run;
  return reply;
}

Json ScriptRunner::Path(Vec2 from, Vec2 to) {
  pathFinder_.SolidLayer = snapshot_.SolidLayers();
  Json route = Json::array();
  for (Vec2 p : pathFinder_.GetPath(from, to)) route.push_back({JsonFloat(p.x), JsonFloat(p.y)});
  Json reply = Ok();
  reply["route"] = std::move(route);
  return reply;
}

Json ScriptRunner::TakeScreenshot(const std::string& file, float scale) {
  if (!screenshots_) screenshots_ = std::make_unique<ScreenshotWriter>(scene_);
  std::string error;
  if (!screenshots_->Write(file, error, scale)) return Error(error);
  return Ok();
}

}  // namespace holdline
