// The replay file: what is written reads back exactly, and every damaged or foreign file is refused
// with a message naming the line and what is wrong.
#include "replay/ReplayFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "level/EmbeddedData.h"
#include "platform/FileSizeLimit.h"
#include "session/TempDir.h"

namespace holdline {
namespace {

// The replay the tests below start from. Its text has six lines: the header, one for each of the
// four events, and the end line. The tests pick lines by index, 0 for the header, 1 to 4 for the
// events and 5 for the end, and expect messages such as "counts 4 inputs", so adding, removing or
// reordering events here changes what they must say.
Replay Sample() {
  Replay r;
  r.header.version = "1.2.3";
  r.header.build = "0123456789abcdef";
  r.header.level = "default.json";
  r.header.levelHash = LevelHash(DefaultLevelJson());
  // The largest 64-bit value. A reader that took it through a double would round it to 2^64 and
  // lose it.
  r.header.seed = 18446744073709551615ull;
  r.header.platform = PlatformKind::kAndroid;
  r.header.front = ReplayFront::kWindow;
  r.header.continueOffered = true;
  r.header.settings = {{"musicKey", 0}, {"Gun", 1}};
  ReplayEvent down;
  down.frame = 3;
  down.input = FrameInput::Down({270.2f, 0.1f});
  ReplayEvent held;
  held.frame = 4;
  // Neither number has a short exact decimal form, so a writer that printed too few digits would
  // change them.
  held.input.pointer = Vec2{-1.0f / 3.0f, 1e-7f};
  // Shares frame 4 with the held pointer: a speed may stand beside an input of the same frame,
  // while a second input there is refused.
  ReplayEvent speed;
  speed.frame = 4;
  speed.speed = 3;
  ReplayEvent keys;
  keys.frame = 9;
  keys.input = FrameInput::Up({271.0f, 12.5f});
  keys.input.backKey = true;
  keys.input.appPaused = false;
  r.events = {down, held, speed, keys};
  // Ends at frame 120, well after the last event at frame 9. An end before the last event would be
  // refused when the file is read.
  r.result = {120, 42, 17, 3, "fedcba9876543210"};
  return r;
}

// The lines of a file's text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  // Each line, the last one too, must end in '\n', as Join writes it. The break itself is dropped,
  // while a '\r' before it would stay.
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The reverse of Lines: a break follows each line, the last included, so splitting a text and
// joining it again gives the same bytes.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + '\n';
  return text;
}

// `text` with the first `from` replaced by `to`, which must be there.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // Without this check an edit that matched nothing would hand back the good file, and the failure
  // would show up far from its cause. It is an EXPECT because an ASSERT cannot return from a
  // function that yields a value; the text then comes back unchanged.
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// An end line of version 2 as version 1 wrote it: without its hash.
std::string WithoutHash(const std::string& endLine) {
  // Searching with the comma and the opening quote keeps "inputsHash" from matching. The digits in
  // the erased pattern only give the length: 9 characters up to the value, 16 digits and the
  // closing quote, 26 in all. Taking the comma along leaves valid JSON.
  const size_t at = endLine.find(",\"hash\":\"");
  EXPECT_NE(at, std::string::npos);
  return std::string(endLine).erase(at, std::string(",\"hash\":\"0123456789abcdef\"").size());
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackBitForBit) {
  const Replay written = Sample();
  const std::string text = ReplayText(written);
  const Loaded<Replay> read = ParseReplay(text, "r.jsonl");
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(read.value->header, written.header);
  EXPECT_EQ(read.value->events, written.events);
  EXPECT_EQ(read.value->result, written.result);
  // Floats survive exactly, not merely to their shortest text.
  const Vec2 p = *read.value->events[1].input.pointer;
  const Vec2 q = *written.events[1].input.pointer;
  // Bytes are compared because == on floats would accept 0 for -0.
  EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0);
  EXPECT_EQ(ReplayText(*read.value), text);
  // Windows line ends and a missing last line break are read alike.
  std::string crlf;
  for (const std::string& l : Lines(text)) crlf += l + "\r\n";
  // Takes off the '\n' and then the '\r' after the end line, so the file stops right at its
  // closing brace.
  crlf.pop_back();
  crlf.pop_back();
  EXPECT_TRUE(ParseReplay(crlf, "r.jsonl")) << ParseReplay(crlf, "r.jsonl").error;
}

