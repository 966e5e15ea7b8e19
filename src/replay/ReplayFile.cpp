/*
 * Turns a recorded game into JSON lines and back, and checks on the way back that the content is
 * what was written. Both directions share the same line builders: the hashes are taken over lines
 * re-made from the parsed values, not over the file's bytes, so spacing in a file does not count
 * but the builders' output has to stay stable. ParseReplay drives the reading: the header comes
 * first because its format version decides what the end line must hold, then the inputs, then the
 * end line that is checked against both. Field readers report problems through Fail, and callers
 * receive them as the error of a Loaded.
 */
#include "replay/ReplayFile.h"

#include <fstream>
#include <limits>

#include "level/InputLimits.h"
#include "level/JsonReader.h"
#include "platform/AtomicFile.h"
#include "platform/Format.h"
#include "replay/ContentHash.h"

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

// The type test turns away negatives, fractions and strings; a number too large for 64 bits is
// parsed as a float and fails there too. The minimum is tested afterwards, so 0 with `min` 1 gets
// the "at least 1" message.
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

// For values that do not go straight into a member of S. `read` may fill a local captured by
// reference, which the caller converts or cross-checks once ReadObject has returned.
template <class S>
Field<S> Custom(std::string_view key, bool required,
                std::function<void(const Json&, const std::string&, S&)> read) {
  Field<S> field;
  field.key = key;
  field.required = required;
  field.read = std::move(read);
  return field;
}

// Hashes the events as EventLine writes them, each with a line break. Writer and reader both call
// this, so a changed EventLine makes the inputsHash of files already saved fail.
std::string HashOfEvents(const std::vector<ReplayEvent>& events) {
  std::string all;
  for (const ReplayEvent& e : events) {
    all += EventLine(e);
    all += '\n';
  }
  return ContentHash(all);
}

// Reads a header line; `formatVersion` gets the format it says it is in.
ReplayHeader ReadHeader(const Json& json, int& formatVersion) {
  ReplayHeader h;
  std::string format;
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
                             // A newer file is refused here, before its end line is looked at: 3
                             // fails while this build writes 2. Version 1 passes and is later
                             // excused from having a hash.
                             if (formatVersion > ReplayHeader::kFormatVersion)
                               Fail(p, "is " + std::to_string(formatVersion) +
                                           ", but this build reads versions up to " +
                                           std::to_string(ReplayHeader::kFormatVersion));
                           }),
      Required("version", &ReplayHeader::version),
      Required("build", &ReplayHeader::build),
      Required("level", &ReplayHeader::level),
      Required("levelHash", &ReplayHeader::levelHash),
      Whole("seed", &ReplayHeader::seed),
      Custom<ReplayHeader>("platform", true,
                           [&platform](const Json& v, const std::string& p, ReplayHeader&) {
                             // The order of the names matters: index 1, the second one, becomes
                             // kAndroid after ReadObject. The list for `front` works the same way
                             // with kWindow.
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
                             // Setting names are not held against a list: whatever key the file
                             // has becomes an entry of the map, with its value read as an int.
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

// Keys may come in any order, so the rules that tie fields together run after ReadObject. A line
// {"frame":5,"down":true} fails for want of a position, while {"frame":5,"speed":2} is accepted
// without any input.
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
                            // 0 is not a speed a file may hold, since in ReplayEvent it stands for
                            // no choice made.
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
  // Flags set to false do not count, so {"frame":5,"down":false} ends here; "pause":false does
  // count.
  if (!e.HasInput() && e.speed == 0) Fail("", "holds neither an input nor a speed");
  return e;
}

// The end line as read: what the game came to, and what proves the lines above it.
struct EndLine {
  int formatVersion = ReplayHeader::kFormatVersion;  // set before reading: version 1 has no hash
  uint64_t frames = 0;
  uint64_t inputs = 0;
  std::string inputsHash;
  int score = 0;
  int lives = 0;
  int wave = 0;
  std::string stateHash;
  std::string hash;
};

EndLine ReadEnd(const Json& json, int formatVersion) {
  EndLine end;
  end.formatVersion = formatVersion;
  const std::vector<Field<EndLine>> fields = {
      Whole("frames", &EndLine::frames),
      Whole("inputs", &EndLine::inputs),
      Required("inputsHash", &EndLine::inputsHash),
      Required("score", &EndLine::score),
      Required("lives", &EndLine::lives),
      Required("wave", &EndLine::wave),
      Required("stateHash", &EndLine::stateHash),
      Required("hash", &EndLine::hash)
          .OnlyIf([](const EndLine& e) { return e.formatVersion >= 2; }, "a version 1 file has no hash"),
  };
  // The line is an object within an object: the outer list finds "end" and its reader applies
  // `fields` to what is inside. It captures `fields` by reference, so that list has to live until
  // ReadObject returns.
  const std::vector<Field<EndLine>> outer = {
      Custom<EndLine>(
          "end", true,
          [&fields](const Json& v, const std::string& p, EndLine& out) { ReadObject(v, p, fields, out); }),
  };
  ReadObject(json, "", outer, end);
  return end;
}

// The end line without its hash, whose text the hash covers too.
Out EndWithoutHash(const Replay& replay) {
  const ReplayResult& r = replay.result;
  Out end;
  // Out keeps keys in the order they are added, and the file hash covers this text. Renaming,
  // reordering or adding a key here changes the hash expected of files already saved.
  end["end"] = {{"frames", r.frames},
                {"inputs", replay.events.size()},
                {"inputsHash", HashOfEvents(replay.events)},
                {"score", r.score},
                {"lives", r.lives},
                {"wave", r.wave},
                {"stateHash", r.stateHash}};
  return end;
}

// The hash of a whole file: its header, every input line and the end line's other fields, so an
// edited seed, result or frame count shows as well as an edited input.
std::string FileHash(const Replay& replay, const Out& endWithoutHash) {
  // The same text ReplayText writes, up to an end line that lacks its hash key and its line break.
  std::string all = HeaderLine(replay.header) + '\n';
  for (const ReplayEvent& e : replay.events) all += EventLine(e) + '\n';
  return ContentHash(all + endWithoutHash.dump());
}

// Passes the format version out separately because ReplayHeader does not keep it. ParseReplay
// needs it for the end line; ParseHeaderLine drops it.
Loaded<ReplayHeader> LoadHeader(std::string_view line, std::string_view where, int& formatVersion) {
  return LoadJson<ReplayHeader>(
      where, line, [&formatVersion](const Json& json) { return ReadHeader(json, formatVersion); });
}

std::string Where(std::string_view fileName, size_t line) {
  return std::string(fileName) + ": line " + std::to_string(line);
}

// A JSON object with an "end" key; a line that is not JSON is not one.
bool IsEndLine(std::string_view line) {
  nlohmann::json parsed;
  // ParseJsonText gives a true result on failure, hence the negation.
  return !ParseJsonText(line, parsed) && parsed.is_object() && parsed.contains("end");
}

}  // namespace

