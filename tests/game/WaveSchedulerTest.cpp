// The waves on their timer: spawning, the next-wave command, the clock, passengers, the win.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "GameFixture.h"

namespace holdline::test {
namespace {

// Runs `action` once, in the frame-tick phase of the next frame.
class FrameAction : public BehaviourOf<FrameAction> {
 public:
  std::function<void()> action;
  void OnFrame() override {
    if (action) std::exchange(action, nullptr)();
  }
};

class WaveSchedulerTest : public GameTest {
 protected:
  // Runs `frames` frames and returns, for every enemy that appeared, where it was created (a copy
  // is made in the routine phase and moves only from the next frame on).
  std::map<uint64_t, Vec2> CollectSpawns(int frames) {
    std::map<uint64_t, Vec2> spawned;
    for (int i = 0; i <= frames; ++i) {
      for (EnemyController* e : Enemies()) spawned.emplace(e->id().Packed(), e->object().Position().xy());
      if (i < frames) scene.RunFrame();
    }
    return spawned;
  }
};

TEST_F(WaveSchedulerTest, EnemiesScatterOnWholeUnitsAndCarryTheirWavesValues) {
  GameOptions options;
  options.randomSpawn = 2;
  options.enemiesPerWave = 40;
  options.spawnWait = 0.1f;
  Build(options);
  Game().Started();
  const std::map<uint64_t, Vec2> spawned = CollectSpawns(5 * 60);
  ASSERT_EQ(spawned.size(), 40u);
  std::set<float> offsets;
  for (const auto& [id, at] : spawned) {
    offsets.insert(at.x);
    EXPECT_FLOAT_EQ(at.y, 10.0f);
  }
  // From -randomSpawn included to +randomSpawn excluded.
  EXPECT_EQ(offsets, (std::set<float>{-2.0f, -1.0f, 0.0f, 1.0f}));
  for (EnemyController* e : Enemies()) {
    EXPECT_EQ(e->hp, 100);
    EXPECT_EQ(e->reward, 0);
  }
}

TEST_F(WaveSchedulerTest, AWavesOwnIntervalAndScatterReplaceTheControllers) {
  struct Case {
    float waveSpawnWait;
    int waveRandomSpawn;
    int controllerRandomSpawn;
    int spawnedInOneSecond;  // the first enemy comes at once
    bool onSpawnPoint;
  };
  const Case cases[] = {
      {0.0f, 0, 0, 2, true},    // the controller's 1 s, no scatter
      {0.25f, 0, 0, 5, true},   // the wave's 0.25 s
      {0.25f, 3, 0, 5, false},  // the wave's scatter with none on the controller
      {0.25f, 0, 3, 5, false},  // the controller's scatter
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.waveSpawnWait << " " << c.waveRandomSpawn << " "
                                    << c.controllerRandomSpawn);
    Scene fresh{static_cast<uint64_t>(c.waveRandomSpawn * 10 + c.controllerRandomSpawn)};
    fresh.log().SetEcho(false);
    GameObject& spawn = fresh.Create("spawn");
    spawn.SetPosition({0, 10});
    GameObject& flyer = fresh.CreateTemplate("flyer");
    flyer.SetTag("AirEnemy");
    flyer.Add<EnemyController>().air = true;
    GameController& g = fresh.Create("GameController").Add<GameController>();
    g.spawnWait = 1.0f;
    g.waveWait = 100.0f;
    g.randomSpawn = c.controllerRandomSpawn;
    g.spawnPoint = spawn;
    Wave& w = fresh.Create("wave").Add<Wave>();
    w.spawnWait = c.waveSpawnWait;
    w.randomSpawn = c.waveRandomSpawn;
    w.enemies.assign(12, ObjectRef(flyer));
    g.waves.emplace_back(w);
    fresh.RunFrame();
    g.Started();
    std::set<float> xs;
    for (int i = 0; i < 60; ++i) {
      fresh.RunFrame();
      for (ObjectId id : fresh.FindAllWithTag("AirEnemy")) xs.insert(fresh.Get(id)->Position().x);
    }
    EXPECT_EQ(fresh.FindAllWithTag("AirEnemy").size(), static_cast<size_t>(c.spawnedInOneSecond));
    EXPECT_EQ(xs == std::set<float>{0.0f}, c.onSpawnPoint);
  }
}

struct NextCase {
  int runningWave;
  int money;  // paid by the command
  int score;  // added by the command
};

class NextTest : public GameTest, public ::testing::WithParamInterface<NextCase> {};

TEST_P(NextTest, StartsTheNextWaveAtOnceAndPaysForIt) {
  const NextCase& c = GetParam();
  Build();
  GameController& g = Game();
  g.Started();
  for (int i = 0; i < c.runningWave; ++i) g.Next();
  Seconds(0.5f);  // the running wave has made its first enemy
  ASSERT_EQ(g.currentWave, c.runningWave);
  const int money = g.currentMoney;
  const int score = g.score;

  g.Next();
  const int called = c.runningWave + 1;
  EXPECT_EQ(g.currentWave, called);
  EXPECT_EQ(g.currentMoney, money + c.money);
  EXPECT_EQ(g.score, score + c.score);
  EXPECT_EQ(TextOf(g.waveNumberText), std::to_string(called + 1) + "/20");
  EXPECT_FLOAT_EQ(g.enemyTiles->LocalPosition().x, 30.0f - static_cast<float>(269 * called));
  EXPECT_TRUE(Shown(g.EnemyIcons()[called + 3]));
  EXPECT_FALSE(Shown(g.EnemyIcons()[called - 1]));
  EXPECT_TRUE(Shown(g.placeholderNext));
  EXPECT_FLOAT_EQ(g.WaveStartTime(), scene.time().Time());
  // The floating "+reward" appears one unit left of and above the start control's place (the
  // screen centre here, over the camera at (0, 5)); the texts of the earlier calls have risen.
  int rewardTexts = 0;
  for (ObjectId id : scene.Objects())
    if (const GameObject* o = scene.Get(id);
        o && o->text && Approximately(o->Position(), Vec3{-1.0f, 6.0f, 0.0f})) {
      ++rewardTexts;
      EXPECT_EQ(o->text->text, "+" + std::to_string(c.money));
      EXPECT_EQ(o->text->sortingLayer, "Text");
    }
  EXPECT_EQ(rewardTexts, 1);
  // The called wave's first enemy comes at once, and the interrupted wave's others keep coming.
  auto count = [&](int hp) {
    int n = 0;
    for (EnemyController* e : Enemies()) n += e->hp == 100 + hp ? 1 : 0;
    return n;
  };
  Frames(1);
  EXPECT_EQ(count(called), 1);
  EXPECT_EQ(count(c.runningWave), 1);
  Seconds(2.5f);
  EXPECT_EQ(count(c.runningWave), 3);
  EXPECT_EQ(count(called), 3);
  // The placeholder hides delayNext (1 s) after the command.
  EXPECT_FALSE(Shown(g.placeholderNext));
}

// nextBtnReward is 5; the reward grows by one every ten waves.
INSTANTIATE_TEST_SUITE_P(Waves, NextTest, ::testing::Values(NextCase{11, 6, 12}, NextCase{8, 5, 9}));

TEST_F(WaveSchedulerTest, NextAfterTheLastWaveHasStartedOnlyShowsThePlaceholder) {
  GameOptions options;
  options.waveCount = 3;
  Build(options);
  GameController& g = Game();
  g.Started();
  g.Next();
  g.Next();
  ASSERT_EQ(g.currentWave, 2);
  Seconds(2);
  ASSERT_FALSE(Shown(g.placeholderNext));
  const float strip = g.enemyTiles->LocalPosition().x;
  const int money = g.currentMoney;
  const int score = g.score;
  g.Next();
  EXPECT_TRUE(Shown(g.placeholderNext));
  EXPECT_EQ(g.currentWave, 2);
  EXPECT_EQ(g.currentMoney, money);
  EXPECT_EQ(g.score, score);
  EXPECT_EQ(TextOf(g.waveNumberText), "3/3");
  EXPECT_FLOAT_EQ(g.enemyTiles->LocalPosition().x, strip);
}

TEST_F(WaveSchedulerTest, TheClockRoundsHalvesToEvenAndNeverGoesBelowZero) {
  GameOptions options;
  options.waveCount = 1;
  options.enemiesPerWave = 0;  // no win check either: the game goes on after the last wave
  Build(options);
  GameController& g = Game();
  // Start at 0.5 s so that the remaining times below fall exactly on physics ticks.
  Frames(29);
  ASSERT_EQ(scene.time().Time(), 0.5f);
  g.Started();
  const float start = g.WaveStartTime();
  struct Check {
    float remaining;
    const char* shown;
  };
  // Ticks fall every 0.02 s; the clock is written at each.
  const Check checks[] = {{3.5f, "4"}, {2.52f, "3"}, {2.5f, "2"}, {2.48f, "2"}, {0.5f, "0"}, {-0.5f, "0"}};
  for (const Check& c : checks) {
    const float due = start + 10.0f - c.remaining;
    ASSERT_TRUE(RunUntil([&] { return scene.time().Time() >= due - 1e-4f; }));
    SCOPED_TRACE(c.remaining);
    // A frame is shorter than a tick, so the last tick of the first frame past `due` is the one due.
    EXPECT_EQ(TextOf(g.clockText), c.shown);
  }
  // Long after the last wave it stays at 0.
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    ASSERT_EQ(TextOf(g.clockText), "0");
  }
}

