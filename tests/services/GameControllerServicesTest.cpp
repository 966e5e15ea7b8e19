// What GameController reports to the game-services client, in which order, and what it logs.
#include <gmock/gmock.h>

#include "game/Wave.h"
#include "services/ServicesFixture.h"

namespace holdline::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Starts each test from a signed-in game with four waves, an empty call record and an empty log,
// so that expectations list only what the test itself causes. The recording client notes each call
// as text at once, while its answer comes with the next frame.
class ReportingTest : public ServicesGameTest {
 protected:
  void SetUp() override {
    Build(&client);
    for (int i = 0; i < 4; ++i) Game().waves.emplace_back(scene.Create("wave").Add<Wave>());
    scene.RunFrame();  // the sign-in's answer
    // The sign-in calls and their log lines are dropped only after the frame. Dropped earlier, the
    // answer's line would turn up in a test's first expectation.
    client.Take();
    GameLines();
  }
  RecordingServices client;
};

TEST_F(ServicesGameTest, SignInActivatesEnablesTheDebugLogThenSignsInAndLogsTheAnswer) {
  for (bool success : {true, false}) {
    Scene fresh{1};
    fresh.log().SetEcho(false);
    RecordingServices client;
    client.answer = success;
    fresh.UseServices(&client);
    fresh.Create("GameController").Add<GameController>();
    // RunPending starts the controller without a frame going by, so the three calls are already
    // out while the answer is still pending. The log stays empty until RunFrame.
    fresh.RunPending();
    EXPECT_THAT(client.calls, ElementsAre("Activate", "SetDebugLog 1", "Authenticate"));
    EXPECT_THAT(fresh.log().Take(), IsEmpty()) << "the game does not wait for the answer";
    fresh.RunFrame();
    EXPECT_THAT(fresh.log().Take(), ElementsAre(success ? "Authenticate удачно" : "Authenticate неудачно"));
  }
}

TEST_F(ReportingTest, ALostGameWithScoreZeroReportsZeroAtItsWaveAndAddsZeroStepsToEachScoreAchievement) {
  Game().currentWave = 2;  // lost in the third wave, which the HUD shows as 3/4
  Game().GameOver();
  // Index 2 goes out as wave 3, after the difficulty, which is 1 when no test step sets it. A
  // score of 0 is not skipped: the board and the four score achievements still get their calls.
  EXPECT_THAT(client.Take(), ElementsAre("ReportScore 0 lead 1 3", "Increment a1000 0", "Increment a2500 0",
                                         "Increment a5000 0", "Increment a10000 0"));
  EXPECT_THAT(GameLines(), ElementsAre("Отправляем прогресс для a1000", "Отправляем прогресс для a2500",
                                       "Отправляем прогресс для a5000", "Отправляем прогресс для a10000"));
  // The request lines above are written during GameOver. The result lines need the frame that
  // delivers the answers, so the two sets are read separately.
  scene.RunFrame();
  EXPECT_THAT(GameLines(),
              ElementsAre("Результат удачно добавлен в таблицу лидеров", "Прогресс a1000 обновлен",
                          "Прогресс a2500 обновлен", "Прогресс a5000 обновлен", "Прогресс a10000 обновлен"));
}

TEST_F(ReportingTest, FailedAnswersLogNothing) {
  client.answer = false;
  Game().score = 40;
  SetDifficulty(0);
  Game().Win();
  Game().CheckAllTopAchievement(Type(1));
  GameLines();
  scene.RunFrame();
  EXPECT_THAT(GameLines(), IsEmpty());
}

