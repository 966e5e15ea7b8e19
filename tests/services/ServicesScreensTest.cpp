// The in-game leaderboard and achievements panels: what their rows say, showing and closing, and
// the link to the client that fills them.
#include "services/ServicesScreens.h"

#include <gmock/gmock.h>

#include "services/LocalGameServices.h"
#include "services/ServicesFixture.h"

namespace holdline::test {
namespace {

using ::testing::ElementsAre;

class ScreensTest : public ::testing::Test {
 protected:
  ScreensTest() {
    scene = std::make_unique<Scene>(1);
    scene->log().SetEcho(false);
    LocalGameServices::Options options;
    options.clock = [] { return int64_t{1710374400}; };  // 2024-03-14 00:00 UTC
    services = std::make_unique<LocalGameServices>(nullptr, scene->log(), TestGps(), options);
    scene->UseServices(services.get());
    GameObject& holder = scene->Create("screens");
    ServicesScreens& s = holder.Add<ServicesScreens>();
    s.leaderboard = Panel("leaderboard", 3, s.scoreRows);
    s.achievements = Panel("achievements", 2, s.achievementRows);
    screens = s;
    scene->RunPending();
    services->Activate();
    services->Authenticate(nullptr);
  }

  ObjectRef Panel(const char* name, int rows, std::vector<ObjectRef>& out) {
    GameObject& panel = scene->Create(name);
    panel.ui = UiElement{};
    for (int i = 0; i < rows; ++i) {
      GameObject& row = scene->Create("row", panel.id());
      row.ui = UiElement{};
      row.ui->kind = UiKind::kText;
      out.emplace_back(row);
    }
    panel.SetActive(false);
    return panel;
  }

  std::vector<std::string> Rows(const std::vector<ObjectRef>& rows) {
    std::vector<std::string> texts;
    for (const ObjectRef& row : rows) texts.push_back(row->ui->text);
    return texts;
  }

  // Declared first so it goes last: the scene takes its objects down while the client is there.
  std::unique_ptr<LocalGameServices> services;
  std::unique_ptr<Scene> scene;
  Ref<ServicesScreens> screens;
};

TEST_F(ScreensTest, TheLeaderboardListsTheBestScoresWithDifficultyWaveAndDateAndCloses) {
  services->ShowLeaderboard("lead");
  EXPECT_THAT(Rows(screens->scoreRows), ElementsAre("No scores yet", "", ""));
  EXPECT_TRUE(screens->leaderboard->ActiveInHierarchy());
  screens->CloseLeaderboard();
  EXPECT_FALSE(screens->leaderboard->ActiveInHierarchy());

  // A score kept before waves were (wave 0) shows none.
  for (auto [score, difficulty, wave] : {std::tuple{300, 0, 5}, {4200, 2, 12}, {10, 1, 1}, {900, 7, 0}})
    services->ReportScore(score, "lead", difficulty, wave, nullptr);
  services->ShowLeaderboard("lead");
  EXPECT_THAT(Rows(screens->scoreRows),
              ElementsAre("1.  4200  hard  wave 12  2024-03-14", "2.  900  level 7  2024-03-14",
                          "3.  300  easy  wave 5  2024-03-14"));
}

TEST_F(ScreensTest, TheAchievementsScreenShowsEachAchievementWithItsProgress) {
  services->IncrementAchievement("a1000", 350, nullptr);
  services->ShowAchievements();
  EXPECT_THAT(Rows(screens->achievementRows),
              ElementsAre("1000 points: 350 / 1000", "2500 points: 0 / 2500"));
  EXPECT_TRUE(screens->achievements->ActiveInHierarchy());
  screens->CloseAchievements();
  EXPECT_FALSE(screens->achievements->ActiveInHierarchy());

  EXPECT_EQ(ServicesScreens::AchievementRow({"a", "Hard work", 0, 0, true, 0}), "Hard work: unlocked");
  EXPECT_EQ(ServicesScreens::AchievementRow({"a", "Hard work", 0, 0, false, 0}), "Hard work: locked");
  EXPECT_EQ(ServicesScreens::AchievementRow({"a", "Top for all", 1000, 1000, true, 0}),
            "Top for all: unlocked (1000 / 1000)");
  // A time edited far outside the calendar still gives a date.
  EXPECT_EQ(ServicesScreens::ScoreRow(1, {5, 1, 0, -99, 0, {}}), "1.  5  normal  1970-01-01");
  // A shared board's row: its own rank, and the name last.
  EXPECT_EQ(ServicesScreens::ScoreRow(1, {5, 1, 7, 0, 24, "ana"}), "24.  5  normal  wave 7  1970-01-01  ana");
}

TEST_F(ScreensTest, TheScreensLeaveTheClientWhenTheyGo) {
  scene->Destroy(screens->id());
  scene->RunFrame();
  services->ShowLeaderboard("lead");  // would reach a destroyed behaviour if still linked

  // The same when the whole scene goes before the client.
  GameObject& holder = scene->Create("screens again");
  holder.Add<ServicesScreens>();
  scene->RunPending();
  scene.reset();
  services->ShowAchievements();
}

}  // namespace
}  // namespace holdline::test