bool ReplayEvent::HasInput() const {
  // The pause state counts as soon as it holds a value, even false. Speed is left out on purpose:
  // ParseReplay uses this to tell a speed-only line from an input when two lines share a frame.
  return input.pointer || input.pointerDown || input.pointerUp || input.backKey || input.appPaused;
}

// A new input member has to be added here and in HasInput, EventLine and ReadEvent to survive
// being saved and read back.
bool ReplayEvent::operator==(const ReplayEvent& o) const {
  return frame == o.frame && input.pointer == o.input.pointer && input.pointerDown == o.input.pointerDown &&
         input.pointerUp == o.input.pointerUp && input.backKey == o.input.backKey &&
         input.appPaused == o.input.appPaused && speed == o.speed;
}

std::string LevelHash(std::string_view levelJson) {
  // This type sorts object keys, which Out does not: {"b":1,"a":2} and {"a":2,"b":1} both dump as
  // {"a":2,"b":1}.
  nlohmann::json parsed;
  if (ParseJsonText(levelJson, parsed)) return {};
  // Sorted keys and no spacing: the same level gives the same hash however its file is laid out.
  return ContentHash(parsed.dump());
}

std::string HeaderLine(const ReplayHeader& h) {
  Out line;
  line["format"] = kFormat;
  // Writes this build's format version, not the one a file was read with. FileHash rebuilds the
  // header through here, so raising the constant also changes the text rebuilt for version 2
  // files, and with it their expected hash.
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
  // A std::map has unique, sorted keys, so the settings come out in one fixed order whatever order
  // a file lists them in, and the hash does not depend on it.
  for (const auto& [key, value] : h.settings) AppendNewKey(line["settings"], key, value);
  // Bytes that are not UTF-8, as a level's file name may hold, become the replacement character;
  // the default handler would throw. The hash is taken over the replaced text, so it still matches
  // once the line has been read back.
  return line.dump(-1, ' ', false, Out::error_handler_t::replace);
}

// Only what is set gets written: a press in frame 12 gives
// {"frame":12,"pointer":[100.0,200.5],"down":true}. Pause is tested for holding a value, not for
// being true, so that false is kept as well.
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
  Out end = EndWithoutHash(replay);
  // The right side of an assignment is evaluated first (since C++17), so FileHash sees the end
  // line before operator[] adds the "hash" key. With the key already there, even as null, the hash
  // would differ from the one ParseReplay works out.
  end["end"]["hash"] = FileHash(replay, end);
  return text + end.dump() + '\n';
}

Loaded<ReplayHeader> ParseHeaderLine(std::string_view line, std::string_view where) {
  int formatVersion = 0;
  return LoadHeader(line, where, formatVersion);
}

Loaded<ReplayEvent> ParseEventLine(std::string_view line, std::string_view where) {
  return LoadJson<ReplayEvent>(where, line, ReadEvent);
}

