#include "replay/ReplayFile.h"

#include <fstream>
#include <limits>

#include "platform/FilePath.h"
#include "platform/Format.h"
#include "replay/ContentHash.h"
#include "scene/JsonReader.h"

namespace holdline {
namespace {

using Out = nlohmann::ordered_json;

constexpr std::string_view kFormat = "holdline-replay";

// A float as the double it is exactly, so it reads back bit for bit.
Out Exact(float value) {
  return static_cast<double>(value);
}

Out Point(Vec2 p) {
  return Out::array({Exact(p.x), Exact(p.y)});
}

void ReadWhole(const Json& value, const std::string& path, uint64_t& out, uint64_t min) {
  if (!value.is_number_unsigned() && !(value.is_number_integer() && value.get<int64_t>() >= 0))
    Fail(path, "must be a whole number from " + std::to_string(min));
  out = value.get<uint64_t>();
  if (out < min) Fail(path, "must be at least " + std::to_string(min));
}

template <class S>
Field<S> Whole(std::string_view key, uint64_t S::*member, uint64_t min = 0) {
  Field<S> field;
  field.key = key;
  field.read = [member, min](const Json& v, const std::string& p, S& s) { ReadWhole(v, p, s.*member, min); };
  return field;
}

template <class S>
Field<S> Custom(std::string_view key, bool required,
                std::function<void(const Json&, const std::string&, S&)> read) {
  Field<S> field;
  field.key = key;
  field.required = required;
  field.read = std::move(read);
  return field;
}

std::string HashOfEvents(const std::vector<ReplayEvent>& events) {
  std::string all;
  for (const ReplayEvent& e : events) {
    all += EventLine(e);
    all += '\n';
  }
  return ContentHash(all);
}

ReplayHeader ReadHeader(const Json& json) {
  ReplayHeader h;
  std::string format;
  int formatVersion = 0;
  int platform = 0;
  int front = 0;
  const std::vector<Field<ReplayHeader>> fields = {
      Custom<ReplayHeader>("format", true,
                           [&format](const Json& v, const std::string& p, ReplayHeader&) {
                             ReadValue(v, p, format);
                             if (format != kFormat)
                               Fail(p, "must be \"" + std::string(kFormat) + "\": not a replay");
                           }),
      Custom<ReplayHeader>("formatVersion", true,
                           [&formatVersion](const Json& v, const std::string& p, ReplayHeader&) {
                             ReadValue(v, p, formatVersion, AtLeast(1));
                             if (formatVersion != ReplayHeader::kFormatVersion)
                               Fail(p, "is " + std::to_string(formatVersion) + ", but this build reads " +
                                           std::to_string(ReplayHeader::kFormatVersion));
                           }),
      Required("version", &ReplayHeader::version),
      Required("build", &ReplayHeader::build),
      Required("level", &ReplayHeader::level),
      Required("levelHash", &ReplayHeader::levelHash),
      Whole("seed", &ReplayHeader::seed),
      Custom<ReplayHeader>("platform", true,
                           [&platform](const Json& v, const std::string& p, ReplayHeader&) {
                             ReadChoice(v, p, {"desktop", "android"}, platform);
                           }),
      Required("screen", &ReplayHeader::screen, Between(1.0, 100000.0)),
      Custom<ReplayHeader>("front", true,
                           [&front](const Json& v, const std::string& p, ReplayHeader&) {
                             ReadChoice(v, p, {"script", "window"}, front);
                           }),
      Required("continueOffered", &ReplayHeader::continueOffered),
      Custom<ReplayHeader>("settings", true,
                           [](const Json& v, const std::string& p, ReplayHeader& out) {
                             RequireObject(v, p);
                             for (auto it = v.begin(); it != v.end(); ++it)
                               ReadValue(it.value(), ChildPath(p, it.key()), out.settings[it.key()]);
                           }),
  };
  // The format fields first: a file that is not a replay of this format says so before anything.
  if (json.is_object() && !json.contains("format"))
    Fail("", "not a replay: the first line has no \"format\"");
  ReadObject(json, "", fields, h);
  h.platform = platform == 1 ? PlatformKind::kAndroid : PlatformKind::kDesktop;
  h.front = front == 1 ? ReplayFront::kWindow : ReplayFront::kScript;
  return h;
}

ReplayEvent ReadEvent(const Json& json) {
  ReplayEvent e;
  std::optional<Vec2> pointer;
  bool down = false;
  bool up = false;
  std::optional<bool> pause;
  int speed = 0;
  const std::vector<Field<ReplayEvent>> fields = {
      Whole("frame", &ReplayEvent::frame, 1),
      Custom<ReplayEvent>(
          "pointer", false,
          [&pointer](const Json& v, const std::string& p, ReplayEvent&) { ReadValue(v, p, pointer); }),
      Custom<ReplayEvent>(
          "down", false,
          [&down](const Json& v, const std::string& p, ReplayEvent&) { ReadValue(v, p, down); }),
      Custom<ReplayEvent>("up", false,
                          [&up](const Json& v, const std::string& p, ReplayEvent&) { ReadValue(v, p, up); }),
      Custom<ReplayEvent>(
          "back", false,
          [](const Json& v, const std::string& p, ReplayEvent& out) { ReadValue(v, p, out.input.backKey); }),
      Custom<ReplayEvent>(
          "pause", false,
          [&pause](const Json& v, const std::string& p, ReplayEvent&) { ReadValue(v, p, pause); }),
      Custom<ReplayEvent>("speed", false,
                          [&speed](const Json& v, const std::string& p, ReplayEvent&) {
                            ReadValue(v, p, speed, Between(1, kMaxReplaySpeed));
                          }),
  };
  ReadObject(json, "", fields, e);
  if ((down || up) && !pointer) Fail(down ? "down" : "up", "needs the pointer's position");
  e.input.pointer = pointer;
  e.input.pointerDown = down;
  e.input.pointerUp = up;
  e.input.appPaused = pause;
  e.speed = speed;
  if (!e.HasInput() && e.speed == 0) Fail("", "holds neither an input nor a speed");
  return e;
}

struct EndLine {
  ReplayResult result;
  uint64_t inputs = 0;
  std::string inputsHash;
};

EndLine ReadEnd(const Json& json) {
  EndLine end;
  const std::vector<Field<EndLine>> outer = {
      Custom<EndLine>("end", true,
                      [](const Json& v, const std::string& p, EndLine& out) {
                        struct Fields {
                          uint64_t frames = 0;
                          uint64_t inputs = 0;
                          std::string inputsHash;
                          int score = 0;
                          int lives = 0;
                          int wave = 0;
                          std::string stateHash;
                        } f;
                        ReadObject(
                            v, p,
                            std::vector<Field<Fields>>{
                                Whole("frames", &Fields::frames), Whole("inputs", &Fields::inputs),
                                Required("inputsHash", &Fields::inputsHash),
                                Required("score", &Fields::score), Required("lives", &Fields::lives),
                                Required("wave", &Fields::wave), Required("stateHash", &Fields::stateHash)},
                            f);
                        out.result = {f.frames, f.score, f.lives, f.wave, f.stateHash};
                        out.inputs = f.inputs;
                        out.inputsHash = f.inputsHash;
                      }),
  };
  ReadObject(json, "", outer, end);
  return end;
}

std::string Where(std::string_view fileName, size_t line) {
  return std::string(fileName) + ": line " + std::to_string(line);
}

}  // namespace

bool ReplayEvent::HasInput() const {
  return input.pointer || input.pointerDown || input.pointerUp || input.backKey || input.appPaused;
}

bool ReplayEvent::operator==(const ReplayEvent& o) const {
  return frame == o.frame && input.pointer == o.input.pointer && input.pointerDown == o.input.pointerDown &&
         input.pointerUp == o.input.pointerUp && input.backKey == o.input.backKey &&
         input.appPaused == o.input.appPaused && speed == o.speed;
}

std::string LevelHash(std::string_view levelJson) {
  const nlohmann::json parsed = nlohmann::json::parse(levelJson, nullptr, false);
  if (parsed.is_discarded()) return {};
  // Sorted keys and no spacing: the same level gives the same hash however its file is laid out.
  return ContentHash(parsed.dump());
}

std::string HeaderLine(const ReplayHeader& h) {
  Out line;
  line["format"] = kFormat;
  line["formatVersion"] = ReplayHeader::kFormatVersion;
  line["version"] = h.version;
  line["build"] = h.build;
  line["level"] = h.level;
  line["levelHash"] = h.levelHash;
  line["seed"] = h.seed;
  line["platform"] = h.platform == PlatformKind::kAndroid ? "android" : "desktop";
  line["screen"] = Point(h.screen);
  line["front"] = h.front == ReplayFront::kWindow ? "window" : "script";
  line["continueOffered"] = h.continueOffered;
  line["settings"] = Out::object();
  for (const auto& [key, value] : h.settings) line["settings"][key] = value;
  return line.dump(-1, ' ', false, Out::error_handler_t::replace);
}

std::string EventLine(const ReplayEvent& e) {
  Out line;
  line["frame"] = e.frame;
  if (e.input.pointer) line["pointer"] = Point(*e.input.pointer);
  if (e.input.pointerDown) line["down"] = true;
  if (e.input.pointerUp) line["up"] = true;
  if (e.input.backKey) line["back"] = true;
  if (e.input.appPaused) line["pause"] = *e.input.appPaused;
  if (e.speed != 0) line["speed"] = e.speed;
  return line.dump();
}

std::string ReplayText(const Replay& replay) {
  std::string text = HeaderLine(replay.header) + '\n';
  for (const ReplayEvent& e : replay.events) text += EventLine(e) + '\n';
  const ReplayResult& r = replay.result;
  Out end;
  end["end"] = {{"frames", r.frames},
                {"inputs", replay.events.size()},
                {"inputsHash", HashOfEvents(replay.events)},
                {"score", r.score},
                {"lives", r.lives},
                {"wave", r.wave},
                {"stateHash", r.stateHash}};
  return text + end.dump() + '\n';
}

Loaded<ReplayHeader> ParseHeaderLine(std::string_view line, std::string_view where) {
  return LoadJson<ReplayHeader>(where, line, ReadHeader);
}

Loaded<ReplayEvent> ParseEventLine(std::string_view line, std::string_view where) {
  return LoadJson<ReplayEvent>(where, line, ReadEvent);
}

Loaded<Replay> ParseReplay(std::string_view text, std::string_view fileName) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  auto fail = [](std::string message) { return Loaded<Replay>{std::nullopt, std::move(message)}; };
  if (lines.empty()) return fail(std::string(fileName) + ": empty: no header line");

