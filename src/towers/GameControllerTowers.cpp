// GameController's operations on placed towers: the sell and upgrade buttons of the selection
// panel, and the removal of every tower at a reset.
#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "towers/TowerController.h"

namespace holdline {

// The selected tower, unless it is gone or already on its way out (sold this frame).
static TowerController* Standing(const Ref<TowerController>& tower) {
  TowerController* t = tower.Get();
  return t && !t->object().DestroyPending() ? t : nullptr;
}

void GameController::SellTower() {
  TowerController* tower = Standing(pressedTower);
  if (!tower) return;
  // Announced while the tower still stands.
  if (NewTower.Count() > 0) NewTower.Raise(true);
  SetShown(upgradeMenu, false);
  ChangeMoney(tower->currentCost / 2);
  if (GameObject* sound = sellTowerSound.Get(); sound && sound->sound()) sound->sound()->PlayFrom(0.05f);
  tower->DestroyThisTower();
}

void GameController::LevelUp() {
  TowerController* tower = Standing(pressedTower);
  // A tower runs one upgrade at a time; a second one would also run past the level arrays.
  if (!tower || tower->upgrading || tower->level >= tower->maxLevel) return;
  const size_t next = static_cast<size_t>(tower->level) + 1;
  if (next >= tower->costs.size()) return;
  const int price = tower->costs[next];
  if (currentMoney < price) return;
  ChangeMoney(-price);
  tower->Upgrade(upgradingMenu);
}

void GameController::DestroyAllTowers() {
  // Through DestroyThisTower, so boost towers withdraw their aura on the way.
  for (ObjectId id : scene().FindAllWithTag("Tower")) {
    GameObject* o = scene().Get(id);
    if (TowerController* tower = o->Get<TowerController>()) {
      tower->DestroyThisTower();
    } else {
      scene().Destroy(id);
    }
  }
}

}  // namespace holdline
