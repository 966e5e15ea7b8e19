// GameController's construction-zone operations. This first version serves a game without shop
// buttons or a ground click receiver; the construction subsystem completes it.
#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {

void GameController::ShowConstrZone() {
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
  // The shop buttons' highlight is cleared here once the shop exists.
}

void GameController::DestroyConstrMarkers() {
  for (const ObjectRef& marker : markers)
    if (GameObject* m = marker.Get()) scene().Destroy(m->id());
  markers.clear();
}

void GameController::LinkGround() {
  // The ground's click receiver comes with the construction subsystem, which subscribes
  // HideConstrZone to its Click here.
}

}  // namespace holdline
