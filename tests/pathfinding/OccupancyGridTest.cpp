#include "pathfinding/OccupancyGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pathfinding/PathFinder.h"
#include "pathfinding/RandomLayout.h"
#include "pathfinding/ReferencePathFinder.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace holdline {
namespace {

using Cell = OccupancyGrid::Cell;

Vec2 CentreOf(int32_t index) {
  return {static_cast<float>(OccupancyGrid::kMinX + index % OccupancyGrid::kWidth),
          static_cast<float>(OccupancyGrid::kMinY + index / OccupancyGrid::kWidth)};
}

// What a fresh query of every cell says: solid where a collider of `mask` holds the centre,
// except in the free area.
std::vector<Cell> Truth(const PhysicsWorld& world, LayerMask mask) {
  std::vector<Cell> cells;
  for (int32_t i = 0; i < OccupancyGrid::kCells; ++i) {
    const bool solid = i < OccupancyGrid::kQueriedCells && world.AnyAtPoint(CentreOf(i), mask);
    cells.push_back(solid ? Cell::kSolid : Cell::kFree);
  }
  return cells;
}

std::vector<int32_t> UnknownCells(const OccupancyGrid& grid) {
  std::vector<int32_t> unknown;
  for (int32_t i = 0; i < OccupancyGrid::kCells; ++i)
    if (grid.cells()[i] == Cell::kUnknown) unknown.push_back(i);
  return unknown;
}

// Every known cell must hold the fresh answer, and querying the others must give it: a cell the
// grid failed to mark after a change shows as a wrong known cell.
void ExpectMatchesFreshQueries(OccupancyGrid& grid, const PhysicsWorld& world, LayerMask mask) {
  const std::vector<Cell> truth = Truth(world, mask);
  for (int32_t i = 0; i < OccupancyGrid::kCells; ++i) {
    const Cell known = grid.cells()[i];
    if (known == Cell::kUnknown) {
      ASSERT_LT(i, OccupancyGrid::kQueriedCells) << "the free area is never queried";
      EXPECT_EQ(grid.Query(i), truth[i]) << "cell " << CentreOf(i).x << "," << CentreOf(i).y;
    } else {
      EXPECT_EQ(known, truth[i]) << "stale cell " << CentreOf(i).x << "," << CentreOf(i).y;
    }
  }
}

class OccupancyGridTest : public ::testing::Test {
 protected:
  // A grid that has followed the layout and knows every cell.
  void FollowAndLearn() {
    grid.Follow(world, layout.Solid());
    ExpectMatchesFreshQueries(grid, world, layout.Solid());
    ASSERT_TRUE(UnknownCells(grid).empty());
  }