  Replay replay;
  Loaded<ReplayHeader> header = ParseHeaderLine(lines[0], Where(fileName, 1));
  if (!header) return fail(header.error);
  replay.header = std::move(*header.value);

  // Every line but the last is an input; the last must be the end line.
  const size_t last = lines.size() - 1;
  for (size_t i = 1; i < last; ++i)
    if (const nlohmann::json line = nlohmann::json::parse(lines[i], nullptr, false);
        line.is_object() && line.contains("end"))
      return fail(Where(fileName, i + 1) + ": the end line is followed by more lines");
  const nlohmann::json lastLine = nlohmann::json::parse(lines[last], nullptr, false);
  if (last == 0 || !lastLine.is_object() || !lastLine.contains("end"))
    return fail(std::string(fileName) + ": truncated: the file ends at line " + std::to_string(lines.size()) +
                " without its end line");
  for (size_t i = 1; i < last; ++i) {
    Loaded<ReplayEvent> event = ParseEventLine(lines[i], Where(fileName, i + 1));
    if (!event) return fail(event.error);
    if (!replay.events.empty()) {
      const ReplayEvent& before = replay.events.back();
      if (event.value->frame < before.frame)
        return fail(Where(fileName, i + 1) + ": frame: " + std::to_string(event.value->frame) +
                    " comes after frame " + std::to_string(before.frame));
      if (event.value->frame == before.frame && event.value->HasInput() && before.HasInput())
        return fail(Where(fileName, i + 1) + ": frame: a second input for frame " +
                    std::to_string(event.value->frame));
    }
    replay.events.push_back(std::move(*event.value));
  }
  Loaded<EndLine> end = LoadJson<EndLine>(Where(fileName, lines.size()), lines[last], ReadEnd);
  if (!end) return fail(end.error);
  const std::string endWhere = Where(fileName, lines.size()) + ": end.";
  if (end.value->inputs != replay.events.size())
    return fail(endWhere + "inputs: the end line counts " + std::to_string(end.value->inputs) +
                " inputs, but the file holds " + std::to_string(replay.events.size()) +
                " (lines lost or added)");
  if (end.value->inputsHash != HashOfEvents(replay.events))
    return fail(endWhere +
                "inputsHash: the inputs are not the ones recorded (the file was changed or damaged)");
  replay.result = end.value->result;
  if (!replay.events.empty() && replay.result.frames < replay.events.back().frame)
    return fail(endWhere + "frames: " + std::to_string(replay.result.frames) +
                " ends before the last input, at frame " + std::to_string(replay.events.back().frame));
  return {std::move(replay), {}};
}

Loaded<Replay> ReadReplayFile(const std::string& path) {
  if (std::string problem = FilePathProblem(path); !problem.empty())
    return {std::nullopt, Excerpt(path) + ": " + problem};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {std::nullopt, path + ": cannot be read"};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {std::nullopt, path + ": cannot be read"};
  return ParseReplay(text, path);
}

bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error) {
  if (std::string problem = FilePathProblem(path); !problem.empty()) {
    error = Excerpt(path) + ": cannot be written: " + problem;
    return false;
  }
  const std::string text = ReplayText(replay);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) {
    error = Excerpt(path) + ": cannot be written";
    return false;
  }
  return true;
}

}  // namespace holdline