TEST_F(ReportingTest,
       AFlawlessWinOnHardUnlocksHardWorkThenFlawlessThenReportsTheScoreWithItsBonusesAndTheLastWave) {
  SetDifficulty(2);
  Game().score = 150;
  Game().currentWave = 3;
  Game().Win();
  // 150 + 2 x 100 for hard + 20 lives x 20.
  EXPECT_THAT(client.Take(),
              ElementsAre("Progress hardWork 100", "Progress flawless 100", "ReportScore 750 lead 2 4",
                          "Increment a1000 750", "Increment a2500 750", "Increment a5000 750",
                          "Increment a10000 750"));
  EXPECT_THAT(GameLines(), ElementsAre("Отправляем прогресс для a1000", "Отправляем прогресс для a2500",
                                       "Отправляем прогресс для a5000", "Отправляем прогресс для a10000"));
  scene.RunFrame();
  EXPECT_THAT(GameLines(),
              ElementsAre("Открыто достижение hardWork", "Открыто достижение flawless",
                          "Результат удачно добавлен в таблицу лидеров", "Прогресс a1000 обновлен",
                          "Прогресс a2500 обновлен", "Прогресс a5000 обновлен", "Прогресс a10000 обновлен"));
}

TEST_F(ReportingTest, TheWinAchievementsFollowTheDifficultyAndTheLivesLeft) {
  struct Case {
    int difficulty;
    int lives;
    std::vector<std::string> unlocked;
  };
  // Flawless needs all 20 lives, so 19 and 1 give the difficulty achievement alone. Difficulty -1
  // with 5 lives earns nothing.
  const Case cases[] = {
      {0, 20, {"Progress easyWalk 100", "Progress flawless 100"}},
      {1, 19, {"Progress championsLeap 100"}},
      {2, 1, {"Progress hardWork 100"}},
      // No menu chooses these; no difficulty achievement, the flawless check still runs.
      {3, 20, {"Progress flawless 100"}},
      {-1, 5, {}},
  };
  for (const Case& c : cases) {
    SetDifficulty(c.difficulty);
    Game().currentLives = c.lives;
    Game().Win();
    std::vector<std::string> calls = client.Take();
    // Keeps only the calls that start with Progress, since rfind with position 0 can match nowhere
    // but at the start. The score and step calls would otherwise have to be listed for each case.
    std::erase_if(calls, [](const std::string& call) { return call.rfind("Progress", 0) != 0; });
    EXPECT_EQ(calls, c.unlocked) << "difficulty " << c.difficulty << ", lives " << c.lives;
  }
}

TEST_F(ReportingTest, EachTypesFirstTopLevelAddsItsShareAndTheLastTypeAlsoTheWholeTotal) {
  // No frame runs in this loop, so the answers to the five calls pile up until the RunFrame below.
  for (int i = 1; i <= 5; ++i) {
    Game().CheckAllTopAchievement(Type(i));
    // 1000 / 6 = 166, plus 1.
    EXPECT_THAT(client.Take(), ElementsAre("Increment topForAll 167")) << "type " << i;
    EXPECT_THAT(GameLines(), ElementsAre("type " + std::to_string(i) + " получила топ уровень первый раз!"));
    EXPECT_EQ(scene.settings().GetInt("type " + std::to_string(i), 0), 1);
  }
  Game().CheckAllTopAchievement(Type(6));
  // Six shares of 167 make 1002, already past 1000, yet completing the set also sends the full
  // total as a call of its own.
  EXPECT_THAT(client.Take(), ElementsAre("Increment topForAll 167", "Increment topForAll 1000"));
  EXPECT_THAT(GameLines(),
              ElementsAre("type 6 получила топ уровень первый раз!", "Все башни достигали топ-уровня"));
  scene.RunFrame();
  std::vector<std::string> answered(6, "Прогресс ACH_TOP_FOR_ALL обновлен");
  answered.push_back("Прогресс ACH_TOP_FOR_ALL обновлен максимально");
  EXPECT_EQ(GameLines(), answered);

  // Every later top level, of any type, sends the whole total again.
  Game().CheckAllTopAchievement(Type(2));
  EXPECT_THAT(client.Take(), ElementsAre("Increment topForAll 1000"));
  EXPECT_THAT(GameLines(), ElementsAre("Все башни достигали топ-уровня"));
}

