// Enemy movement: the walk along searched routes, searching again after tower changes, flight,
// arrival, blocked routes, and what time does to all of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "EnemyFixture.h"
#include "towers/TowerController.h"

namespace holdline::test {
namespace {

using EnemyMovementTest = EnemyTest;

bool OnRoute(const std::vector<Vec2>& route, Vec2 cell) {
  return std::find(route.begin(), route.end(), cell) != route.end();
}

TEST_F(EnemyMovementTest, AGroundEnemyWalksItsRouteToTheTargetAndCostsALife) {
  EnemyController& e = Spawn(walker, {0.0f, 13.0f});
  const ObjectRef enemy = e.object();
  // The column x = 0, target cell first; the first step goes down, so the enemy faces -90 degrees.
  ASSERT_EQ(e.WayPoints().size(), 17u);
  EXPECT_EQ(e.WayPoints().front(), (Vec2{0.0f, -4.0f}));
  EXPECT_EQ(e.WayPoints().back(), (Vec2{0.0f, 12.0f}));
  EXPECT_EQ(e.CurrentPoint(), 16);
  EXPECT_EQ(e.NextPosition(), (Vec2{0.0f, 12.0f}));
  EXPECT_NEAR(enemy->Rotation().EulerZ(), 270.0f, 1e-3f);
  EXPECT_EQ(e.currentHp, 10);

  // One unit a second: 17 units take 17 s, plus the frame on which arrival is noticed.
  int frames = 0;
  while (!Gone(enemy) && frames < 2000) {
    scene.RunFrame();
    ++frames;
    if (!Gone(enemy)) {
      EXPECT_FLOAT_EQ(enemy->Position().x, 0.0f);
    }
  }
  EXPECT_GE(frames, 17 * 60);
  EXPECT_LE(frames, 17 * 60 + 3);
  EXPECT_EQ(Game().currentLives, 19);
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"-1"});
  Frames(1);
  EXPECT_EQ(scene.FindAllWithTag("Enemy").size(), 0u);
}

TEST_F(EnemyMovementTest, TheDeviationIsDrawnOnceAndShiftsEveryWayPoint) {
  Game().deviation = 0.15f;
  EnemyController& drawn = Spawn(walker, {0.0f, 13.0f});
  const Vec2 d = drawn.deviationVector;
  EXPECT_GT(d.SqrMagnitude(), 0.0f);
  EXPECT_LE(std::max(std::fabs(d.x), std::fabs(d.y)), 0.15f);
  for (size_t i = 0; i < drawn.WayPoints().size(); ++i)
    EXPECT_EQ(drawn.WayPoints()[i], (Vec2{0.0f, -4.0f + static_cast<float>(i)} + d)) << i;
  // The first segment starts where the enemy was made, without deviation.
  EXPECT_EQ(drawn.NextPosition(), (Vec2{0.0f, 12.0f} + d));
  Frames(1);
  EXPECT_EQ(drawn.object().Position(), (Vec3{0.0f, 13.0f, 0.0f}));

  // A deviation already written into the template (as the passenger routine does) stays.
  Enemy(walker).deviationVector = {0.25f, -0.125f};
  EXPECT_EQ(Spawn(walker, {1.0f, 13.0f}).deviationVector, (Vec2{0.25f, -0.125f}));
}

TEST_F(EnemyMovementTest, ATowerPlacedMidSegmentReroutesAtTheNextWayPointWithOneSearch) {
  EnemyController& e = Spawn(walker, {0.0f, 10.0f});
  PathFinder& finder = *e.object().Get<PathFinder>();
  ASSERT_TRUE(RunUntil([&] { return e.NextPosition() == Vec2{0.0f, 6.0f}; }));
  Frames(20);  // a third of the way from (0, 7) to (0, 6)
  Tower({0.0f, 4.0f});
  AnnounceTowerChange(false);
  Tower({-1.0f, 3.0f});
  AnnounceTowerChange(true);
  finder.CheckedNodes.clear();
  // The segment under way is finished as it was.
  ASSERT_TRUE(RunUntil([&] { return e.NextPosition() != Vec2{0.0f, 6.0f}; }));
  EXPECT_FALSE(finder.CheckedNodes.empty()) << "searched at (0, 6)";
  EXPECT_EQ(e.WayPoints().front(), (Vec2{0.0f, -4.0f}));
  EXPECT_EQ(e.NextPosition(), e.WayPoints().back());
  EXPECT_EQ(Distance(e.NextPosition(), {0.0f, 6.0f}), 1.0f);
  EXPECT_FALSE(OnRoute(e.WayPoints(), {0.0f, 4.0f}));
  EXPECT_FALSE(OnRoute(e.WayPoints(), {-1.0f, 3.0f}));
  // Both towers were seen by that one search: the following way points need none.
  finder.CheckedNodes.clear();
  const Vec2 reached = e.NextPosition();
  ASSERT_TRUE(RunUntil([&] { return e.NextPosition() != reached; }));
  EXPECT_TRUE(finder.CheckedNodes.empty());
  const ObjectRef enemy = e.object();
  EXPECT_TRUE(RunUntil([&] { return Gone(enemy); }));
  EXPECT_EQ(Game().currentLives, 19);
}