TEST(ReplayFileTest, TheLevelHashIgnoresLayoutButNotContent) {
  // The same content with other spacing and the keys in another order.
  EXPECT_EQ(LevelHash(R"({"a": 1, "b": [1, 2]})"), LevelHash("{\"b\":[1,2],\n \"a\":1}"));
  EXPECT_NE(LevelHash(R"({"a": 1})"), LevelHash(R"({"a": 2})"));
  // Text that is not JSON gives an empty hash, not an error.
  EXPECT_EQ(LevelHash("{not json"), "");
  // Far deeper than a level may be: no hash, and no stack spent on writing it out again.
  EXPECT_EQ(LevelHash(std::string(1 << 20, '[') + std::string(1 << 20, ']')), "");
}

// Each case makes one change to a good file and expects the message for it. The cases also pin
// which check speaks first: a lost line is reported by the count of inputs and not by their hash,
// and an end before the last input by its frame and not by the end line's hash.
TEST(ReplayFileTest, BadFilesAreRefusedWithTheLineAndTheProblem) {
  const std::vector<std::string> good = Lines(ReplayText(Sample()));
  ASSERT_EQ(good.size(), 6u);
  auto with = [&](size_t line, const std::string& text) {
    std::vector<std::string> lines = good;
    lines[line] = text;
    return Join(lines);
  };
  auto without = [&](size_t line) {
    std::vector<std::string> lines = good;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(line));
    return Join(lines);
  };
  auto headerWith = [&](const std::string& from, const std::string& to) {
    return with(0, Replaced(good[0], from, to));
  };
  auto endWith = [&](const std::string& from, const std::string& to) {
    return with(5, Replaced(good[5], from, to));
  };
  const std::string damaged =
      "r.jsonl: line 6: end.hash: the header or the end line is not the one recorded (the file was changed "
      "or damaged)";
  const std::string cut = Join(good).substr(0, Join(good).size() - 40);
  const struct {
    const char* what;
    std::string text;
    std::string error;
  } cases[] = {
      {"empty", "", "r.jsonl: empty: no header line"},
      {"not a replay", "{\"levels\":[]}\n",
       "r.jsonl: line 1: not a replay: the first line has no \"format\""},
      {"a JSON header of another kind", headerWith("holdline-replay", "holdline-level"),
       "r.jsonl: line 1: format: must be \"holdline-replay\": not a replay"},
      {"a later format", headerWith("\"formatVersion\":2", "\"formatVersion\":3"),
       "r.jsonl: line 1: formatVersion: is 3, but this build reads versions up to 2"},
      {"an edited seed", headerWith("18446744073709551615", "7"), damaged},
      {"an edited platform", headerWith("\"android\"", "\"desktop\""), damaged},
      {"an edited setting", headerWith("\"musicKey\":0", "\"musicKey\":1"), damaged},
      {"an edited frame count", endWith("\"frames\":120", "\"frames\":18446744073709551615"), damaged},
      {"an edited score", endWith("\"score\":42", "\"score\":4200"), damaged},
      {"an edited hash", endWith("\"hash\":\"", "\"hash\":\"0"), damaged},
      {"no hash", with(5, WithoutHash(good[5])), "r.jsonl: line 6: end.hash: is missing"},
      {"an unknown header key", headerWith("\"seed\"", "\"seeds\":1,\"seed\""),
       "r.jsonl: line 1: seeds: unknown key"},
      {"a negative seed", headerWith("18446744073709551615", "-1"),
       "r.jsonl: line 1: seed: must be a whole number from 0"},
      {"an unknown platform", headerWith("\"android\"", "\"ios\""),
       "r.jsonl: line 1: platform: must be \"desktop\" or \"android\""},
      {"a setting that is not whole", headerWith("\"musicKey\":0", "\"musicKey\":0.5"),
       "r.jsonl: line 1: settings.musicKey: must be a whole number"},
      {"only the header", good[0] + "\n", "r.jsonl: truncated: the file ends at line 1 without its end line"},
      {"cut in the middle of a line", cut,
       "r.jsonl: truncated: the file ends at line 6 without its end line"},
      {"no end line", without(5), "r.jsonl: truncated: the file ends at line 5 without its end line"},
      {"a line lost", without(2),
       "r.jsonl: line 5: end.inputs: the end line counts 4 inputs, but the file holds 3"},
      {"an input changed", with(1, "{\"frame\":3,\"pointer\":[270.5,0.1],\"down\":true}"),
       "r.jsonl: line 6: end.inputsHash: the inputs are not the ones recorded (the file was changed or "
       "damaged)"},
      {"not JSON", with(2, "{\"frame\":4,"), "r.jsonl: line 3: line 1, column"},
      {"a key given twice", with(2, "{\"frame\":4,\"frame\":5,\"pointer\":[0,0]}"), "r.jsonl: line 3: frame"},
      {"frame 0", with(1, "{\"frame\":0,\"back\":true}"), "r.jsonl: line 2: frame: must be at least 1"},
      {"frames going back", with(3, "{\"frame\":2,\"speed\":3}"),
       "r.jsonl: line 4: frame: 2 comes after frame 4"},
      {"two inputs in a frame", with(3, "{\"frame\":4,\"back\":true}"),
       "r.jsonl: line 4: frame: a second input for frame 4"},
      {"a press without a position", with(1, "{\"frame\":3,\"down\":true}"),
       "r.jsonl: line 2: down: needs the pointer's position"},
      {"an event with nothing", with(1, "{\"frame\":3}"),
       "r.jsonl: line 2: holds neither an input nor a speed"},
      {"a speed out of range", with(3, "{\"frame\":4,\"speed\":10}"), "r.jsonl: line 4: speed: must be"},
      {"a pointer of three numbers", with(2, "{\"frame\":4,\"pointer\":[1,2,3]}"),
       "r.jsonl: line 3: pointer"},
      {"an end before the last input", endWith("\"frames\":120", "\"frames\":8"),
       "r.jsonl: line 6: end.frames: 8 ends before the last input, at frame 9"},
      {"a line after the end", Join(good) + "{\"frame\":10,\"back\":true}\n",
       "r.jsonl: line 6: the end line is followed by more lines"},
      {"an end line without its result", with(5, "{\"end\":{\"frames\":120}}"),
       "r.jsonl: line 6: end.inputs: is missing"},
  };
  for (const auto& c : cases) {
    const Loaded<Replay> read = ParseReplay(c.text, "r.jsonl");
    // Ends the test at a file that was accepted, as there is no message to compare; a wrong
    // message below lets the other cases run.
    ASSERT_FALSE(read) << c.what;
    EXPECT_EQ(read.error.substr(0, c.error.size()), c.error) << c.what << ": " << read.error;
  }
}