TEST_F(ReportingTest, ASecondTowerOfAFlaggedTypeAddsNoSteps) {
  Game().CheckAllTopAchievement(Type(3));
  client.Take();
  GameLines();
  Game().CheckAllTopAchievement(Type(3));
  // The flag of type 3 is already set and five types still lack theirs, so neither the share nor
  // the total is sent.
  EXPECT_THAT(client.Take(), IsEmpty());
  EXPECT_THAT(GameLines(), IsEmpty());
}

TEST_F(ReportingTest, AnEditedFlagCountsItsTypeOnceAndAnUnknownTowerCountsForNoType) {
  // A profile edited by hand: one type holds 2, so the sum of the values would pass for all six.
  scene.settings().SetInt("type 1", 2);
  // With the 2 stored here, the values add up to 6 once type 5 is flagged (2 + 4 x 1). A sum would
  // send the 1000 there; counting the types that have a flag gives 5 and holds it back.
  for (int i = 2; i <= 5; ++i) {
    Game().CheckAllTopAchievement(Type(i));
    EXPECT_THAT(client.Take(), ElementsAre("Increment topForAll 167")) << "type " << i;
  }
  GameObject& stray = scene.CreateTemplate("stray");
  TowerController& other = stray.Add<TowerController>();
  other.towerName = "not in the shop";
  Game().CheckAllTopAchievement(other);
  // The stray tower had no flag yet, so it still sends a share. Together with types 1 to 5 that
  // makes six flagged names, but the total waits for type 6.
  EXPECT_THAT(client.Take(), ElementsAre("Increment topForAll 167"));
  Game().CheckAllTopAchievement(Type(6));
  EXPECT_THAT(client.Take(), ElementsAre("Increment topForAll 167", "Increment topForAll 1000"));
}

TEST_F(ServicesGameTest, WithoutTowerTypesATopLevelIsFlaggedButCountsNoSteps) {
  RecordingServices client;
  // With no types there is no share to compute, as 1000 would be divided by zero. The flag and its
  // log line do not depend on the share.
  Build(&client, 0);
  client.Take();
  GameLines();
  GameObject& t = scene.CreateTemplate("lone");
  TowerController& tower = t.Add<TowerController>();
  tower.towerName = "lone";
  Game().CheckAllTopAchievement(tower);
  EXPECT_THAT(client.Take(), IsEmpty());
  EXPECT_THAT(GameLines(), ElementsAre("lone получила топ уровень первый раз!"));
  EXPECT_EQ(scene.settings().GetInt("lone", 0), 1);
}

TEST_F(ReportingTest, TheButtonsOpenTheScreensAndQuittingSignsOut) {
  Game().ClickHighScore();
  Game().ClickAchievements();
  EXPECT_THAT(client.Take(), ElementsAre("ShowLeaderboard lead", "ShowAchievements"));
  EXPECT_THAT(GameLines(), ElementsAre("Click High Score Btn", "Click Achievements Btn"));
  Game().QuitGame();
  EXPECT_THAT(client.Take(), ElementsAre("SignOut"));
  EXPECT_TRUE(scene.platform().quitRequested);
}

TEST_F(ServicesGameTest, WithoutAClientTheGameStillWritesItsOwnLines) {
  Build(nullptr);
  Game().GameOver();
  Game().CheckAllTopAchievement(Type(1));
  Game().ClickHighScore();
  // Lines about requests are the game's own and appear without a client. Lines about results come
  // from answers, and none are listed here.
  EXPECT_THAT(GameLines(), ElementsAre("Отправляем прогресс для a1000", "Отправляем прогресс для a2500",
                                       "Отправляем прогресс для a5000", "Отправляем прогресс для a10000",
                                       "type 1 получила топ уровень первый раз!", "Click High Score Btn"));
  scene.RunFrame();
}

}  // namespace
}  // namespace holdline::test
