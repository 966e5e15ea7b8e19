#include "pathfinding/PathFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "pathfinding/RandomLayout.h"
#include "pathfinding/ReferencePathFinder.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace holdline {
namespace {

const std::string kNoPath = "путь не обнаружен";

std::vector<Vec2> Column(int x, int fromY, int toY) {
  std::vector<Vec2> cells;
  for (int y = fromY;; y += fromY < toY ? 1 : -1) {
    cells.push_back({static_cast<float>(x), static_cast<float>(y)});
    if (y == toY) break;
  }
  return cells;
}

std::vector<Vec2> Join(std::vector<std::vector<Vec2>> parts) {
  std::vector<Vec2> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Routes come target first; the cases read more easily from the start side.
std::vector<Vec2> FromStartSide(std::vector<Vec2> route) {
  return {route.rbegin(), route.rend()};
}

TEST(NodeTest, TruncatesEachAxisDistanceBeforeAdding) {
  const Node node(3, {0.7f, -2.0f}, {2.6f, -0.1f}, 5);
  EXPECT_EQ(node.H, 2);  // 1.9 -> 1 and 1.9 -> 1, not 3.8 -> 3
  EXPECT_EQ(node.F, 5);
  EXPECT_EQ(node.PreviousNode, 5);
}

class PathFinderTest : public ::testing::Test {
 protected:
  PathFinderTest() {
    log.SetEcho(false);
    finder.SolidLayer = layout.Solid();
    finder.Attach(world, log);
  }

  PhysicsWorld world;
  Log log;
  RandomLayout layout{world};
  PathFinder finder;
};

struct RouteCase {
  const char* name;
  std::vector<Vec2> solid;
  Vec2 start;
  Vec2 target;
  std::vector<Vec2> fromStartSide;  // empty: no route
  std::vector<std::string> lines;
};

TEST_F(PathFinderTest, FindsTheRoutesTheTieBreakPicks) {
  const std::vector<RouteCase> cases = {
      {"empty grid, straight down the column", {}, {0, 14}, {0, -4}, Column(0, 13, -4), {}},
      {"one solid cell is passed on the left",
       {{0, 5}},
       {0, 14},
       {0, -4},
       Join({Column(0, 13, 6), {{-1, 6}, {-1, 5}, {-1, 4}}, Column(0, 4, -4)}),
       {}},
      {"a target off the grid next to it is reached",
       {},
       {0, 14},
       {5, 10},
       {{1, 14}, {2, 14}, {3, 14}, {4, 14}, {4, 13}, {4, 12}, {4, 11}, {4, 10}, {5, 10}},
       {}},
      {"one row below the grid is reached", {}, {0, 14}, {0, -5}, Column(0, 13, -5), {}},
      {"two rows below the grid are not", {}, {0, 14}, {0, -6}, {}, {kNoPath}},
      {"a solid target is still reached", {{0, -4}}, {0, 14}, {0, -4}, Column(0, 13, -4), {}},
      {"solid cells in the free area do not block",
       {{0, 12}, {0, 11}},
       {0, 14},
       {0, -4},
       Column(0, 13, -4),
       {}},
      {"a start whose neighbours are all off the grid", {}, {6, 14}, {0, -4}, {}, {kNoPath}},
      {"a full solid row cuts the grid",
       {{-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
       {0, 14},
       {0, -4},
       {},
       {kNoPath}},
      {"start and target in one cell", {}, {0, 14}, {0, 14.4f}, {}, {}},
      {"halves round to even: (0.5, 1.5) is (0, 2), (-0.5, -2.5) is (0, -2)",
       {},
       {0.5f, 1.5f},
       {-0.5f, -2.5f},
       Column(0, 1, -2),
       {}},
      {"a solid start cell is left all the same", {{2, 3}}, {2, 3}, {2, 1}, {{2, 2}, {2, 1}}, {}},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    layout.Clear();
    for (Vec2 cell : c.solid) layout.AddTower(static_cast<int>(cell.x), static_cast<int>(cell.y));
    log.Take();
    const std::vector<Vec2> route = finder.GetPath(c.start, c.target);
    EXPECT_EQ(FromStartSide(route), c.fromStartSide);
    EXPECT_EQ(log.Take(), c.lines);
    EXPECT_TRUE(finder.PathToTarget.empty());
  }
}

TEST_F(PathFinderTest, InspectionListsShowTheLastSearch) {
  // Four neighbours off the grid: the start node and four non-walkable nodes, four passes.
  finder.GetPath({6.4f, 14}, {0, -4});
  ASSERT_EQ(finder.CheckedNodes.size(), 5u);
  EXPECT_EQ(finder.CheckedNodes[0], Node(0, {6, 14}, {0, -4}, Node::kNone));
  EXPECT_EQ(finder.CheckedNodes[1], Node(1, {5, 14}, {0, -4}, 0));
  EXPECT_EQ(finder.CheckedNodes[4], Node(1, {6, 15}, {0, -4}, 0));
  EXPECT_EQ(finder.FreeNodes, finder.CheckedNodes);

  // A start of (2.5, 14) is the cell (2, 14); a found route leaves FreeNodes empty.
  EXPECT_EQ(finder.GetPath({2.5f, 14}, {0, -4}).size(), 20u);
  EXPECT_EQ(finder.CheckedNodes.front().Position, (Vec2{2, 14}));
  EXPECT_TRUE(finder.FreeNodes.empty());

  finder.GetPath({0, 14}, {0, 14.4f});
  EXPECT_TRUE(finder.CheckedNodes.empty());
}

TEST_F(PathFinderTest, SeesAColliderCreatedJustBeforeTheCall) {
  EXPECT_EQ(FromStartSide(finder.GetPath({0, 14}, {0, -4})), Column(0, 13, -4));
  const ColliderId tower = layout.AddTower(0, 5);
  EXPECT_EQ(finder.GetPath({0, 14}, {0, -4}).size(), 20u);
  world.SetTransform(tower, {0, 20}, 0);
  EXPECT_EQ(finder.GetPath({0, 14}, {0, -4}).size(), 18u);
  world.SetTransform(tower, {0, 5}, 0);
  world.SetEnabled(tower, false);
  EXPECT_EQ(finder.GetPath({0, 14}, {0, -4}).size(), 18u);
  world.SetEnabled(tower, true);
  EXPECT_EQ(finder.GetPath({0, 14}, {0, -4}).size(), 20u);
  world.Destroy(tower);
  EXPECT_EQ(finder.GetPath({0, 14}, {0, -4}).size(), 18u);

  // Colliders on other layers never block, and a change of SolidLayer is seen at once.
  ColliderDesc enemy;
  enemy.layer = world.Layer("Enemy");
  world.Create(enemy, {0, 5}, 0);
  EXPECT_EQ(finder.GetPath({0, 14}, {0, -4}).size(), 18u);
  finder.SolidLayer = world.Mask({"Enemy"});
  EXPECT_EQ(finder.GetPath({0, 14}, {0, -4}).size(), 20u);
}

TEST_F(PathFinderTest, ThePassLimitEndsTheSearchWithTheWaitingCount) {
  // Straight down an empty column every pass expands one node: 4 + 3 per pass are waiting.
  PathFinder limited(10);
  limited.Attach(world, log);
  EXPECT_TRUE(limited.GetPath({0, 14}, {0, -4}).empty());
  EXPECT_EQ(log.Take(),
            (std::vector<std::string>{"Превышен лимит вычислений WaitingNodes.Count = 34", kNoPath}));
  EXPECT_EQ(limited.CheckedNodes.size(), 11u);
  EXPECT_EQ(limited.FreeNodes, limited.CheckedNodes);

  // The target taken on the last allowed pass still counts.
  PathFinder exact(18);
  exact.Attach(world, log);
  EXPECT_EQ(exact.GetPath({0, 14}, {0, -4}).size(), 18u);
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(PathFinderTest, UnusablePositionsAreRefusedWithAMessage) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (auto [start, target] :
       {std::pair<Vec2, Vec2>{{nan, 14}, {0, -4}}, {{0, 14}, {0, inf}}, {{0, 14}, {-3e9f, 0}}}) {
    EXPECT_TRUE(finder.GetPath(start, target).empty());
    const std::vector<std::string> lines = log.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("[pathfinding] no search from"), std::string::npos) << lines[0];
  }
}

// Everything a caller or an inspector can see of one search.
struct Outcome {
  std::vector<Vec2> route;
  std::vector<std::string> lines;
  std::vector<Node> checked;
  std::vector<Node> free;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

std::string Describe(const Outcome& o) {
  std::ostringstream out;
  out << o.route.size() << " steps:";
  for (Vec2 p : o.route) out << " (" << p.x << "," << p.y << ")";
  out << "; " << o.checked.size() << " checked, " << o.free.size() << " free; lines:";
  for (const auto& line : o.lines) out << " [" << line << "]";
  return out.str();
}

// The game's search and the plain list search on the same random scenes, in shards that ctest
// runs in parallel. A shard runs in batches that share one physics scene and, in every other
// batch, one path finder across layouts and changes, so a stale occupancy grid would show as a
// different route.
class PathFinderDifferential : public ::testing::TestWithParam<int> {};

TEST_P(PathFinderDifferential, MatchesThePlainListSearchOnRandomLayouts) {
  constexpr int kLayouts = 1000;  // per shard; ten shards
  constexpr int kBatch = 40;
  Random rng(0x5eed'2024u + static_cast<uint64_t>(GetParam()));
  Log log;
  Log referenceLog;
  log.SetEcho(false);
  referenceLog.SetEcho(false);
  int routes = 0;
  int noRoute = 0;
  int limitHit = 0;
  int sameCell = 0;
  int failures = 0;

  for (int batch = 0; batch * kBatch < kLayouts && failures < 5; ++batch) {
    PhysicsWorld world;
    RandomLayout layout(world);
    const bool shareFinder = batch % 2 == 0;
    auto shared = std::make_unique<PathFinder>();
    shared->Attach(world, log);
    for (int i = 0; i < kBatch && failures < 5; ++i) {
      const auto kind =
          static_cast<RandomLayout::Kind>(rng.Range(0, static_cast<int>(RandomLayout::Kind::kCount)));
      layout.Clear();
      layout.Build(kind, rng);
      // Some layouts run with a low pass limit, the only way to reach the limit on this grid.
      const int32_t passLimit = rng.Range(0, 8) == 0 ? rng.Range(0, 150) : PathFinder::kPassLimit;
      std::unique_ptr<PathFinder> own;
      PathFinder* finder = shared.get();
      if (!shareFinder || passLimit != PathFinder::kPassLimit) {
        own = std::make_unique<PathFinder>(passLimit);
        own->Attach(world, log);
        finder = own.get();
      }
      ReferencePathFinder reference(world, referenceLog, passLimit);
      for (int search = rng.Range(1, 5); search > 0 && failures < 5; --search) {
        const LayerMask solid = rng.Range(0, 10) == 0 ? layout.TowersOnly() : layout.Solid();
        finder->SolidLayer = solid;
        reference.SolidLayer = solid;
        const Vec2 start = RandomLayout::RandomStart(rng);
        const Vec2 target = RandomLayout::RandomTarget(rng, start);

        Outcome fast{finder->GetPath(start, target), log.Take(), finder->CheckedNodes, finder->FreeNodes};
        Outcome plain{reference.GetPath(start, target), referenceLog.Take(), reference.Checked(),
                      reference.Free()};
        if (!(fast == plain)) {
          ++failures;
          ADD_FAILURE() << "batch " << batch << " layout " << i << " kind " << static_cast<int>(kind)
                        << " from (" << start.x << "," << start.y << ") to (" << target.x << "," << target.y
                        << ")\n  fast:  " << Describe(fast) << "\n  plain: " << Describe(plain);
        }
        if (!finder->PathToTarget.empty()) ADD_FAILURE() << "PathToTarget holds a route";
        if (!fast.route.empty()) {
          ++routes;
        } else if (fast.lines.size() == 2) {
          ++limitHit;
        } else if (fast.lines.size() == 1) {
          ++noRoute;
        } else {
          ++sameCell;
        }
        if (rng.Range(0, 2) == 0) layout.Mutate(rng);
      }
    }
  }
  // The scenes must have produced every kind of outcome, or the comparison proved little.
  EXPECT_GT(routes, 500);
  EXPECT_GT(noRoute, 200);
  EXPECT_GT(limitHit, 30);
  EXPECT_GT(sameCell, 30);
}

INSTANTIATE_TEST_SUITE_P(Shards, PathFinderDifferential, ::testing::Range(0, 10));

}  // namespace
}  // namespace holdline

namespace holdline {
namespace {

// RouteExists answers from the last route while it stays walkable: through layouts that keep
// changing, with a few start and target cells asked again and again, it must say what a full
// search says and log what it logs.
// A path finder on a world of its own.
class RouteExistsTest : public ::testing::Test {
 protected:
  RouteExistsTest() {
    log.SetEcho(false);
    finder.Attach(world, log);
    finder.SolidLayer = layout.Solid();
  }
  PhysicsWorld world;
  Log log;
  RandomLayout layout{world};
  PathFinder finder;
};

TEST_F(RouteExistsTest, SaysWhatASearchSaysThroughChangingLayouts) {
  ReferencePathFinder reference(world, log);
  reference.SolidLayer = layout.Solid();
  Random rng(0x7007'e215u);
  for (int round = 0; round < 3000; ++round) {
    if (round % 300 == 0) {
      layout.Clear();
      layout.Build(
          static_cast<RandomLayout::Kind>(rng.Range(0, static_cast<int>(RandomLayout::Kind::kCount))), rng);
    }
    if (rng.Range(0, 3) == 0) layout.Mutate(rng);
    // A handful of fixed ends, as a game asks from its spawn point to its target.
    const Vec2 ends[][2] = {{{0, 13}, {0, -4}}, {{-4, 12}, {4, -3}}, {{2, 9}, {-3, -4}}};
    const auto& pick = ends[rng.Range(0, 3)];
    log.Take();
    const bool exists = finder.RouteExists(pick[0], pick[1]);
    const std::vector<std::string> lines = log.Take();
    const bool found = !reference.GetPath(pick[0], pick[1]).empty();
    ASSERT_EQ(exists, found) << "round " << round;
    ASSERT_EQ(lines, log.Take()) << "round " << round;
  }
}

// The answer from the last route is what makes a tap cheap: it must be taken while the route is
// walkable, and given up once a tower stands on it.
TEST_F(RouteExistsTest, AnswersFromTheLastRouteUntilSomethingStandsOnIt) {
  const Vec2 spawn{0, 13};
  const Vec2 goal{0, -4};
  ASSERT_TRUE(finder.RouteExists(spawn, goal));
  const std::vector<Vec2> route = finder.GetPath(spawn, goal);
  ASSERT_GT(route.size(), 2u);
  // Another search leaves its own lists; an answer from the last route keeps them.
  ASSERT_FALSE(finder.GetPath({-4, -4}, {4, -4}).empty());
  const std::vector<Node> other = finder.CheckedNodes;
  layout.AddTower(3, 3);  // off the straight route down the middle
  EXPECT_TRUE(finder.RouteExists(spawn, goal));
  EXPECT_EQ(finder.CheckedNodes, other) << "no search ran";
  const Vec2 onRoute = route[route.size() / 2];
  layout.AddTower(static_cast<int>(onRoute.x), static_cast<int>(onRoute.y));
  EXPECT_TRUE(finder.RouteExists(spawn, goal));
  EXPECT_NE(finder.CheckedNodes, other) << "a tower on the route makes it search again";
}

}  // namespace
}  // namespace holdline
