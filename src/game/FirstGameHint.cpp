#include "game/FirstGameHint.h"

#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {

void FirstGameHint::OnStart() {
  GameObject* controller = scene().FindWithTag("GameController");
  GameController* g = controller ? controller->Get<GameController>() : nullptr;
  if (!g) return;
  game_ = *g;
  g->SubscribeNewTower(*this, &FirstGameHint::OnTower);
}

void FirstGameHint::OnDestroy() {
  if (GameController* g = game_.Get()) g->UnsubscribeNewTower(*this, &FirstGameHint::OnTower);
}

void FirstGameHint::OnTower(bool sell) {
  if (!sell && scene().settings().GetInt(kHintKey, 0) == 0) scene().settings().SetInt(kHintKey, 1);
}

void FirstGameHint::OnFrame() {
  GameObject* t = text.Get();
  const GameController* g = game_.Get();
  if (!t || !g) return;
  // Not while the zone is open: its markers are what the hint pointed at, and the hint's band
  // must not take a tap meant for one.
  const bool shown = scene().settings().GetInt(kHintKey, 0) == 0 && !GameController::IsShown(g->mainMenu) &&
                     g->Markers().empty();
  if (t->ActiveSelf() != shown) t->SetActive(shown);
}

}  // namespace holdline