TEST_F(WaveSchedulerTest, TheStripMovesOneSpacingPerWaveInterval) {
  Build();
  GameController& g = Game();
  const uint64_t start = scene.time().PhysicsTickCount();
  g.Started();
  // A step at the start, then one per physics tick: 269 / 10 s x 0.02 s each.
  auto expected = [&] {
    return 30.0f - 0.538f * static_cast<float>(scene.time().PhysicsTickCount() - start + 1);
  };
  Seconds(5);
  EXPECT_NEAR(g.enemyTiles->LocalPosition().x, expected(), 0.01f);
  Seconds(5);
  EXPECT_NEAR(g.enemyTiles->LocalPosition().x, expected(), 0.01f);
  EXPECT_NEAR(g.enemyTiles->LocalPosition().x, 30.0f - 269.0f, 1.0f);
  // The icons of the current wave and the next three are shown.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Shown(g.EnemyIcons()[i]), i >= 1 && i <= 4) << i;
}

TEST_F(WaveSchedulerTest, TheWinComesAtTheFirstCheckThatFindsNoEnemy) {
  GameOptions options;
  options.waveCount = 2;
  options.enemiesPerWave = 2;
  options.waveWait = 3.0f;
  options.enemySpeed = 4.0f;  // 10 units to the target: 2.5 s
  Build(options);
  GameController& g = Game();
  g.Started();
  const float lastWaveStart = g.WaveStartTime() + 3.0f;
  float lastEnemySeen = 0.0f;
  ASSERT_TRUE(RunUntil([&] {
    if (!Enemies().empty()) lastEnemySeen = scene.time().Time();
    return Shown(g.winMenu);
  }));
  const float won = scene.time().Time();
  // Checks run from spawnWait (1 s) after the last enemy appeared (at lastWaveStart + 1), every
  // 0.5 s, and the first one after the field emptied wins.
  const float sinceFirstCheck = won - (lastWaveStart + 2.0f);
  EXPECT_GE(sinceFirstCheck, 0.0f);
  EXPECT_NEAR(sinceFirstCheck / 0.5f, std::round(sinceFirstCheck / 0.5f), 1e-3f);
  EXPECT_LE(won - lastEnemySeen, 0.5f + 1e-3f);
  EXPECT_EQ(TextOf(g.livesText), "16");
  EXPECT_EQ(TextOf(g.livesBonusScoreText), "320");
}

