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
  const bool shown = scene().settings().GetInt(kHintKey, 0) == 0 && !GameController::IsShown(g->mainMenu);
  if (t->ActiveSelf() != shown) t->SetActive(shown);
}

}  // namespace holdline
