// Taps on the markers of the zone: builds, silent refusals, the refusals shown for a cut route or
// a trap, and taps against camera drags.
#include "construction/ZoneMarkerController.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "construction/ConstructionFixture.h"

namespace holdline::test {
namespace {

// A wall of towers across row y from x = -4 to 3: the only way down is (4, y).
void WallWithGapAtTheRight(ConstructionRig& r, float y) {
  for (int x = -4; x <= 3; ++x) r.PlaceTower({static_cast<float>(x), y});
}

// The pocket (-4, 1), (-4, 2) at the left edge, open only below, through the marker (-4, 0).
void PocketAtTheLeftEdge(ConstructionRig& r, bool thirdTower = true) {
  for (Vec2 cell : {Vec2{-3, 1}, Vec2{-3, 2}, Vec2{-4, 3}}) r.PlaceTower(cell);
  // With it, three tower colliders (the new one included) lie within one unit of the marker.
  if (thirdTower) r.PlaceTower({-3, 0});
}

// A refusal that shows: the log line, the red marker refused for good, no tower, nothing paid and
// no NewTower.
void ExpectShownRefusal(ConstructionRig& r, Vec2 cell) {
  ZoneMarkerController* m = r.MarkerAt(cell);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(r.LogCount("БЛОКИРОВКА!"), 1);
  EXPECT_TRUE(m->Blocked());
  EXPECT_FALSE(m->ConstrAlowed());
  EXPECT_EQ(m->object().sprite->color, Color::Red());
  EXPECT_EQ(r.Game().currentMoney, 100);
  EXPECT_EQ(r.Game().moneyText->ui->text, "100");
  EXPECT_EQ(r.probe->builds, 0);
  EXPECT_TRUE(r.WarningShown());
  EXPECT_FALSE(r.HasTower(cell));
}

TEST(ZoneMarkerTest, ATapOnAFreeMarkerBuildsPaysAndRemovesTheMarker) {
  ConstructionRig r;
  r.Press(r.gunButton);
  const int markers = r.MarkerCount();
  r.Tap({1.0f, 3.0f});
  EXPECT_TRUE(r.HasTower({1.0f, 3.0f}));
  EXPECT_EQ(r.Game().currentMoney, 90);
  EXPECT_EQ(r.Game().moneyText->ui->text, "90");
  EXPECT_EQ(r.probe->builds, 1);
  EXPECT_EQ(r.MarkerCount(), markers - 1);
  EXPECT_EQ(r.MarkerAt({1.0f, 3.0f}), nullptr);
  EXPECT_EQ(r.Game().lastTower->Position().xy(), (Vec2{1.0f, 3.0f}));
  EXPECT_EQ(r.LogCount("БЛОКИРОВКА!"), 0);
}

TEST(ZoneMarkerTest, MoneyEqualToTheCostIsEnoughAndOneLessDoesNothing) {
  for (const auto& [money, built] : {std::pair{10, true}, std::pair{9, false}}) {
    SCOPED_TRACE(money);
    ConstructionOptions options;
    options.startMoney = money;
    ConstructionRig r(options);
    r.Press(r.gunButton);
    // Too little money chooses the type without opening the zone; this test is about the tap.
    r.Game().ShowConstrZone();
    r.scene.RunFrame();
    r.Tap({-2.0f, 4.0f});
    EXPECT_EQ(r.HasTower({-2.0f, 4.0f}), built);
    EXPECT_EQ(r.Game().currentMoney, built ? 0 : money);
    if (!built) {
      // Silent: no line, and the marker still white and allowed.
      EXPECT_TRUE(r.scene.log().Lines().empty());
      EXPECT_TRUE(r.MarkerAt({-2.0f, 4.0f})->ConstrAlowed());
    }
  }
}

TEST(ZoneMarkerTest, ATapThatWouldCutTheLastRouteIsRefusedForGood) {
  ConstructionRig r;
  WallWithGapAtTheRight(r, 0.0f);
  r.Press(r.gunButton);
  r.Tap({4.0f, 0.0f});
  ExpectShownRefusal(r, {4.0f, 0.0f});

  // With a gap opened elsewhere the marker still refuses, silently now.
  r.scene.Destroy(r.scene.FindAllWithTag("Tower")[0]);
  r.Frames(3);
  r.Tap({4.0f, 0.0f});
  EXPECT_FALSE(r.HasTower({4.0f, 0.0f}));
  EXPECT_EQ(r.LogCount("БЛОКИРОВКА!"), 1);
  EXPECT_EQ(r.MarkerAt({4.0f, 0.0f})->object().sprite->color, Color::Red());

  // Hiding and showing the zone gives a fresh marker there, which builds.
  r.Game().HideConstrZone();
  r.scene.RunFrame();
  r.Game().ShowConstrZone();
  r.scene.RunFrame();
  ASSERT_NE(r.MarkerAt({4.0f, 0.0f}), nullptr);
  EXPECT_TRUE(r.MarkerAt({4.0f, 0.0f})->ConstrAlowed());
  r.Tap({4.0f, 0.0f});
  EXPECT_TRUE(r.HasTower({4.0f, 0.0f}));
}

TEST(ZoneMarkerTest, ARefusedTowerTakesNoPartInTheGame) {
  ConstructionRig r;
  WallWithGapAtTheRight(r, 0.0f);
  r.Press(r.boosterButton);
  r.Tap({4.0f, 0.0f});
  ASSERT_EQ(r.LogCount("БЛОКИРОВКА!"), 1);
  r.Frames(2);
  // The wall's towers next to the refused booster got no boost from it, and kept none.
  for (ObjectId id : r.scene.FindAllWithTag("Tower")) {
    const TowerController& wall = *r.scene.Get(id)->Get<TowerController>();
    EXPECT_TRUE(wall.Grants().empty());
    EXPECT_EQ(wall.buff, 0.0f);
    EXPECT_EQ(wall.currentDamage, 5);
  }
  EXPECT_FALSE(r.HasTower({4.0f, 0.0f}));
}

TEST(ZoneMarkerTest, TheWarningBlinksForSixTenthsOfASecond) {
  ConstructionRig r;
  WallWithGapAtTheRight(r, 3.0f);
  r.Press(r.gunButton);
  r.Tap({4.0f, 3.0f});
  ASSERT_EQ(r.LogCount("БЛОКИРОВКА!"), 1);
  // Shown at the click; the waits of 0.12 s fall due at 7.2, 14.4, ... frames after it and resume
  // at the first frame at or after that; at 0.6 s (frame 36) it is hidden for good.
  EXPECT_TRUE(r.WarningShown());
  std::vector<int> changes;
  bool shown = true;
  for (int frame = 1; frame <= 90; ++frame) {
    r.scene.RunFrame();
    if (r.WarningShown() != shown) {
      shown = !shown;
      changes.push_back(frame);
    }
  }
  EXPECT_EQ(changes, (std::vector<int>{8, 15, 22, 29, 36}));
}

TEST(ZoneMarkerTest, ATapThatShutsAnEnemyIntoAPocketIsRefused) {
  ConstructionRig r;
  PocketAtTheLeftEdge(r);
  r.PlaceEnemy({-4.0f, 2.0f});
  r.Press(r.gunButton);
  r.Tap({-4.0f, 0.0f});
  ExpectShownRefusal(r, {-4.0f, 0.0f});
}

// The trap check on its own, with the new tower standing on the marker (-4, 0).
TEST(ZoneMarkerTest, TrapCheckNeedsAGroundEnemyThreeTowersAndAPocketItCanReach) {
  struct Case {
    const char* what;
    std::vector<Vec2> enemies;
    const char* tag;
    bool thirdTower;
    bool trap;
  };
  const Case cases[] = {
      {"a ground enemy in the pocket", {{-4, 2}}, "Enemy", true, true},
      {"an enemy whose position rounds into the pocket", {{-4.4f, 2.5f}}, "Enemy", true, true},
      {"the last of several enemies in the pocket",
       {{0, 5}, {1, 5}, {2, 5}, {-4, 1.6f}},
       "Enemy",
       true,
       true},
      {"ground enemies outside only", {{0, 5}, {3, -3}}, "Enemy", true, false},
      {"an air enemy in the pocket", {{-4, 2}}, "AirEnemy", true, false},
      {"two towers within one unit", {{-4, 2}}, "Enemy", false, false},
      {"no enemy at all", {}, "Enemy", true, false},
      // The cut-off cell above the tower is this enemy's own cell: no route, so no trap.
      {"an enemy in the probed cell", {{-4, 1}}, "Enemy", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConstructionRig r;
    PocketAtTheLeftEdge(r, c.thirdTower);
    for (Vec2 at : c.enemies) r.PlaceEnemy(at, c.tag);
    r.Game().ShowConstrZone();
    r.scene.RunFrame();
    ZoneMarkerController* m = r.MarkerAt({-4, 0});
    ASSERT_NE(m, nullptr);
    r.PlaceTower({-4, 0});
    GameObject& newTower = *r.scene.Get(r.scene.FindAllWithTag("Tower").back());
    EXPECT_EQ(m->TrapChecking(newTower), c.trap);
  }
}

TEST(ZoneMarkerTest, AnEnemyWithinOneUnitTurnsTheMarkerRedAndBlocksTheTapUntilItLeaves) {
  ConstructionRig r;
  r.Press(r.gunButton);
  const ObjectId enemy = r.PlaceEnemy({1.8f, 2.5f});
  r.Frames(2);  // a check every 0.02 s
  ZoneMarkerController& m = *r.MarkerAt({1.0f, 2.0f});
  EXPECT_EQ(m.object().sprite->color, Color::Red());
  EXPECT_FALSE(m.ConstrAlowed());
  r.Tap({1.0f, 2.0f});
  EXPECT_FALSE(r.HasTower({1.0f, 2.0f}));
  EXPECT_EQ(r.Game().currentMoney, 100);
  EXPECT_EQ(r.LogCount("БЛОКИРОВКА!"), 0);

  r.scene.Get(enemy)->SetPosition({4.0f, 8.0f});
  r.Frames(2);
  EXPECT_EQ(m.object().sprite->color, Color::White());
  r.Tap({1.0f, 2.0f});
  EXPECT_TRUE(r.HasTower({1.0f, 2.0f}));
}

TEST(ZoneMarkerTest, APressThatDragsTheCameraAndEndsOnAMarkerBuildsNothing) {
  ConstructionRig r;
  r.Press(r.gunButton);
  const Vec3 before = r.CameraPosition();
  // Pressed on the marker (0, 5), well above the bottom band, and pulled down three units over
  // half a second: the grabbed cell stays under the finger, so the release lands on it again.
  r.Drag({0.0f, 5.0f}, {0.0f, 2.0f}, 30);
  EXPECT_GT(r.CameraPosition().y, before.y + 2.0f);
  EXPECT_TRUE(r.Towers().empty());
  EXPECT_EQ(r.Game().currentMoney, 100);
  ASSERT_NE(r.MarkerAt({0.0f, 5.0f}), nullptr);
  // A plain tap with the camera at its new place builds.
  r.Tap({0.0f, 5.0f});
  EXPECT_TRUE(r.HasTower({0.0f, 5.0f}));
}

TEST(ZoneMarkerTest, ATapShorterThanTheDragDelayNeverMovesTheCameraAndBuilds) {
  ConstructionRig r;
  r.Press(r.gunButton);
  const Vec3 before = r.CameraPosition();
  // Five frames (under 0.1 s) with the finger sliding from the marker (2, 6) down to (2, 5.6).
  r.Drag({2.0f, 6.0f}, {2.0f, 5.6f}, 5);
  EXPECT_EQ(r.CameraPosition(), before);
  EXPECT_TRUE(r.HasTower({2.0f, 6.0f}));
}

TEST(ZoneMarkerTest, TheCameraNeverLeavesItsLimits) {
  ConstructionRig r;
  const CameraDrag& drag = *r.scene.Get(r.camera)->Get<CameraDrag>();
  EXPECT_EQ(drag.DeltaMin(), 1.5f);
  EXPECT_EQ(drag.DeltaMax(), 8.0f);
  // Far down, then far up, each over a second: every frame stays inside the range.
  for (const auto& [from, to] : {std::pair{Vec2{0, 10}, Vec2{0, -2}}, std::pair{Vec2{0, 6}, Vec2{0, 15}}}) {
    const Vec2 a = r.Screen(from);
    const Vec2 b = r.Screen(to);
    r.scene.RunFrame(FrameInput::Down(a));
    for (int i = 1; i <= 60; ++i) {
      r.scene.RunFrame(FrameInput::Move(Lerp(a, b, static_cast<float>(i) / 60.0f)));
      const float y = r.CameraPosition().y;
      ASSERT_GE(y, drag.DeltaMin());
      ASSERT_LE(y, drag.DeltaMax());
    }
    r.scene.RunFrame(FrameInput::Up(b));
  }
  EXPECT_EQ(r.CameraPosition().y, drag.DeltaMin());
}

}  // namespace
}  // namespace holdline::test