TEST_F(WaveSchedulerTest, AGameLostInTheFrameOfAWinCheckIsNotWonAsWell) {
  GameOptions options;
  options.waveCount = 1;
  options.enemiesPerWave = 1;
  Build(options);
  GameController& g = Game();
  g.Started();
  // The check begins 1 s after the only enemy appeared and finds it; the next one is due at
  // 1.5 s after the start, in frame 91.
  Frames(89);
  ASSERT_EQ(Enemies().size(), 1u);
  g.ChangeScore(40);
  g.currentLives = 1;
  // In that frame's ticks, before the routines, the enemy arrives with the last life.
  EnemyController* last = Enemies()[0];
  scene.Create("arrival").Add<FrameAction>().action = [&] {
    g.SubtractLife();
    last->DestroyObject(false);
  };
  scene.RunFrame();
  EXPECT_TRUE(Shown(g.gameOverMenu));
  EXPECT_FALSE(Shown(g.winMenu));
  EXPECT_EQ(g.score, 40);
  Frames(120);
  EXPECT_FALSE(Shown(g.winMenu));
}

TEST_F(WaveSchedulerTest, ACarrierReleasesThreePassengersWithHalfItsHealth) {
  Build();
  GameController& g = Game();
  const uint64_t tick = scene.time().PhysicsTickCount();
  g.SpawnPassengers(enemy, {1, 6, 0}, Quat::FromEulerZ(30), 7);
  // One now, then one at each of the next two physics ticks.
  EXPECT_EQ(Enemies().size(), 1u);
  ASSERT_TRUE(RunUntil([&] { return scene.time().PhysicsTickCount() == tick + 1; }));
  EXPECT_EQ(Enemies().size(), 2u);
  ASSERT_TRUE(RunUntil([&] { return scene.time().PhysicsTickCount() == tick + 2; }));
  ASSERT_EQ(Enemies().size(), 3u);
  for (EnemyController* e : Enemies()) {
    EXPECT_EQ(e->hp, 3);
    EXPECT_LE(std::abs(e->deviationVector.x), 0.32f);
    EXPECT_LE(std::abs(e->deviationVector.y), 0.32f);
    EXPECT_NE(e->deviationVector.SqrMagnitude(), 0.0f);
  }
}

TEST_F(WaveSchedulerTest, ARestartStopsEveryPassengerRoutineNotOnlyTheLast) {
  Build();
  GameController& g = Game();
  g.Started();
  const RoutineHandle first = g.SpawnPassengers(enemy, {1, 6, 0}, Quat::Identity(), 8);
  const RoutineHandle second = g.SpawnPassengers(enemy, {-1, 6, 0}, Quat::Identity(), 8);
  EXPECT_EQ(g.spawnPassangersCor, second);
  ASSERT_TRUE(scene.routines().Running(first));
  g.ClickRestart();
  EXPECT_FALSE(scene.routines().Running(first));
  EXPECT_FALSE(scene.routines().Running(second));
  // No passenger walks into the fresh game.
  Seconds(2);
  EXPECT_TRUE(Enemies().empty());
}

}  // namespace
}  // namespace holdline::test
