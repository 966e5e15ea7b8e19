/*
 * Turns a desktop back-key press into at most one action, tested in order: nothing under a menu or
 * fade, a raised ground click, or a pause.
 */
#include "game/DesktopBackKey.h"

#include "construction/TilemapController.h"
#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "towers/TowerController.h"

namespace holdline {

void DesktopBackKey::OnStart() {
  if (GameObject* controller = scene().FindWithTag("GameController"))
    if (GameController* g = controller->Get<GameController>()) game_ = *g;
}

void DesktopBackKey::OnFrame() {
  Scene& s = scene();
  if (s.platform().kind != PlatformKind::kDesktop || !s.input().backKey) return;
  GameController* g = game_.Get();
  if (!g) return;
  using G = GameController;
  for (const ObjectRef* menu :
       {&g->mainMenu, &g->pauseMenu, &g->gameOverMenu, &g->winMenu, &g->menuTransitionImg})
    if (G::IsShown(*menu)) return;
  // pressedTower keeps the last selected tower, so a set reference alone doesn't mean one is open.
  const TowerController* selected = g->pressedTower.Get();
  if (!g->Markers().empty() || G::IsShown(g->upgradeMenu) || (selected && selected->active)) {
    GameObject* ground = s.FindWithTag("Ground");
    TilemapController* tilemap = ground ? ground->Get<TilemapController>() : nullptr;
    if (tilemap && tilemap->Click.Count() > 0) tilemap->Click.Raise();
    // Returns even if no click was raised, so this press never also pauses.
    return;
  }
  // Started() hides this button and a reset shows it again.
  if (!G::IsShown(g->startButton)) g->Pause();
}

}  // namespace holdline