Loaded<Replay> ParseReplay(std::string_view text, std::string_view fileName) {
  std::vector<std::string_view> lines;
  // The lines are views into `text`, so nothing is copied. A final line break adds no empty line:
  // "a\nb" and "a\nb\n" both give two.
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Files with CRLF line ends read the same, and their hashes still match because those are
    // taken over re-made lines.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  auto fail = [](std::string message) { return Loaded<Replay>{std::nullopt, std::move(message)}; };
  if (lines.empty()) return fail(std::string(fileName) + ": empty: no header line");

  Replay replay;
  int formatVersion = 0;
  Loaded<ReplayHeader> header = LoadHeader(lines[0], Where(fileName, 1), formatVersion);
  if (!header) return fail(header.error);
  replay.header = std::move(*header.value);

  // Every line but the last is an input; the last must be the end line.
  const size_t last = lines.size() - 1;
  // An end line in the middle is looked for before any input is parsed, so it is reported as such
  // and not as a bad event. Messages count lines from 1, hence i + 1.
  for (size_t i = 1; i < last; ++i)
    if (IsEndLine(lines[i])) return fail(Where(fileName, i + 1) + ": the end line is followed by more lines");
  // Tested before the inputs are parsed, so a file cut off in mid-line is called truncated and not
  // malformed JSON. A file with nothing but its header has `last` at 0 and is caught here too.
  if (last == 0 || !IsEndLine(lines[last]))
    return fail(std::string(fileName) + ": truncated: the file ends at line " + std::to_string(lines.size()) +
                " without its end line");
  for (size_t i = 1; i < last; ++i) {
    Loaded<ReplayEvent> event = ParseEventLine(lines[i], Where(fileName, i + 1));
    if (!event) return fail(event.error);
    if (!replay.events.empty()) {
      // Refers into the vector, so it must not be used after the push_back below, which may move
      // the elements.
      const ReplayEvent& before = replay.events.back();
      if (event.value->frame < before.frame)
        return fail(Where(fileName, i + 1) + ": frame: " + std::to_string(event.value->frame) +
                    " comes after frame " + std::to_string(before.frame));
      // Neighbouring lines may share a frame if at least one of them holds only a speed: speed 2
      // and a press, both at frame 30, pass, but two presses at frame 30 do not.
      if (event.value->frame == before.frame && event.value->HasInput() && before.HasInput())
        return fail(Where(fileName, i + 1) + ": frame: a second input for frame " +
                    std::to_string(event.value->frame));
    }
    replay.events.push_back(std::move(*event.value));
  }
  Loaded<EndLine> end =
      LoadJson<EndLine>(Where(fileName, lines.size()), lines[last],
                        [formatVersion](const Json& json) { return ReadEnd(json, formatVersion); });
  if (!end) return fail(end.error);
  const std::string endWhere = Where(fileName, lines.size()) + ": end.";
  // The count is compared before the hash: a lost line would fail both, and the count gives the
  // clearer message.
  if (end.value->inputs != replay.events.size())
    return fail(endWhere + "inputs: the end line counts " + std::to_string(end.value->inputs) +
                " inputs, but the file holds " + std::to_string(replay.events.size()) +
                " (lines lost or added)");
  if (end.value->inputsHash != HashOfEvents(replay.events))
    return fail(endWhere +
                "inputsHash: the inputs are not the ones recorded (the file was changed or damaged)");
  const EndLine& e = *end.value;
  // Has to be filled before the file hash is checked, since EndWithoutHash reads it. The values
  // follow ReplayResult's declaration order; swapping two of the ints would still compile.
  replay.result = {e.frames, e.score, e.lives, e.wave, e.stateHash};
  // Frames are numbered from 1, so a game of 100 frames reaches an input at frame 100 but not one
  // at 101.
  if (!replay.events.empty() && replay.result.frames < replay.events.back().frame)
    return fail(endWhere + "frames: " + std::to_string(replay.result.frames) +
                " ends before the last input, at frame " + std::to_string(replay.events.back().frame));
  // The inputs are the recorded ones, so what differs lies in the header or the result.
  if (formatVersion >= 2 && e.hash != FileHash(replay, EndWithoutHash(replay)))
    return fail(endWhere +
                "hash: the header or the end line is not the one recorded (the file was changed or "
                "damaged)");
  return {std::move(replay), {}};
}

Loaded<Replay> ReadReplayFile(const std::string& path) {
  try {
    // Problems found in the text come back inside the Loaded; the catch is for a JsonError thrown
    // on the way, which becomes an error that names the path.
    return ParseReplay(ReadTextFile(path, kMaxReplayFileBytes), path);
  } catch (const JsonError& problem) {
    return {std::nullopt, FormatError(path, problem)};
  }
}

bool WriteReplayFile(const std::string& path, const Replay& replay, std::string& error) {
  // The whole text is built in memory before the write starts, so a failure while building it
  // leaves an existing file as it was.
  return WriteFileAtomically(path, ReplayText(replay), error);
}

}  // namespace holdline