TEST(ReplayFileTest, AVersion1FileReadsAsItWasWritten) {
  std::vector<std::string> lines = Lines(ReplayText(Sample()));
  // Both edits are needed for a version 1 file: with version 2 in the header, the same end line is
  // refused for its missing hash.
  lines[0] = Replaced(lines[0], "\"formatVersion\":2", "\"formatVersion\":1");
  lines[5] = WithoutHash(lines[5]);
  const Loaded<Replay> read = ParseReplay(Join(lines), "r.jsonl");
  ASSERT_TRUE(read) << read.error;
  EXPECT_EQ(read.value->header, Sample().header);
  EXPECT_EQ(read.value->events, Sample().events);
  EXPECT_EQ(read.value->result, Sample().result);
  // Its inputs are still proved by their own hash.
  lines[1] = Replaced(lines[1], "\"frame\":3", "\"frame\":2");
  // Frame 2 still comes before frame 4, so the order of frames is intact and only the hash over
  // the inputs can tell.
  EXPECT_NE(ParseReplay(Join(lines), "r.jsonl").error.find("end.inputsHash: "), std::string::npos);
}

TEST(ReplayFileTest, AFileThatCannotBeReadWhollyIsNamedWithWhy) {
  EXPECT_EQ(ReadReplayFile("/nonexistent/dir/r.jsonl").error,
            "/nonexistent/dir/r.jsonl: cannot be read: No such file or directory");
  // Endless: refused at the limit, never held whole.
  EXPECT_EQ(ReadReplayFile("/dev/zero").error, "/dev/zero: larger than 33554432 bytes: not read");
}

