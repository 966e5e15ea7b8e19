// GameController's operations on placed towers. This first version serves a game without tower
// behaviours yet; the towers subsystem completes it.
#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {

void GameController::SellTower() {
  // Without a tower behaviour nothing can be selected, so there is nothing to sell.
}

void GameController::LevelUp() {
  // Without a tower behaviour nothing can be selected, so there is nothing to upgrade.
}

void GameController::DestroyAllTowers() {
  // Each tower's DestroyThisTower takes over here once towers have a behaviour: it also stops
  // the tower's routines and leaves its events.
  for (ObjectId id : scene().FindAllWithTag("Tower")) scene().Destroy(id);
}

}  // namespace holdline
