// `holdline script` killed for real (SIGKILL, mid-wave, between two commands) and started again
// on the same profile: Continue brings the game back as it was, and its saved replay verifies.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/CommandLine.h"
#include "app/ScriptChild.h"
#include "replay/ReplayFixture.h"

namespace holdline::test {
namespace {

// Plays the opening in a child process, keeps its last state reply, kills it, then runs the
// command line inside the test process on the same profile to press Continue, read the state and
// save the replay. The two state replies must be equal as a whole. The saved file is verified as
// written and again with one tap moved, so a verify that accepted everything would fail here. The
// child has to be gone before the profile is opened again.
class KilledScriptTest : public ReplayTest {};

TEST_F(KilledScriptTest, KilledMidWaveItContinuesWithTheSameGameAndItsReplayVerifies) {
  const std::string profile = NewProfile();
  Json before;
  {
    ScriptChild child({"script", "--seed", "8", "--profile", profile});
    ASSERT_TRUE(child.Started());
    for (const std::string& line : Opening()) ASSERT_EQ(child.Send(line)["ok"], true) << line;
    ASSERT_EQ(child.Send(R"({"cmd":"advance","seconds":9.5})")["ok"], true);
    before = child.Send(R"({"cmd":"state"})");
    ASSERT_GT(before["enemies"].size(), 0u) << "mid-wave";
    ASSERT_EQ(before["towers"].size(), 3u);
    child.Kill();
  }

  const std::string file = (std::filesystem::path(profile) / "saved.jsonl").string();
  // One command per line, so one reply per line comes back in the same order; replies[1] below is
  // therefore the state after Continue.
  std::istringstream in(R"({"cmd":"press","control":"Continue"})"
                        "\n"
                        R"({"cmd":"state"})"
                        "\n"
                        R"({"cmd":"save-replay","file":")" +
                        file + "\"}\n");
  std::ostringstream out, err;
  const char* argv[] = {"holdline", "script", "--profile", profile.c_str()};
  ASSERT_EQ(RunCommandLine(4, argv, "1.2.3", in, out, err), 0) << err.str();
  std::vector<Json> replies;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) replies.push_back(Json::parse(line));
  ASSERT_EQ(replies.size(), 3u);
  for (const Json& r : replies) EXPECT_EQ(r["ok"], true) << r.dump();
  Json after = replies[1];
  // Compared one by one first, so that a difference names its field; the whole comparison after
  // the loop catches fields not listed here.
  for (const char* field : {"time", "money", "lives", "score", "wave", "towers", "enemies", "bullets"})
    EXPECT_EQ(after[field], before[field]) << field;
  EXPECT_EQ(after, before);

  const char* verify[] = {"holdline", "verify", file.c_str()};
  std::istringstream none;
  std::ostringstream verified, problems;
  EXPECT_EQ(RunCommandLine(3, verify, "1.2.3", none, verified, problems), 0) << problems.str();
  EXPECT_EQ(Json::parse(verified.str())["score"], before["score"]);

  // One input changed: the first tap on the map lands one cell further right.
  Loaded<Replay> replay = ReadReplayFile(file);
  ASSERT_TRUE(replay) << replay.error;
  for (size_t i = 0, downs = 0; i + 1 < replay.value->events.size(); ++i) {
    // The count goes up only on events with the pointer down, and only the third is changed: downs
    // 1 and 2 are skipped, 3 falls through, 4 and later are skipped again. The loop stops one
    // short of the end because the event after the press is changed too.
    if (!replay.value->events[i].input.pointerDown || ++downs != 3) continue;
    replay.value->events[i].input.pointer->x += 60.0f;
    replay.value->events[i + 1].input.pointer->x += 60.0f;
  }
  std::string error;
  ASSERT_TRUE(WriteReplayFile(file, *replay.value, error)) << error;
  std::ostringstream again, why;
  EXPECT_EQ(RunCommandLine(3, verify, "1.2.3", none, again, why), 1);
  EXPECT_NE(why.str().find("comes out differently"), std::string::npos) << why.str();
}

}  // namespace
}  // namespace holdline::test