TEST(ReplayFileTest, AFailedSaveOnAFullDiskKeepsTheReplayThatWasThere) {
  std::string error;
  std::unique_ptr<TempDir> dir = TempDir::Make("holdline-replay-file-", error);
  ASSERT_TRUE(dir) << error;
  const std::string file = dir->Path() + "/game.jsonl";
  ASSERT_TRUE(WriteReplayFile(file, Sample(), error)) << error;
  Replay longer = Sample();
  // Adds 390 events, frames 10 to 399, following on from the sample's last frame, 9.
  for (uint64_t frame = 10; frame < 400; ++frame) {
    ReplayEvent e;
    e.frame = frame;
    e.input.pointer = Vec2{1.0f, static_cast<float>(frame)};
    longer.events.push_back(e);
  }
  {
    // Leaves room for the first save and 100 bytes more, far less than the added events need, so
    // the write fails for lack of space. The block ends the limit before the file is read back.
    test::FileSizeLimit full(ReplayText(Sample()).size() + 100);
    EXPECT_FALSE(WriteReplayFile(file, longer, error));
  }
  // Only the start is compared, since the reason after it comes from the system.
  EXPECT_EQ(error.rfind("cannot write " + file + ": ", 0), 0u) << error;
  const Loaded<Replay> kept = ReadReplayFile(file);
  ASSERT_TRUE(kept) << kept.error;
  // The old events are still there, so the failed save neither emptied the file nor left part of
  // the longer replay in it.
  EXPECT_EQ(kept.value->events, Sample().events);
}

TEST(ReplayFileTest, APathHoldingANulIsRefusedAndNamesNoOtherFile) {
  // The system would read both paths only up to the NUL: the file that is there.
  const std::string path = (std::filesystem::temp_directory_path() / "holdline-nul-test.jsonl").string();
  std::string error;
  ASSERT_TRUE(WriteReplayFile(path, Sample(), error)) << error;
  // The length must be given: built from the literal alone, the string would end at the NUL and be
  // empty.
  const std::string nul = path + std::string("\0.bak", 5);
  // The byte is counted from 1: after a path of 10 characters the NUL is byte 11. Reading and
  // writing must give the same reason.
  const std::string why =
      "the path holds a NUL byte (byte " + std::to_string(path.size() + 1) + "), which no file name can";
  EXPECT_EQ(ReadReplayFile(nul).error, nul + ": cannot be read: " + why);
  Replay other = Sample();
  // A score unlike the sample's 42, so a write that reached the shorter path would show when that
  // file is read again.
  other.result.score = 7;
  EXPECT_FALSE(WriteReplayFile(nul, other, error));
  EXPECT_EQ(error, "cannot write " + nul + ": " + why);
  EXPECT_EQ(ReadReplayFile(path).value->result.score, Sample().result.score);
  // The file lies directly in the system's temporary directory, not in a TempDir, so the test
  // removes it itself.
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace holdline