  PhysicsWorld world;
  RandomLayout layout{world};
  OccupancyGrid grid;
};

TEST_F(OccupancyGridTest, AChangeMakesOnlyTheCellsUnderItUnknown) {
  const ColliderId a = layout.AddTower(0, 0);
  const ColliderId b = layout.AddTower(2, 3);
  ColliderDesc round;
  round.radius = 0.3f;
  round.layer = world.Layer("Obstacle");
  const ColliderId obstacle = world.Create(round, {-2.0f, 5.0f}, 0.0f);
  ColliderDesc noise;
  noise.layer = world.Layer("Enemy");
  const ColliderId enemy = world.Create(noise, {1.0f, 1.0f}, 0.0f);

  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<Vec2> unknown;  // exactly these cells must be asked again
  };
  const std::vector<Case> cases = {
      {"a tower built", [&] { layout.AddTower(-3, -2); }, {{-3, -2}}},
      {"a tower removed", [&] { world.Destroy(a); }, {{0, 0}}},
      {"a tower moved",
       [&] {
         world.SetTransform(b, {3.0f, -4.0f}, 0.0f);
       },
       {{2, 3}, {3, -4}}},
      {"a tower switched off", [&] { world.SetEnabled(b, false); }, {{3, -4}}},
      {"a tower switched on again", [&] { world.SetEnabled(b, true); }, {{3, -4}}},
      // A radius of 1.2 reaches the centres of the four neighbours, whose boxes the change holds.
      {"an obstacle grown",
       [&] { world.SetRadius(obstacle, 1.2f); },
       {{-3, 4}, {-2, 4}, {-1, 4}, {-3, 5}, {-2, 5}, {-1, 5}, {-3, 6}, {-2, 6}, {-1, 6}}},
      {"a tower in the free area", [&] { layout.AddTower(0, 11); }, {}},
      {"a collider on another layer moved",
       [&] {
         world.SetTransform(enemy, {0.0f, 5.0f}, 0.0f);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FollowAndLearn();
    c.change();
    grid.Follow(world, layout.Solid());
    std::vector<int32_t> expected;
    for (Vec2 cell : c.unknown)
      expected.push_back(OccupancyGrid::Index(static_cast<int32_t>(cell.x), static_cast<int32_t>(cell.y)));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(UnknownCells(grid), expected);
    ExpectMatchesFreshQueries(grid, world, layout.Solid());
  }
}

TEST_F(OccupancyGridTest, StartsOverWhenItCannotTellWhatChanged) {
  struct Case {
    const char* name;
    std::function<LayerMask()> change;  // returns the mask of the next Follow
  };
  PhysicsWorld other;
  RandomLayout otherLayout{other};
  otherLayout.AddTower(1, 1);
  const std::vector<Case> cases = {{"more changes than the journal holds",
                                    [&] {
                                      for (int i = 0; i < 100; ++i) layout.AddTower(i % 9 - 4, 8);
                                      layout.Clear();
                                      layout.AddTower(4, 4);
                                      return layout.Solid();
                                    }},
                                   {"other solid layers", [&] { return layout.TowersOnly(); }},
                                   {"forgotten", [&] {
                                      grid.Forget();
                                      return layout.Solid();
                                    }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FollowAndLearn();
    const LayerMask mask = c.change();
    grid.Follow(world, mask);
    EXPECT_EQ(UnknownCells(grid).size(), static_cast<size_t>(OccupancyGrid::kQueriedCells));
    ExpectMatchesFreshQueries(grid, world, mask);
  }

  // Another world: nothing known about this one holds there.
  FollowAndLearn();
  grid.Follow(other, otherLayout.Solid());
  EXPECT_EQ(UnknownCells(grid).size(), static_cast<size_t>(OccupancyGrid::kQueriedCells));
  ExpectMatchesFreshQueries(grid, other, otherLayout.Solid());
}

// Random layouts and random changes, sometimes many at once, sometimes with only part of the grid
// learnt in between, as searches leave it.
TEST_F(OccupancyGridTest, MatchesFreshQueriesThroughRandomChanges) {
  Random rng(0x0cc0'9a1du);
  for (int round = 0; round < 300; ++round) {
    if (round % 50 == 0) {
      layout.Clear();
      layout.Build(
          static_cast<RandomLayout::Kind>(rng.Range(0, static_cast<int>(RandomLayout::Kind::kCount))), rng);
    }
    for (int changes = rng.Range(0, 10) == 0 ? rng.Range(20, 80) : rng.Range(1, 4); changes > 0; --changes)
      layout.Mutate(rng);
    grid.Follow(world, layout.Solid());
    if (rng.Range(0, 2) == 0) {
      ExpectMatchesFreshQueries(grid, world, layout.Solid());
    } else {
      const std::vector<Cell> truth = Truth(world, layout.Solid());
      for (int32_t i = 0; i < OccupancyGrid::kCells; ++i) {
        if (grid.cells()[i] != Cell::kUnknown) {
          EXPECT_EQ(grid.cells()[i], truth[i]) << "round " << round << " cell " << i;
        } else if (rng.Range(0, 3) == 0) {
          EXPECT_EQ(grid.Query(i), truth[i]) << "round " << round << " cell " << i;
        }
      }
    }
    if (HasFailure()) return;
  }
}

// Copies of a path finder share one grid: two on one world, one on another. Each must answer for
// its own world and for every change, whichever copy used the grid last.
TEST(SharedOccupancyGridTest, CopiesOnTwoWorldsEachAnswerForTheirOwn) {
  Log log;
  log.SetEcho(false);
  PhysicsWorld worlds[2];
  RandomLayout layouts[2] = {RandomLayout{worlds[0]}, RandomLayout{worlds[1]}};
  Random rng(0x5a4e'd001u);
  for (RandomLayout& layout : layouts) layout.Build(RandomLayout::Kind::kMaze, rng);
  PathFinder first;
  first.Attach(worlds[0], log);
  first.SolidLayer = layouts[0].Solid();
  PathFinder sameWorld = first;
  PathFinder otherWorld = first;
  otherWorld.Attach(worlds[1], log);
  otherWorld.SolidLayer = layouts[1].Solid();
  struct User {
    PathFinder* finder;
    int world;
  };
  const User users[] = {{&first, 0}, {&sameWorld, 0}, {&otherWorld, 1}};

  for (int step = 0; step < 600; ++step) {
    const User& user = users[rng.Range(0, 3)];
    // Mostly the same world as the last search, so the grid is refreshed more often than refilled.
    if (rng.Range(0, 2) == 0) layouts[user.world].Mutate(rng);
    ReferencePathFinder reference(worlds[user.world], log);
    reference.SolidLayer = layouts[user.world].Solid();
    const Vec2 start = RandomLayout::RandomStart(rng);
    const Vec2 target = RandomLayout::RandomTarget(rng, start);
    EXPECT_EQ(user.finder->GetPath(start, target), reference.GetPath(start, target)) << "step " << step;
    EXPECT_EQ(user.finder->CheckedNodes, reference.Checked()) << "step " << step;
    if (HasFailure()) return;
  }
}

// A world destroyed and another made in its place: attaching again must not take the old grid for
// the new world's, even where the new world's journal reads like a continuation of the old one's.
TEST(SharedOccupancyGridTest, AttachingToANewWorldAtAnOldAddressStartsOver) {
  Log log;
  log.SetEcho(false);
  std::optional<PhysicsWorld> world;
  world.emplace();
  PathFinder finder;
  {
    RandomLayout layout(*world);
    layout.AddTower(0, 5);
    finder.SolidLayer = layout.Solid();
    finder.Attach(*world, log);
    EXPECT_EQ(finder.GetPath({0, 14}, {0, -4}).size(), 20u);
  }
  const PhysicsWorld* old = &*world;
  world.reset();
  world.emplace();
  ASSERT_EQ(&*world, old);
  RandomLayout layout(*world);
  // A full row, so no route; its first tower, on the cell the old search went through, is the
  // change the old world's watch would take as already seen.
  for (int x : {0, -4, -3, -2, -1, 1, 2, 3, 4}) layout.AddTower(x, 0);
  finder.SolidLayer = layout.Solid();
  finder.Attach(*world, log);
  EXPECT_TRUE(finder.GetPath({0, 14}, {0, -4}).empty());
  EXPECT_EQ(log.Take(), std::vector<std::string>{"путь не обнаружен"});
}

}  // namespace
}  // namespace holdline
