// GameController's construction-zone operations: opening and closing the zone, the chosen type's
// characteristics, and registering a tower once it has been built.
#include "construction/TilemapController.h"
#include "construction/TowerButton.h"
#include "game/GameController.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "towers/TowerController.h"

namespace holdline {

void GameController::ShowConstrZone() {
  // Shown while the list holds entries, even dead ones left by builds: the zone is rebuilt from
  // the cells free at that time only after it has been hidden once.
  if (!markers.empty() || !constrZoneMarker) return;
  Scene& s = scene();
  // Truncation toward zero, not flooring.
  const int x0 = static_cast<int>(constrZonePosition.x);
  const int y0 = static_cast<int>(constrZonePosition.y);
  for (int i = x0; i <= x0 + constrZoneWidth - 1; ++i)
    for (int j = y0; j <= y0 + constrZoneHeight - 1; ++j) {
      const Vec2 cell{static_cast<float>(i), static_cast<float>(j)};
      if (!s.OverlapPoint(cell, stopConstr).empty()) continue;
      markers.push_back(
          s.Instantiate(constrZoneMarker.id(), {cell.x, cell.y, constrZonePosition.z}, object().Rotation()));
    }
}

void GameController::HideConstrZone() {
  SetShown(blockingText, false);
  DestroyConstrMarkers();
  SetShown(characteristicsMenu, false);
  Scene& s = scene();
  for (ObjectId id : s.FindAllWithTag("TowerButton"))
    if (GameObject* o = s.Get(id))
      if (TowerButton* button = o->Get<TowerButton>()) button->SetTransparent();
}

void GameController::DestroyConstrMarkers() {
  // A marker that a tower was built on is gone already; its entry is skipped.
  for (const ObjectRef& marker : markers)
    if (GameObject* m = marker.Get()) scene().Destroy(m->id());
  markers.clear();
}

void GameController::SetCharacteristicsMenu() {
  const TowerController* t = selectedTower.Get();
  if (!t) return;
  SetShown(characteristicsMenu, true);
  SetShown(upgradeMenu, false);
  // The panel shows the first level's figures.
  SetText(costText, t->costs.empty() ? "" : IntText(t->costs[0]));
  SetText(damageText, t->damages.empty() ? "" : IntText(t->damages[0]) + (t->boost ? "%" : ""));
  SetText(rangeText, t->ranges.empty() ? "" : ShortestFloat(t->ranges[0]));
  SetText(fireRateText, t->fireRates.empty() ? "" : ShortestFloat(t->fireRates[0]));
  SetText(towerNameText, t->towerName);
  SetText(hitsText, t->hits);
  // The tower selected on the map lets go, but stays the pressed one.
  if (TowerController* pressed = pressedTower.Get()) pressed->Unselect();
}

void GameController::AddingNewTower(ObjectId tower) {
  lastTower = ObjectRef(scene(), tower);
  if (NewTower.Count() > 0) NewTower.Raise(false);
  if (GameObject* sound = newTowerSound.Get(); sound && sound->sound()) sound->sound()->PlayFrom(0.05f);
}

void GameController::LinkGround() {
  GameObject* o = scene().FindWithTag("Ground");
  TilemapController* tilemap = o ? o->Get<TilemapController>() : nullptr;
  if (!tilemap) return;
  ground = *tilemap;
  tilemap->Click.Subscribe(*this, &GameController::HideConstrZone);
}

}  // namespace holdline
