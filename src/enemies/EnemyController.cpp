#include "enemies/EnemyController.h"

#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {

void EnemyController::OnStart() {
  if (GameObject* controller = scene().FindWithTag("GameController"))
    gameController = controller->Get<GameController>();
  currentHp = hp;
}

void EnemyController::OnFrame() {
  GameController* game = gameController.Get();
  const GameObject* targetPoint = game ? game->target.Get() : nullptr;
  if (!targetPoint) return;  // without a target an enemy cannot move
  const Vec3 p = object().Position();
  const Vec3 goal{p.x, targetPoint->Position().y, 0.0f};
  const Vec3 next = MoveTowards({p.x, p.y, 0.0f}, goal, speed * scene().time().DeltaTime());
  object().SetPosition(next);
  if (Approximately(next, goal)) {
    game->SubtractLife();
    DestroyObject(false);
  }
}

void EnemyController::DestroyObject(bool restart) {
  if (passengers && currentPoint > 0 && !restart)
    if (GameController* game = gameController.Get())
      game->SpawnPassengers(passengers.id(), object().Position(), object().Rotation(), hp);
  StopAllRoutines();
  scene().Destroy(id());
}

}  // namespace holdline