TEST_F(EnemyMovementTest, SellingATowerReroutesGroundEnemiesThroughTheNewTowerEvent) {
  const ObjectId sold = Tower({0.0f, 4.0f});
  TowerController& tower = scene.Get(sold)->Add<TowerController>();
  tower.maxLevel = 0;
  tower.costs = {10};
  tower.damages = {1};
  tower.ranges = {1.0f};
  tower.fireRates = {1.0f};
  EnemyController& e = Spawn(walker, {0.0f, 8.0f});
  EXPECT_FALSE(OnRoute(e.WayPoints(), {0.0f, 4.0f}));
  Frames(20);  // mid-segment
  Game().pressedTower = tower;
  Game().SellTower();
  Frames(1);  // the tower is gone at the end of the frame; the enemy still walks its old route
  EXPECT_EQ(e.NextPosition(), (Vec2{0.0f, 7.0f}));
  ASSERT_TRUE(RunUntil([&] { return e.NextPosition() != Vec2{0.0f, 7.0f}; }));
  EXPECT_EQ(e.WayPoints().size(), 11u);  // straight down the column from (0, 7)
  EXPECT_TRUE(OnRoute(e.WayPoints(), {0.0f, 4.0f}));
}

TEST_F(EnemyMovementTest, AnEnemyOnItsLastSegmentIsNotRerouted) {
  EnemyController& e = Spawn(walker, {0.0f, -2.0f});
  PathFinder& finder = *e.object().Get<PathFinder>();
  ASSERT_TRUE(RunUntil([&] { return e.CurrentPoint() == 0; }));
  Tower({1.0f, -4.0f});
  AnnounceTowerChange(false);
  finder.CheckedNodes.clear();
  const ObjectRef enemy = e.object();
  bool searched = false;
  for (int i = 0; i < 200 && !Gone(enemy); ++i) {
    searched = searched || !finder.CheckedNodes.empty();  // read while the path finder exists
    scene.RunFrame();
  }
  EXPECT_TRUE(Gone(enemy));
  EXPECT_FALSE(searched);
  EXPECT_EQ(Game().currentLives, 19);
}

TEST_F(EnemyMovementTest, ALongFramePassesAtMostOneWayPoint) {
  // 2.5 units a frame on one-unit segments.
  Enemy(walker).speed = 150.0f;
  EnemyController& e = Spawn(walker, {0.0f, 13.0f});
  std::vector<float> shown;
  for (int i = 0; i < 5; ++i) {
    scene.RunFrame();
    shown.push_back(e.object().Position().y);
  }
  EXPECT_EQ(shown, (std::vector<float>{13.0f, 12.0f, 11.0f, 10.0f, 9.0f}));
}

TEST_F(EnemyMovementTest, NoRouteLogsBlockingAndRemovesTheEnemyWithoutALife) {
  for (int x = -4; x <= 4; ++x) Tower({static_cast<float>(x), 0.0f});
  scene.log().Take();
  const ObjectRef atStart = Spawn(walker, {0.0f, 13.0f}).object();
  EXPECT_TRUE(Gone(atStart));
  EXPECT_EQ(scene.log().Take(), (std::vector<std::string>{"путь не обнаружен", "Блокировка пути!"}));

  // Blocked after a tower change: searched at the next way point, and removed there.
  EnemyController& walking = Spawn(walker, {0.0f, -1.0f});
  const ObjectRef later = walking.object();
  Frames(10);
  // The target's three neighbours on the grid.
  Tower({-1.0f, -4.0f});
  Tower({1.0f, -4.0f});
  Tower({0.0f, -3.0f});
  AnnounceTowerChange(false);
  scene.log().Take();
  ASSERT_TRUE(RunUntil([&] { return Gone(later); }, 200));
  EXPECT_EQ(Count(scene.log().Take(), "Блокировка пути!"), 1);
  Frames(2);
  EXPECT_EQ(Game().currentLives, 20);
  EXPECT_EQ(Game().score, 0);
  EXPECT_EQ(Game().currentMoney, 0);
  EXPECT_TRUE(scene.FindAllWithTag("Enemy").empty());
}

