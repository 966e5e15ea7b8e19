// A run whose profile cannot be kept (its folder cannot be made or written) plays on a profile in
// memory, and its main menu says so in Continue's place until a game starts. What it says is the
// profile's, not the game's: a replay of that game verifies on any profile.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/CommandLineRun.h"
#include "automation/ControlPress.h"
#include "platform/Log.h"
#include "replay/ReplayFixture.h"

namespace holdline::test {
namespace {

namespace fs = std::filesystem;

class UnkeptProfileTest : public ReplayTest {
 protected:
  UnkeptProfileTest() : dir(NewProfile()) { std::ofstream(In("file")) << "a file where a folder would go"; }
  std::string In(const std::string& name) const { return (fs::path(dir) / name).string(); }
  // A profile folder that cannot be made: its parent is a file.
  RecordedGame::Options Blocked() const { return On((fs::path(In("file")) / "profile").string()); }

  std::string dir;
};

TEST_F(UnkeptProfileTest, TheMainMenuSaysNothingWillBeKeptUntilAGameStarts) {
  RecordedGame::Options window = On("");
  window.session.profileDir.reset();
  window.session.profileFolderMissing = "there is no data folder for the game (no home)";
  window.front = ReplayFront::kWindow;
  for (const RecordedGame::Options& options : {Blocked(), window}) {
    auto game = Start(options);
    EXPECT_EQ(game->State()["notice"], "Nothing will be kept: the profile cannot be written");
    EXPECT_EQ(FindControlTap(game->scene(), "Continue").error, "control \"Continue\" is not pressable");
    long said = 0;
    for (const std::string& line : game->scene().log().Lines())
      said += line.starts_with("[profile] nothing of this run will be kept: ");
    EXPECT_EQ(said, 1);
    game->SendAll({R"({"cmd":"press","control":"NewGame"})", R"({"cmd":"advance","seconds":1.5})"});
    EXPECT_FALSE(game->State().contains("notice"));
  }
  // A profile that is kept says nothing.
  EXPECT_FALSE(Start(On(NewProfile()))->State().contains("notice"));
}

TEST_F(UnkeptProfileTest, AReplaySavedWhileTheNoticeIsShownVerifies) {
  auto game = Start(Blocked());
  game->Send(R"({"cmd":"advance","seconds":1})");
  std::string error;
  ASSERT_TRUE(game->game->SaveReplay(In("menu.jsonl"), error)) << error;
  const Outcome r = RunHoldline({"verify", In("menu.jsonl")});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
}

}  // namespace
}  // namespace holdline::test
