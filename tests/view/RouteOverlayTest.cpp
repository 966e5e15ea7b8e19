// The enemies' route over the map: faint, and stronger while the construction zone is open.
#include "view/RouteOverlay.h"

#include <gtest/gtest.h>

#include <set>

#include "enemies/EnemyController.h"
#include "session/PlayFixture.h"

namespace holdline::test {
namespace {

using Cell = std::pair<int, int>;

Cell CellOf(Vec2 p) {
  return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
}

class RouteOverlayTest : public PlayTest {
 protected:
  // Every step drawn, as (from, to) cells; each must be one unit long.
  std::set<std::pair<Cell, Cell>> Steps() {
    std::set<std::pair<Cell, Cell>> steps;
    for (const OverlayPath& p : overlay.Paths()) {
      EXPECT_EQ(p.points.size(), 2u);
      if (p.points.size() != 2) continue;
      EXPECT_FLOAT_EQ(Distance(p.points[0], p.points[1]), 1.0f);
      for (Vec2 q : p.points)
        EXPECT_EQ(Vec2(q), Vec2(static_cast<float>(CellOf(q).first), static_cast<float>(CellOf(q).second)));
      EXPECT_TRUE(steps.emplace(CellOf(p.points[0]), CellOf(p.points[1])).second) << "drawn twice";
    }
    return steps;
  }
  // Follows the steps from `from`; the cells visited, ending where no step goes on.
  static std::vector<Cell> Walk(const std::set<std::pair<Cell, Cell>>& steps, Cell from) {
    std::vector<Cell> cells{from};
    for (bool moved = true; moved && cells.size() < 100;) {
      moved = false;
      for (const auto& [a, b] : steps)
        if (a == cells.back()) {
          cells.push_back(b);
          moved = true;
          break;
        }
    }
    return cells;
  }

  RouteOverlay overlay{scene()};
};

TEST_F(RouteOverlayTest, TheRouteIsFaintWhileTheZoneIsClosedAndStrongWhileItIsOpen) {
  Press("NewGame");
  Advance(1.5);
  auto alphas = [&] {
    std::set<float> a;
    for (const OverlayPath& p : overlay.Paths()) a.insert(p.color.a);
    return a;
  };
  EXPECT_EQ(alphas(), std::set<float>{RouteOverlay::kFaint.a});
  Press("Shop:Gun");
  EXPECT_EQ(alphas(), std::set<float>{RouteOverlay::kColor.a});
  TapWorld({0.0f, 11.0f});  // the open ground above the zone closes it
  EXPECT_TRUE(game().Markers().empty());
  EXPECT_EQ(alphas(), std::set<float>{RouteOverlay::kFaint.a});
}

TEST_F(RouteOverlayTest, ATowerJustPlacedOnAnEnemysWayIsNeverUnderItsDots) {
  StartGame();
  Advance(6.0);
  std::vector<ObjectId> enemies = scene().FindAllWithTag("Enemy");
  ASSERT_FALSE(enemies.empty());
  const EnemyController& e = *scene().Get(enemies.front())->Get<EnemyController>();
  Press("Shop:Gun");
  Steps();  // the overlay has looked at the cells on the way before the tower stands
  // A cell a few steps ahead on the enemy's way, off the spawn route's first stretch.
  bool placed = false;
  Cell cell{};
  for (int i = e.CurrentPoint() - 3; i > 0 && !placed; --i) {
    cell = CellOf(e.WayPoints()[static_cast<size_t>(i)] - e.deviationVector);
    const size_t before = scene().FindAllWithTag("Tower").size();
    TapWorld({static_cast<float>(cell.first), static_cast<float>(cell.second)});
    placed = scene().FindAllWithTag("Tower").size() > before;
  }
  ASSERT_TRUE(placed);
  for (const auto& [a, b] : Steps()) {
    EXPECT_NE(a, cell);
    EXPECT_NE(b, cell);
  }
}

TEST_F(RouteOverlayTest, TheSpawnRouteLeadsToTheTargetAndBendsAroundANewTower) {
  Press("NewGame");
  Advance(1.5);
  Press("Shop:Gun");
  const Cell spawn = CellOf(session->level().map.spawnPoint);
  const Cell target = CellOf(session->level().map.target);
  std::vector<Cell> walk = Walk(Steps(), spawn);
  ASSERT_GT(walk.size(), 2u);
  EXPECT_EQ(walk.back(), target);
  EXPECT_NE(std::find(walk.begin(), walk.end(), Cell{0, 6}), walk.end()) << "straight down at first";

  TapWorld({0.0f, 6.0f});
  ASSERT_EQ(scene().FindAllWithTag("Tower").size(), 1u);
  walk = Walk(Steps(), spawn);
  EXPECT_EQ(walk.back(), target);
  EXPECT_EQ(std::find(walk.begin(), walk.end(), Cell{0, 6}), walk.end()) << "around the tower";
}

TEST_F(RouteOverlayTest, AWalkingEnemysRemainingWayIsDrawnWithoutItsPersonalOffset) {
  StartGame();
  Advance(6.0);
  std::vector<ObjectId> enemies = scene().FindAllWithTag("Enemy");
  ASSERT_FALSE(enemies.empty());
  Press("Shop:Gun");
  // The enemy's route as the overlay should show it, even when it differs from the spawn route.
  const EnemyController& e = *scene().Get(enemies.front())->Get<EnemyController>();
  const auto steps = Steps();
  for (int i = e.CurrentPoint(); i > 0; --i) {
    const Cell a = CellOf(e.WayPoints()[static_cast<size_t>(i)] - e.deviationVector);
    const Cell b = CellOf(e.WayPoints()[static_cast<size_t>(i - 1)] - e.deviationVector);
    EXPECT_TRUE(steps.contains({a, b})) << a.first << "," << a.second << " -> " << b.first << "," << b.second;
  }
}

}  // namespace
}  // namespace holdline::test
