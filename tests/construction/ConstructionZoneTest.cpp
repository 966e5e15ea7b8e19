// Opening and closing the construction zone, the chosen type's characteristics and the
// registration of a built tower.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "construction/ConstructionFixture.h"

namespace holdline::test {
namespace {

// Each test builds its own rig, puts the GameController into a state through shop presses, taps or
// direct field writes, then checks what its zone methods leave behind. The controller's marker
// list is the shared state: a marker object can be gone or waiting for destruction while its entry
// remains, so this helper returns only live cells, in list order.
std::vector<Vec2> MarkerCells(ConstructionRig& r) {
  std::vector<Vec2> cells;
  for (const ObjectRef& m : r.Game().Markers())
    if (GameObject* o = m.Get(); o && !o->DestroyPending()) cells.push_back(o->Position().xy());
  return cells;
}

TEST(ConstructionZoneTest, MarkersCoverTheFreeCellsFromTheCornerTruncatedTowardZero) {
  // (2.7, -1.5) gives columns from 2 and rows from -1; flooring would start the rows at -2.
  ConstructionOptions options;
  // Columns 2 and 3 with rows -1, 0 and 1 make six candidate cells. The tower takes (3, 0) and the
  // blocker (2, 1), which leaves four.
  options.zonePosition = {2.7f, -1.5f, 0.25f};
  options.zoneWidth = 2;
  options.zoneHeight = 3;
  ConstructionRig r(options);
  r.PlaceTower({3.0f, 0.0f});
  // A building blocker over the centre of (2, 1) and over part of (3, 1): the centre decides.
  GameObject& blocker = r.scene.Create("noBuild");
  // The box spans x from 1.75 to 2.65, so it holds the centre at x = 2 but only grazes the cell
  // that starts at x = 2.5.
  blocker.SetPosition({2.2f, 1.0f});
  blocker.SetCollider(r.Box("NoBuild", {0.9f, 0.9f}));

  r.Game().ShowConstrZone();
  r.Game().ShowConstrZone();  // already shown: nothing more
  // The comparison is order-sensitive: markers are made column by column, with y rising inside
  // each.
  const std::vector<Vec2> expected{{2, -1}, {2, 0}, {3, -1}, {3, 1}};
  EXPECT_EQ(MarkerCells(r), expected);
  for (const ObjectRef& m : r.Game().Markers()) EXPECT_EQ(m->Position().z, 0.25f);
}

TEST(ConstructionZoneTest, AZoneWithoutCellsStaysHidden) {
  // One rig can serve all three sizes only because the list stays empty; a zone already shown
  // would make the next call do nothing.
  ConstructionRig r;
  // ShowConstrZone reads the fields each time.
  for (const auto& [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{-2, 3}}) {
    r.Game().constrZoneWidth = width;
    r.Game().constrZoneHeight = height;
    r.Game().ShowConstrZone();
    EXPECT_TRUE(r.Game().Markers().empty()) << width << " x " << height;
  }
}

TEST(ConstructionZoneTest, HidingClosesWarningPanelAndShopEvenWithoutMarkers) {
  ConstructionRig r;
  r.Press(r.gunButton);
  // These preconditions give the later checks meaning: a zone that never opened would pass them
  // too.
  ASSERT_TRUE(r.Button(r.gunButton).Chosen());
  ASSERT_GT(r.MarkerCount(), 0);
  r.Game().blockingText->SetActive(true);
  r.Game().HideConstrZone();
  r.scene.RunFrame();
  EXPECT_EQ(r.MarkerCount(), 0);
  EXPECT_FALSE(r.WarningShown());
  EXPECT_FALSE(GameController::IsShown(r.Game().characteristicsMenu));
  EXPECT_FALSE(r.Button(r.gunButton).Chosen());

  // Again with no markers: the same three effects.
  r.Game().blockingText->SetActive(true);
  r.Game().characteristicsMenu->SetActive(true);
  // The highlight is set by hand because pressing the button would open the zone and bring markers
  // back.
  r.Button(r.boosterButton).object().ui->color = Color::White();
  r.Game().HideConstrZone();
  // No frame runs after the call, so these effects must be immediate.
  EXPECT_FALSE(r.WarningShown());
  EXPECT_FALSE(GameController::IsShown(r.Game().characteristicsMenu));
  EXPECT_FALSE(r.Button(r.boosterButton).Chosen());
}

TEST(ConstructionZoneTest, AfterABuildTheOtherMarkersStayAndTheZoneIsRebuiltOnlyAfterHiding) {
  ConstructionRig r;
  r.Press(r.gunButton);
  const int before = r.MarkerCount();
  r.Tap({0.0f, 2.0f});
  ASSERT_TRUE(r.HasTower({0.0f, 2.0f}));
  EXPECT_EQ(r.MarkerCount(), before - 1);
  // The dead entry keeps the zone shown.
  r.Game().ShowConstrZone();
  // Markers() counts entries, MarkerCount() live objects: the default 9 x 12 zone gives 108
  // entries, 107 of them live.
  EXPECT_EQ(r.Game().Markers().size(), static_cast<size_t>(before));
  // DestroyConstrMarkers empties the list, dead entry included, and keeps panel and highlight.
  r.Game().DestroyConstrMarkers();
  EXPECT_TRUE(r.Game().Markers().empty());
  EXPECT_TRUE(GameController::IsShown(r.Game().characteristicsMenu));
  EXPECT_TRUE(r.Button(r.gunButton).Chosen());
  r.scene.RunFrame();
  r.Game().ShowConstrZone();
  // The count is one short again because the new tower now occupies its own cell.
  EXPECT_EQ(r.MarkerCount(), before - 1);
  EXPECT_EQ(r.MarkerAt({0.0f, 2.0f}), nullptr);
}

TEST(ConstructionZoneTest, CharacteristicsShowTheFirstLevelAndLetTheSelectedTowerGo) {
  ConstructionRig r;
  r.PlaceTower({1.0f, 1.0f});
  r.scene.RunFrame();
  TowerController& placed = *r.scene.Get(r.scene.FindAllWithTag("Tower")[0])->Get<TowerController>();
  placed.active = true;
  r.Game().pressedTower = placed;

  r.Game().selectedTower = r.scene.Get(r.booster)->Get<TowerController>();
  r.Game().SetCharacteristicsMenu();
  auto text = [&](ObjectRef GameController::*field) { return (r.Game().*field)->ui->text; };
  EXPECT_EQ(text(&GameController::costText), "25");
  // A booster's damage is shown as a percentage, while the gun's below is a plain number.
  EXPECT_EQ(text(&GameController::damageText), "10%");
  EXPECT_EQ(text(&GameController::rangeText), "2.5");
  EXPECT_EQ(text(&GameController::fireRateText), "1.5");
  EXPECT_EQ(text(&GameController::towerNameText), "Booster");
  EXPECT_TRUE(GameController::IsShown(r.Game().characteristicsMenu));
  EXPECT_FALSE(GameController::IsShown(r.Game().upgradeMenu));
  EXPECT_FALSE(placed.active);
  // Only the active flag is cleared; the reference to the pressed tower survives.
  EXPECT_EQ(r.Game().pressedTower.Get(), &placed);

  r.Game().selectedTower = r.scene.Get(r.gun)->Get<TowerController>();
  r.Game().SetCharacteristicsMenu();
  EXPECT_EQ(text(&GameController::damageText), "5");
}

TEST(ConstructionZoneTest, ARegisteredTowerIsTheLastOneAnnouncedAndHeard) {
  ConstructionRig r;
  r.PlaceTower({2.0f, 2.0f});
  const ObjectId tower = r.scene.FindAllWithTag("Tower")[0];
  // PlaceTower only instantiates, so this call alone accounts for the single build counted below.
  r.Game().AddingNewTower(tower);
  EXPECT_EQ(r.Game().lastTower.id(), tower);
  EXPECT_EQ(r.probe->builds, 1);
  EXPECT_EQ(r.probe->sales, 0);
  const SoundSource& sound = *r.Game().newTowerSound->sound();
  EXPECT_TRUE(sound.IsPlaying());
  EXPECT_EQ(sound.position, 0.05f);
}

}  // namespace
}  // namespace holdline::test