TEST_F(EnemyMovementTest, AirEnemiesFlyStraightOverTowersAndIgnoreTowerChanges) {
  Enemy(flyer).deviationVector = {0.1f, 0.2f};
  Enemy(flyer).speed = 2.0f;
  EnemyController& e = Spawn(flyer, {1.0f, 13.0f});
  const ObjectRef enemy = e.object();
  EXPECT_TRUE(e.WayPoints().empty());
  EXPECT_FLOAT_EQ(e.NextPosition().x, 1.1f);
  EXPECT_FLOAT_EQ(e.NextPosition().y, -3.8f);
  Tower({1.0f, 5.0f});
  e.ChangePath(false);
  Frames(120);
  EXPECT_TRUE(e.WayPoints().empty());
  EXPECT_FLOAT_EQ(enemy->Position().x, 1.1f);
  EXPECT_NEAR(enemy->Position().y, 13.2f - 2.0f * 119.0f / 60.0f, 1e-3f);
  EXPECT_NEAR(enemy->Rotation().EulerZ(), 270.0f, 1e-3f);
  ASSERT_TRUE(RunUntil([&] { return Gone(enemy); }, 600));
  EXPECT_EQ(Game().currentLives, 19);
}

TEST_F(EnemyMovementTest, AFlyerMadeAtTheTargetsHeightArrivesOnItsFirstMovingFrame) {
  // Its one segment has no length (a share of 0 / 0 while paused); it must neither arrive while
  // paused nor stay once time runs.
  scene.time().SetTimeScale(0.0f);
  const ObjectRef enemy = Spawn(flyer, {2.0f, -4.0f}).object();
  Frames(5);
  ASSERT_FALSE(Gone(enemy));
  EXPECT_FLOAT_EQ(enemy->Position().y, -4.0f);
  scene.time().SetTimeScale(1.0f);
  Frames(3);
  EXPECT_TRUE(Gone(enemy));
  EXPECT_EQ(Game().currentLives, 19);
}

TEST_F(EnemyMovementTest, TimeScaleZeroStopsEveryEnemy) {
  Enemy(walker).speed = 150.0f;  // past each way point on every frame: the excess must not creep
  Spawn(walker, {0.0f, 13.0f});
  Enemy(walker).speed = 1.0f;
  Spawn(walker, {1.0f, 13.0f});
  Enemy(flyer).speed = 2000.0f;  // at the target's height after one frame
  Spawn(flyer, {-1.0f, 13.0f});
  Spawn(carrier, {2.0f, 13.0f});
  Frames(1);
  scene.time().SetTimeScale(0.0f);
  Frames(1);  // the scale takes effect from the next frame
  std::vector<Vec3> before;
  for (EnemyController* e : Enemies()) before.push_back(e->object().Position());
  ASSERT_EQ(before.size(), 4u);
  Frames(120);
  std::vector<Vec3> after;
  for (EnemyController* e : Enemies()) after.push_back(e->object().Position());
  EXPECT_EQ(after, before);
  EXPECT_EQ(Game().currentLives, 20);
}

struct FactorCase {
  const char* name;
  bool air;
  bool freeze;
  bool bash;
  float share;  // of the normal distance per frame
};

TEST_F(EnemyMovementTest, FreezeAndBashScaleTheDistancePerFrame) {
  const FactorCase cases[] = {
      {"frozen", false, true, false, 0.7f},
      {"bashed", false, false, true, 0.1f},
      {"frozen and bashed", false, true, true, 0.07f},
      {"frozen flyer", true, true, false, 0.7f},
      {"bashed flyer", true, false, true, 1.0f},
  };
  for (const FactorCase& c : cases) {
    EnemyController& normal = Spawn(c.air ? flyer : walker, {-2.0f, 13.0f});
    EnemyController& slowed = Spawn(c.air ? flyer : walker, {2.0f, 13.0f});
    slowed.Health(0, c.freeze, c.bash);
    Frames(1);
    EXPECT_NEAR(slowed.Progress() / normal.Progress(), c.share, 1e-5f) << c.name;
    normal.DestroyObject(true);
    slowed.DestroyObject(true);
    Frames(1);
  }
}

}  // namespace
}  // namespace holdline::test
