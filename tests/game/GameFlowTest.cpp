// The course of a game: start-up, difficulty, game end, the reset and the fades, the back key.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "platform/Format.h"

namespace holdline::test {
namespace {

using GameFlowTest = GameTest;

TEST_F(GameFlowTest, StartUpShowsTheFirstGamesValues) {
  Build();
  GameController& g = Game();
  EXPECT_EQ(TextOf(g.moneyText), "50");
  EXPECT_EQ(TextOf(g.livesText), "20");
  EXPECT_EQ(TextOf(g.scoreText), "0");
  EXPECT_EQ(TextOf(g.waveNumberText), "0/20");
  EXPECT_EQ(TextOf(g.difficultyText), "normal");
  EXPECT_EQ(g.currentMoney, 50);
  EXPECT_EQ(g.currentLives, 20);
  EXPECT_EQ(g.DifficultyLevel(), 1);
  EXPECT_FLOAT_EQ(g.armor, 0.2f);
  // A view 9 units wide on a 540 x 960 screen is 16 units high.
  EXPECT_FLOAT_EQ(scene.camera().orthographicSize, 8.0f);
  EXPECT_TRUE(scene.platform().screenAwake);
  // Icons of the current wave and the next three, spaced enemyTilesStep apart.
  ASSERT_EQ(g.EnemyIcons().size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Shown(g.EnemyIcons()[i]), i <= 3) << i;
    EXPECT_FLOAT_EQ(g.EnemyIcons()[i]->LocalPosition().x, static_cast<float>(i * 269));
  }
  EXPECT_FLOAT_EQ(g.EnemyTilesX(), 30.0f);
  // Nothing runs until the start command.
  Seconds(30);
  EXPECT_TRUE(Enemies().empty());
  EXPECT_EQ(TextOf(g.waveNumberText), "0/20");
}

TEST_F(GameFlowTest, ADifficultyToggleActsOnlyWhenItIsOn) {
  Build();
  GameController& g = Game();
  struct Case {
    const char* name;
    bool on;
    int level;
    float armor;
    const char* label;
  };
  // Each case starts from the one before it.
  const Case cases[] = {
      {"hard", false, 1, 0.2f, "normal"},
      {"hard", true, 2, 0.5f, "hard"},
      {"easy", false, 2, 0.5f, "hard"},
      {"easy", true, 0, 0.0f, "easy"},
      {"normal", true, 1, 0.2f, "normal"},
      {"extreme", true, 1, 0.2f, "extreme"},  // an unknown name changes only the label
  };
  for (const Case& c : cases) {
    GameObject& toggle = scene.Create(c.name);
    toggle.ui = UiElement{};
    toggle.ui->kind = UiKind::kToggle;
    toggle.ui->isOn = c.on;
    scene.log().Take();
    g.ChangeDifficulty(toggle);
    EXPECT_EQ(g.DifficultyLevel(), c.level) << c.name << c.on;
    EXPECT_FLOAT_EQ(g.armor, c.armor) << c.name << c.on;
    EXPECT_EQ(TextOf(g.difficultyText), c.label) << c.name << c.on;
    // The armour is logged as text, once per toggle that is on.
    const std::vector<std::string> logged = scene.log().Take();
    EXPECT_EQ(logged, c.on ? std::vector<std::string>{ShortestFloat(c.armor)} : std::vector<std::string>{});
  }
}

struct WinCase {
  const char* difficulty;
  int lives;
  const char* difficultyBonus;
  const char* livesBonus;
  int total;
};

class WinTest : public GameTest, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WinTest, AddsTheDifficultyAndLivesBonuses) {
  const WinCase& c = GetParam();
  Build();
  GameController& g = Game();
  GameObject& toggle = scene.Create(c.difficulty);
  toggle.ui = UiElement{};
  toggle.ui->isOn = true;
  g.ChangeDifficulty(toggle);
  g.ChangeScore(77);
  g.currentLives = c.lives;
  g.Win();
  EXPECT_EQ(TextOf(g.difficultyBunusScoreText), c.difficultyBonus);
  EXPECT_EQ(TextOf(g.livesBonusScoreText), c.livesBonus);
  EXPECT_EQ(g.score, c.total);
  EXPECT_EQ(TextOf(g.winScoreText), std::to_string(c.total));
  EXPECT_EQ(TextOf(g.scoreText), "77");  // the running score keeps the value without bonuses
  EXPECT_TRUE(Shown(g.winMenu));
  EXPECT_EQ(TextOf(g.difficultyText), c.difficulty);
  Frames(1);
  EXPECT_EQ(scene.time().TimeScale(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Difficulties, WinTest,
                         ::testing::Values(WinCase{"hard", 12, "200", "240", 77 + 440},
                                           WinCase{"normal", 20, "100", "400", 77 + 500},
                                           WinCase{"easy", 1, "0", "20", 77 + 20}));

class MoneyListener : public BehaviourOf<MoneyListener> {
 public:
  int calls = 0;
  void Changed() { ++calls; }
};

TEST_F(GameFlowTest, ARestartRestoresTheGameAndKeepsTheDifficulty) {
  Build();
  GameController& g = Game();
  MoneyListener& listener = scene.Create("listener").Add<MoneyListener>();
  g.SubscribeNewCurrentMoney(listener, &MoneyListener::Changed);
  GameObject& hard = scene.Create("hard");
  hard.ui = UiElement{};
  hard.ui->isOn = true;
  g.ChangeDifficulty(hard);

  g.Started();
  Seconds(12.5f);  // wave 2 is running, enemies are on their way
  g.Next();
  g.ChangeMoney(-40);
  g.SubtractLife();
  scene.Create("tower").SetTag("Tower");
  scene.Create("bullet").SetTag("Bullet");
  ASSERT_FALSE(Enemies().empty());
  g.Pause();
  Frames(1);
  ASSERT_EQ(scene.time().TimeScale(), 0.0f);

  const int before = listener.calls;
  g.ClickRestart();  // from the pause menu: the fade must still run
  EXPECT_EQ(listener.calls, before + 1);
  ASSERT_TRUE(RunUntil([&] { return !Shown(g.menuTransitionImg); }));
  EXPECT_EQ(scene.time().TimeScale(), 1.0f);
  EXPECT_FALSE(Shown(g.pauseMenu));
  EXPECT_EQ(g.currentMoney, 50);
  EXPECT_EQ(TextOf(g.moneyText), "50");
  EXPECT_EQ(g.currentLives, 20);
  EXPECT_EQ(TextOf(g.livesText), "20");
  EXPECT_EQ(g.score, 0);
  EXPECT_EQ(TextOf(g.scoreText), "0");
  EXPECT_EQ(g.currentWave, 0);
  EXPECT_EQ(TextOf(g.waveNumberText), "0/20");
  EXPECT_EQ(TextOf(g.clockText), "10");
  EXPECT_FLOAT_EQ(g.enemyTiles->LocalPosition().x, 30.0f);
  EXPECT_FLOAT_EQ(g.enemyTiles->LocalPosition().y, 7.0f);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Shown(g.EnemyIcons()[i]), i <= 3) << i;
  EXPECT_TRUE(Enemies().empty());
  EXPECT_TRUE(scene.FindAllWithTag("Tower").empty());
  EXPECT_TRUE(scene.FindAllWithTag("Bullet").empty());
  EXPECT_TRUE(Shown(g.startButton));
  EXPECT_FALSE(g.attackDirection);  // gone for good since the first start
  EXPECT_EQ(g.DifficultyLevel(), 2);
  EXPECT_FLOAT_EQ(g.armor, 0.5f);
  EXPECT_EQ(TextOf(g.difficultyText), "hard");
  // The waves wait for the next start.
  Seconds(25);
  EXPECT_TRUE(Enemies().empty());
  EXPECT_EQ(g.currentWave, 0);
  g.Started();
  EXPECT_EQ(TextOf(g.waveNumberText), "1/20");
}

TEST_F(GameFlowTest, TheMainMenuCommandResetsAndBringsTheMenuBack) {
  Build();
  GameController& g = Game();
  g.ClickNewGame();
  ASSERT_TRUE(RunUntil([&] { return !Shown(g.menuTransitionImg); }));
  ASSERT_FALSE(Shown(g.mainMenu));
  g.Started();
  Seconds(3);
  g.ClickMainMenu();
  // The menu comes back only once the screen is black.
  EXPECT_FALSE(Shown(g.mainMenu));
  ASSERT_TRUE(RunUntil([&] { return !Shown(g.menuTransitionImg); }));
  EXPECT_TRUE(Shown(g.mainMenu));
  EXPECT_TRUE(Enemies().empty());
  EXPECT_EQ(TextOf(g.waveNumberText), "0/20");
}

struct FadeCase {
  float transitionTime;
  int ticks;           // of one fade
  float firstLighter;  // the opacity after the first step back from black
};

class FadeTest : public GameTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(FadeTest, TakesOneTickMoreThanItsSteps) {
  const FadeCase& c = GetParam();
  GameOptions options;
  options.transitionTime = c.transitionTime;
  Build(options);
  GameController& g = Game();
  const uint64_t start = scene.time().PhysicsTickCount();
  g.ClickNewGame();
  EXPECT_TRUE(Shown(g.menuTransitionImg));
  // At most one physics tick runs per frame, so the frame of a change tells its tick.
  ASSERT_TRUE(RunUntil([&] { return !Shown(g.mainMenu); }));
  EXPECT_EQ(scene.time().PhysicsTickCount() - start, static_cast<uint64_t>(c.ticks));
  EXPECT_FLOAT_EQ(g.menuTransitionImg->ui->color.a, c.firstLighter);
  ASSERT_TRUE(RunUntil([&] { return !Shown(g.menuTransitionImg); }));
  EXPECT_EQ(scene.time().PhysicsTickCount() - start, static_cast<uint64_t>(2 * c.ticks));
  EXPECT_EQ(scene.time().TimeScale(), 1.0f);
}

// 0.5 s in ticks of 0.02 s is 25 steps; a time shorter than a tick still fades, in one tick.
INSTANTIATE_TEST_SUITE_P(Times, FadeTest,
                         ::testing::Values(FadeCase{0.5f, 26, 0.96f}, FadeCase{0.1f, 6, 0.8f},
                                           FadeCase{0.01f, 1, 0.0f}));

struct BackKeyCase {
  PlatformKind platform;
  const char* shownPanel;  // null: none but the main menu
  bool pauses;
};

class BackKeyTest : public GameTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(BackKeyTest, PausesOnAndroidUnlessTheGameHasEnded) {
  const BackKeyCase& c = GetParam();
  Build();
  GameController& g = Game();
  scene.platform().kind = c.platform;
  if (c.shownPanel)
    for (ObjectRef* panel : {&g.gameOverMenu, &g.winMenu})
      if ((*panel)->name() == c.shownPanel) (*panel)->SetActive(true);
  FrameInput back;
  back.backKey = true;
  // Twice: with the pause menu open the key pauses again and never resumes.
  scene.RunFrame(back);
  scene.RunFrame(back);
  Frames(1);
  EXPECT_EQ(scene.time().TimeScale(), c.pauses ? 0.0f : 1.0f);
  EXPECT_EQ(Shown(g.pauseMenu), c.pauses);
}

INSTANTIATE_TEST_SUITE_P(Platforms, BackKeyTest,
                         ::testing::Values(BackKeyCase{PlatformKind::kAndroid, nullptr, true},
                                           BackKeyCase{PlatformKind::kAndroid, "gameOverMenu", false},
                                           BackKeyCase{PlatformKind::kAndroid, "winMenu", false},
                                           BackKeyCase{PlatformKind::kDesktop, nullptr, false}));

TEST_F(GameFlowTest, TheBackKeyDoesNotFreezeAFade) {
  Build();
  GameController& g = Game();
  scene.platform().kind = PlatformKind::kAndroid;
  g.ClickNewGame();
  FrameInput back;
  back.backKey = true;
  scene.RunFrame(back);
  EXPECT_FALSE(Shown(g.pauseMenu));
  ASSERT_TRUE(RunUntil([&] { return !Shown(g.menuTransitionImg); }, 200));
  EXPECT_FALSE(Shown(g.mainMenu));
  scene.RunFrame(back);  // once the fade is over the key pauses again
  EXPECT_TRUE(Shown(g.pauseMenu));
}

TEST_F(GameFlowTest, LosingTheLastLifeEndsTheGameOnce) {
  Build();
  GameController& g = Game();
  g.currentLives = 1;
  g.ChangeScore(33);
  g.SubtractLife();
  EXPECT_EQ(TextOf(g.livesText), "0");
  EXPECT_TRUE(g.missSound->sound()->IsPlaying());
  EXPECT_TRUE(Shown(g.gameOverMenu));
  EXPECT_EQ(TextOf(g.gameOverScoreText), "33");
  Frames(1);
  EXPECT_EQ(scene.time().TimeScale(), 0.0f);
  // The "-1" rises from the target in red.
  std::vector<const GameObject*> texts;
  for (ObjectId id : scene.Objects())
    if (const GameObject* o = scene.Get(id); o && o->text && o->text->text == "-1") texts.push_back(o);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->text->sortingLayer, "Text");
  EXPECT_TRUE(Approximately(texts[0]->text->color, Color{0.9f, 0.0f, 0.0f, 1.0f}));
  EXPECT_TRUE(Approximately(texts[0]->Position(), g.target->Position()));
  // A late arrival takes the count below zero without a second game over.
  g.ChangeScore(10);
  g.SubtractLife();
  EXPECT_EQ(TextOf(g.livesText), "-1");
  EXPECT_EQ(TextOf(g.gameOverScoreText), "33");
}

TEST_F(GameFlowTest, EveryMoneyChangeIsAnnouncedEvenAZeroOne) {
  Build();
  GameController& g = Game();
  MoneyListener& listener = scene.Create("listener").Add<MoneyListener>();
  g.ChangeMoney(0);  // no handler yet: nothing to raise
  g.SubscribeNewCurrentMoney(listener, &MoneyListener::Changed);
  g.moneyText->ui->text = "stale";
  g.ChangeMoney(0);
  EXPECT_EQ(TextOf(g.moneyText), "50");
  g.ChangeMoney(-50);
  EXPECT_EQ(TextOf(g.moneyText), "0");
  g.ChangeMoney(-5);  // no bound: a caller that spends without testing goes below zero
  EXPECT_EQ(TextOf(g.moneyText), "-5");
  EXPECT_EQ(listener.calls, 3);
  g.UnsubscribeNewCurrentMoney(listener, &MoneyListener::Changed);
  g.ChangeMoney(1);
  EXPECT_EQ(listener.calls, 3);
}

TEST_F(GameFlowTest, QuitAsksThePlatformToEnd) {
  Build();
  Game().QuitGame();
  EXPECT_TRUE(scene.platform().quitRequested);
}

}  // namespace
}  // namespace holdline::test
