#include "construction/TowerButton.h"

#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "towers/TowerController.h"

namespace holdline {

namespace {

// The price of the first level, or nothing for a missing template or one without prices.
bool FirstCost(const Ref<TowerController>& tower, int& cost) {
  const TowerController* t = tower.Get();
  if (!t || t->costs.empty()) return false;
  cost = t->costs[0];
  return true;
}

}  // namespace

void TowerButton::OnCreate() {
  if (!object().ui) return;
  object().ui->onClick = [self = Ref<TowerButton>(*this)] {
    if (TowerButton* button = self.Get()) button->Click();
  };
}

void TowerButton::OnStart() {
  if (const GameObject* controller = scene().FindWithTag("GameController"))
    gameController = controller->Get<GameController>();
  AvailabilityCheck();
  if (GameController* game = gameController.Get())
    game->SubscribeNewCurrentMoney(*this, &TowerButton::AvailabilityCheck);
}

void TowerButton::AvailabilityCheck() {
  GameController* game = gameController.Get();
  if (!game) return;
  int cost = 0;
  // A type without a price can never be paid for.
  const bool affordable = FirstCost(tower, cost) && game->currentMoney >= cost;
  if (GameObject* overlay = notActive.Get()) overlay->SetActive(!affordable);
  active = affordable;
  if (!Chosen()) return;
  // The markers go, or come back, with the money; the panel and the highlight stay.
  if (affordable)
    game->ShowConstrZone();
  else
    game->DestroyConstrMarkers();
}

void TowerButton::Click() {
  GameController* game = gameController.Get();
  if (!game) return;
  Scene& s = scene();
  for (ObjectId id : s.FindAllWithTag("TowerButton")) {
    GameObject* other = s.Get(id);
    if (other && other->ui) other->ui->color = transparent;
  }
  if (active)
    game->ShowConstrZone();
  else
    game->HideConstrZone();
  game->selectedTower = tower;
  game->SetCharacteristicsMenu();
  SetColor(opaque);
}

void TowerButton::SetTransparent() {
  SetColor(transparent);
}

bool TowerButton::Chosen() const {
  return object().ui && Approximately(object().ui->color, opaque);
}

void TowerButton::SetColor(Color color) {
  if (object().ui) object().ui->color = color;
}

}  // namespace holdline
