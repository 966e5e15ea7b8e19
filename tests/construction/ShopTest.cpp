// The shop buttons and the click on empty ground: choosing a type, affordability following the
// money, and closing the zone.
#include "construction/TowerButton.h"

#include <gtest/gtest.h>

#include "construction/ConstructionFixture.h"

namespace holdline::test {
namespace {

bool Shown(const ObjectRef& object) {
  return GameController::IsShown(object);
}

TEST(ShopTest, MoneyEqualToTheFirstCostMakesATypeAffordable) {
  ConstructionOptions options;
  options.startMoney = 25;
  ConstructionRig r(options);
  EXPECT_TRUE(r.Button(r.boosterButton).Active());
  EXPECT_FALSE(Shown(r.Button(r.boosterButton).notActive));
  r.Game().ChangeMoney(-1);
  EXPECT_FALSE(r.Button(r.boosterButton).Active());
  EXPECT_TRUE(Shown(r.Button(r.boosterButton).notActive));
  EXPECT_TRUE(r.Button(r.gunButton).Active());
}

TEST(ShopTest, AClickChoosesTheTypeOpensTheZoneAndHighlightsOnlyThatButton) {
  ConstructionRig r;
  r.Press(r.boosterButton);
  EXPECT_TRUE(r.Button(r.boosterButton).Chosen());
  EXPECT_FALSE(r.Button(r.gunButton).Chosen());
  EXPECT_EQ(r.Game().selectedTower.Get(), r.scene.Get(r.booster)->Get<TowerController>());
  EXPECT_EQ(r.Game().towerNameText->ui->text, "Booster");
  const int markers = r.MarkerCount();
  EXPECT_EQ(markers, 9 * 12);

  // Another type while the zone is open: the markers stay, the next build uses the new type.
  r.Press(r.gunButton);
  EXPECT_TRUE(r.Button(r.gunButton).Chosen());
  EXPECT_FALSE(r.Button(r.boosterButton).Chosen());
  EXPECT_EQ(r.MarkerCount(), markers);
  EXPECT_EQ(r.Game().towerNameText->ui->text, "Gun");
  r.Tap({2.0f, 2.0f});
  EXPECT_EQ(r.Game().currentMoney, 90);
}

TEST(ShopTest, AnUnaffordableTypeIsChosenAndShownWithoutMarkersUntilTheMoneyComes) {
  ConstructionOptions options;
  options.startMoney = 20;
  ConstructionRig r(options);
  r.Press(r.boosterButton);
  EXPECT_TRUE(r.Button(r.boosterButton).Chosen());
  EXPECT_TRUE(Shown(r.Game().characteristicsMenu));
  EXPECT_EQ(r.MarkerCount(), 0);
  r.Game().ChangeMoney(5);
  EXPECT_GT(r.MarkerCount(), 0);
}

TEST(ShopTest, PayingBelowTheCostRemovesTheMarkersAndEarningItBringsThemBack) {
  ConstructionOptions options;
  options.startMoney = 15;
  ConstructionRig r(options);
  r.Press(r.gunButton);
  const int markers = r.MarkerCount();
  r.Tap({0.0f, 2.0f});  // pays 10: 5 left, the gun no longer affordable
  EXPECT_TRUE(r.HasTower({0.0f, 2.0f}));
  EXPECT_EQ(r.Game().currentMoney, 5);
  EXPECT_EQ(r.MarkerCount(), 0);
  EXPECT_TRUE(r.Game().Markers().empty());
  EXPECT_TRUE(Shown(r.Game().characteristicsMenu));
  EXPECT_TRUE(r.Button(r.gunButton).Chosen());
  EXPECT_TRUE(Shown(r.Button(r.gunButton).notActive));

  // Earning, with no tap: the zone opens again, without a marker under the new tower.
  r.Game().ChangeMoney(5);
  EXPECT_EQ(r.MarkerCount(), markers - 1);
  EXPECT_EQ(r.MarkerAt({0.0f, 2.0f}), nullptr);
  r.scene.RunFrame();
  r.Tap({1.0f, 2.0f});
  EXPECT_TRUE(r.HasTower({1.0f, 2.0f}));
}

TEST(ShopTest, AMoneyChangeOpensNoZoneForAButtonNotChosen) {
  ConstructionOptions options;
  options.startMoney = 0;
  ConstructionRig r(options);
  r.Game().ChangeMoney(100);
  EXPECT_TRUE(r.Button(r.gunButton).Active());
  EXPECT_EQ(r.MarkerCount(), 0);
}

TEST(ShopTest, AButtonStartingHighlightedActsAsChosenAtItsFirstCheck) {
  // The scene may start a button opaque; nothing else is needed for the zone to follow it.
  ConstructionRig r;
  r.Button(r.gunButton).object().ui->color = Color::White();
  r.Button(r.gunButton).AvailabilityCheck();
  EXPECT_GT(r.MarkerCount(), 0);
}

TEST(ShopTest, AClickOnEmptyGroundClosesTheZoneAndDeselectsTheTower) {
  ConstructionRig r;
  r.Press(r.gunButton);
  r.Tap({0.0f, 2.0f});
  ASSERT_TRUE(r.HasTower({0.0f, 2.0f}));
  r.scene.RunFrame();  // the tower's first activation links it to the ground
  // Select the tower on the map, then choose a type again.
  r.Tap({0.0f, 2.0f});
  TowerController& tower = *r.scene.Get(r.scene.FindAllWithTag("Tower")[0])->Get<TowerController>();
  EXPECT_TRUE(tower.active);
  r.Press(r.gunButton);
  tower.active = true;  // as if selected again while the zone is open
  ASSERT_GT(r.MarkerCount(), 0);

  // The target's row holds no marker: a tap there reaches the ground.
  r.scene.Get(r.camera)->SetPosition({0.0f, 3.0f, -10.0f});
  r.Tap({3.0f, -4.0f});
  EXPECT_EQ(r.MarkerCount(), 0);
  EXPECT_FALSE(Shown(r.Game().characteristicsMenu));
  EXPECT_FALSE(r.Button(r.gunButton).Chosen());
  EXPECT_FALSE(tower.active);
}

}  // namespace
}  // namespace holdline::test
