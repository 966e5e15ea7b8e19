// The profile against a process that dies: `holdline script` killed with SIGKILL in the middle of
// a game keeps every setting and score written before, and a profile file left truncated or
// scrambled is moved aside with a log line while the game starts on a fresh one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/ScriptChild.h"
#include "platform/Log.h"
#include "session/Profile.h"
#include "session/TempDir.h"

namespace holdline::test {
namespace {

using Json = ScriptChild::Json;
namespace fs = std::filesystem;

class ProfileKillTest : public ::testing::Test {
 protected:
  ProfileKillTest() {
    std::string error;
    dir_ = TempDir::Make("holdline-kill-", error);
    EXPECT_TRUE(dir_) << error;
  }
  const std::string& Dir() const { return dir_->Path(); }
  fs::path File() const { return fs::path(Dir()) / Profile::kFileName; }
  std::vector<std::string> Args() const { return {"script", "--seed", "3", "--profile", Dir()}; }

  // Sends each line and expects it to be answered with ok.
  static void SendAll(ScriptChild& child, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) ASSERT_EQ(child.Send(line)["ok"], true) << line;
  }
  // A lost game with a score: the sounds switched off on the main menu, three waves called at
  // once, then the map overrun. Returns the final score.
  static int LoseAGame(ScriptChild& child) {
    SendAll(child, {R"({"cmd":"press","control":"Sounds"})", R"({"cmd":"press","control":"NewGame"})",
                    R"({"cmd":"advance","seconds":1.5})", R"({"cmd":"press","control":"Start"})"});
    for (int i = 0; i < 3; ++i) {
      SendAll(child, {R"({"cmd":"advance","seconds":1.2})", R"({"cmd":"press","control":"Next"})"});
    }
    SendAll(child, {R"({"cmd":"advance","seconds":200})"});
    const Json state = child.Send(R"({"cmd":"state"})");
    EXPECT_EQ(state["shown"]["gameOverMenu"], true);
    return state["score"].get<int>();
  }

  std::unique_ptr<TempDir> dir_;
};

TEST_F(ProfileKillTest, SettingsAndScoresWrittenBeforeAKillMidGameAreThereOnTheNextStart) {
  int score = 0;
  {
    ScriptChild child(Args());
    ASSERT_TRUE(child.Started());
    score = LoseAGame(child);
    ASSERT_GT(score, 0);
    // A new game, well under way, and killed while it runs frames.
    SendAll(child, {R"({"cmd":"press","control":"Restart"})", R"({"cmd":"advance","seconds":1.5})",
                    R"({"cmd":"press","control":"Start"})", R"({"cmd":"press","control":"Shop:Gun"})",
                    R"({"cmd":"tap","x":0,"y":5})", R"({"cmd":"advance","seconds":8})"});
    const Json running = child.Send(R"({"cmd":"state"})");
    ASSERT_GT(running["enemies"].size(), 0u) << "mid-game";
    ASSERT_EQ(running["timeScale"], 1.0);
    child.Post(R"({"cmd":"advance","seconds":3600})");
    usleep(50 * 1000);
    child.Kill();
  }

  ScriptChild again(Args());
  ASSERT_TRUE(again.Started());
  const Json state = again.Send(R"({"cmd":"state"})");
  ASSERT_EQ(state["ok"], true);
  EXPECT_EQ(state["settings"]["soundsKey"], 0);
  EXPECT_EQ(state["toggles"]["Sounds"], false);
  // The killed game may have ended before the kill (the simulation runs far faster than real
  // time) and added its own score; the earlier one must be there either way.
  const Json& scores = state["scores"];
  EXPECT_NE(std::find(scores.begin(), scores.end(), Json(score)), scores.end()) << scores.dump();
  EXPECT_EQ(state["shown"]["mainMenu"], true);
  const Json log = again.Send(R"({"cmd":"log"})");
  for (const Json& line : log["lines"])
    EXPECT_EQ(line.get<std::string>().find("not a usable"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::path(Dir()) / "profile.db.corrupt"));
}

TEST_F(ProfileKillTest, ADamagedProfileIsMovedAsideWithALogLineAndTheGameStartsOnAFreshOne) {
  struct Damage {
    const char* what;
    void (*apply)(const fs::path&);
  };
  const Damage damages[] = {
      {"truncated to half", [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) / 2); }},
      {"cut inside its header", [](const fs::path& f) { fs::resize_file(f, 50); }},
      {"its pages scrambled",
       [](const fs::path& f) {
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(100);
         for (int i = 0; i < 4000; ++i) io.put(static_cast<char>(i * 37 + 11));
       }},
      {"not a database at all",
       [](const fs::path& f) {
         std::ofstream(f, std::ios::binary | std::ios::trunc) << "settings: sounds off\n";
       }},
  };
  for (const Damage& damage : damages) {
    SCOPED_TRACE(damage.what);
    fs::remove_all(Dir());
    fs::create_directories(Dir());
    {
      ScriptChild child(Args());
      ASSERT_TRUE(child.Started());
      ASSERT_GT(LoseAGame(child), 0);
      child.Kill();
    }
    {
      // The killed process's last commits are in the write-ahead log beside the file; closing
      // the database cleanly moves them into the file, which is what gets damaged.
      Log log;
      log.SetEcho(false);
      ASSERT_TRUE(Database::Open(File().string(), log));
    }
    ASSERT_FALSE(fs::exists(File().string() + "-wal"));
    damage.apply(File());

    ScriptChild again(Args());
    ASSERT_TRUE(again.Started());
    const Json state = again.Send(R"({"cmd":"state"})");
    ASSERT_EQ(state["ok"], true);
    EXPECT_EQ(state["shown"]["mainMenu"], true);
    EXPECT_EQ(state["settings"]["soundsKey"], 1) << "a fresh profile";
    EXPECT_TRUE(state["scores"].empty());
    bool said = false;
    const Json log = again.Send(R"({"cmd":"log"})");
    for (const Json& line : log["lines"])
      said = said || line.get<std::string>().find("moved it to") != std::string::npos;
    EXPECT_TRUE(said) << "a log line says where the damaged file went: " << log.dump();
    EXPECT_TRUE(fs::exists(fs::path(Dir()) / "profile.db.corrupt"));
    // The fresh profile keeps what is written to it from now on.
    ASSERT_EQ(again.Send(R"({"cmd":"press","control":"Music"})")["ok"], true);
    again.Kill();
    ScriptChild third(Args());
    EXPECT_EQ(third.Send(R"({"cmd":"state"})")["settings"]["musicKey"], 0);
  }
}

}  // namespace
}  // namespace holdline::test
