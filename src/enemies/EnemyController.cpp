// The walk is kept as a segment (currentPosition to nextPosition) and the share of it covered
// (progress). The enemy is placed from that share before it is advanced, so what a frame shows is
// where the previous frame's advance led. The arithmetic is single precision in a fixed order, so
// a game replays to the same positions on every machine.
//
// The way out of the game is always DestroyObject: it leaves NewTower, may hand the passengers to
// the GameController (whose routine outlives this object), stops the effect routines and asks the
// scene to remove the object; the health bar, a scene root of its own, follows in OnDestroy.
#include "enemies/EnemyController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/GameController.h"
#include "pathfinding/PathFinder.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {

namespace {

constexpr float kRadToDeg = 57.29578f;

}  // namespace

void EnemyController::OnStart() {
  if (GameObject* controller = scene().FindWithTag("GameController")) {
    if (GameController* game = controller->Get<GameController>()) {
      gameController = game;
      target = game->target;
      if (!air) game->SubscribeNewTower(*this, &EnemyController::ChangePath);
      if (deviationVector.SqrMagnitude() < 1e-10f) {
        const float a = scene().random().Range(-game->deviation, game->deviation);
        const float b = scene().random().Range(-game->deviation, game->deviation);
        deviationVector = {a, b};
      }
    }
  }
  if (!target)
    scene().log().Tagged("enemies",
                         "no GameController with a target point: " + object().name() + " stays where it is");
  currentHp = hp;
  healthBar = HealthBar();
  currentPosition = object().Position().xy();
  if (!target) return;
  if (air) {
    currentPosition = currentPosition + deviationVector;
    nextPosition = {currentPosition.x, target->Position().y + deviationVector.y};
    return;
  }
  NewPath();
  if (wayPoints.empty()) return;  // no route: the enemy has been removed
  nextPosition = wayPoints[static_cast<size_t>(currentPoint)];
  ChangeRotation();
}

void EnemyController::OnFrame() {
  // The bar shows where the enemy stands before this frame's move. It is moved after the move,
  // which reads nothing of it, so fetching its object from memory overlaps the move's work.
  const Vec3 shown = object().Position();
  GameObject* bar = healthBar.Get();
  if (bar) bar->Prefetch();
  if (target) {
    if (!air) {
      Movement();
    } else {
      object().SetRotation(Quat::FromEulerZ(-90.0f));
      MovementForAir();
    }
  }
  if (bar) bar->SetPosition(shown);
}

void EnemyController::OnDestroy() {
  if (healthBar) scene().Destroy(healthBar.id());
}

void EnemyController::RemapRefs(const RefRemap& remap) {
  remap(freezeEffect);
  remap(bashEffect);
}

void EnemyController::NewPath() {
  const GameObject* targetPoint = target.Get();
  PathFinder* finder = object().Get<PathFinder>();
  if (!targetPoint || !finder) {
    scene().log().Tagged("enemies",
                         object().name() + " has no path finder or no target point to search a route to");
    wayPoints.clear();
  } else {
    wayPoints = finder->GetPath(currentPosition, targetPoint->Position().xy());
  }
  for (Vec2& point : wayPoints) point = point + deviationVector;
  if (!wayPoints.empty()) {
    currentPoint = static_cast<int>(wayPoints.size()) - 1;
  } else {
    scene().log().Write("Блокировка пути!");
    DestroyObject(false);
  }
}

void EnemyController::ChangeRotation() {
  direction = wayPoints[static_cast<size_t>(currentPoint)] - currentPosition;
  object().SetRotation(Quat::FromEulerZ(std::atan2(direction.y, direction.x) * kRadToDeg));
}

void EnemyController::ChangePath(bool /*sell*/) {
  changePath = true;
}

void EnemyController::Movement() {
  if (wayPoints.empty()) return;
  const float dt = scene().time().DeltaTime();
  object().SetPosition(Vec3(Lerp(currentPosition, nextPosition, progress)));
  // A frame without scaled time (pause, game over) neither advances nor passes a way point: the
  // excess carried over a way point would otherwise still move the enemy while the game stands.
  if (dt == 0.0f) return;
  if (progress < 1.0f) {
    progress += bashMod * (freezeMod * (1.0f / (Distance(currentPosition, nextPosition) / (speed * dt))));
    return;
  }
  if (currentPoint == 0) {
    Leak();
    return;
  }
  currentPosition = nextPosition;
  progress -= 1.0f;
  if (changePath) {
    NewPath();
    changePath = false;
    if (wayPoints.empty()) return;  // no route: the enemy has been removed
  } else {
    currentPoint -= 1;
  }
  nextPosition = wayPoints[static_cast<size_t>(currentPoint)];
  ChangeRotation();
  // Way points are one unit apart, so the plain distance is the share of the next segment.
  progress += speed * dt;
}

void EnemyController::MovementForAir() {
  const float dt = scene().time().DeltaTime();
  object().SetPosition(Vec3(Lerp(currentPosition, nextPosition, progress)));
  // As on the ground: no arrival while the game stands. It also keeps a flight that has no length
  // (made at the target's height) from 0 / 0.
  if (dt == 0.0f) return;
  if (progress < 1.0f) {
    progress +=
        freezeMod * (1.0f / (Distance(currentPosition, nextPosition) / (speed * dt)));  // no bash in the air
    return;
  }
  Leak();
}

void EnemyController::Leak() {
  if (GameController* game = gameController.Get()) {
    game->SubtractLife();
    if (game->enemyGone.Count() > 0) game->enemyGone.Raise(object().name(), false);
  }
  DestroyObject(false);
}

void EnemyController::Health(int dmg, bool freeze, bool bash, const std::string& source) {
  if (currentHp <= 0) return;  // already dying: no second reward
  const float armor = gameController ? gameController->armor : 0.0f;
  const int absorbed = RoundHalfEven(armor * static_cast<float>(dmg));
  const int before = currentHp;
  currentHp = currentHp - dmg + absorbed;
  if (GameController* game = gameController.Get(); game && game->enemyHit.Count() > 0)
    game->enemyHit.Raise(source, before - std::max(currentHp, 0));
  if (currentHp <= 0) {
    const Vec3 position = object().Position();
    if (explosion_vfx) scene().Instantiate(explosion_vfx.id(), position, Quat::Identity());
    GameController* game = gameController.Get();
    if (game && game->rewardText && !passenger) {
      game->ShowFloatingText(position, "+" + IntText(reward));
      game->ChangeScore(reward);
      game->ChangeMoney(reward);
    }
    if (game && game->enemyGone.Count() > 0) game->enemyGone.Raise(object().name(), true);
    DestroyObject(false);
    return;
  }
  if (freeze) {
    StopRoutine(freezeCor);
    freezeCor = StartRoutine(Freeze());
  }
  if (bash) {
    StopRoutine(bashCor);
    bashCor = StartRoutine(Bash());
  }
  if (GameObject* green = greenBar.Get()) {
    green->SetLocalScale({barLenght * static_cast<float>(currentHp) / static_cast<float>(hp), 1.0f, 1.0f});
    green->SetLocalPosition({leftBounds, barPositionY, 0.0f});
  }
}

Routine EnemyController::Freeze() {
  return SlowDown(freezeEffect, freezeMod, freezeSpeed);
}

Routine EnemyController::Bash() {
  return SlowDown(bashEffect, bashMod, bashSpeed);
}

Routine EnemyController::SlowDown(ObjectRef effect, float& mod, float factor) {
  if (GameObject* shown = effect.Get()) shown->SetActive(true);
  mod = factor;
  co_await Wait(debuffTime);
  if (GameObject* shown = effect.Get()) shown->SetActive(false);
  mod = 1.0f;
}

bool EnemyController::Frozen() const {
  return scene().routines().Running(freezeCor);
}

bool EnemyController::Bashed() const {
  return scene().routines().Running(bashCor);
}

GameObject& EnemyController::HealthBar() {
  Scene& s = scene();
  GameObject& root = s.Create("healthBar");
  GameObject& green = s.Create("greenBar", root.id());
  GameObject& red = s.Create("redBar", root.id());
  greenBar = green;
  redBar = red;
  root.SetPosition(object().Position());

  // The engine's 4 x 4 white picture at 100 pixels a unit, pivot on the middle of its left edge.
  Sprite bar;
  bar.image = Sprite::kWhite;
  bar.pixels = {4.0f, 4.0f};
  bar.pixelsPerUnit = 100.0f;
  bar.pivot = {0.0f, 0.5f};
  bar.sortingLayer = "Enemy";

  red.sprite = bar;
  red.sprite->order = 4;
  red.sprite->color = Color::Red();
  red.SetLocalScale({barLenght, 1.0f, 1.0f});
  leftBounds = -(red.sprite->UnscaledSize().x * red.LossyScale().x * 0.5f);
  red.SetLocalPosition({leftBounds, barPositionY, 0.0f});

  green.sprite = bar;
  green.sprite->order = 5;
  green.sprite->color = Color{0.0f, 1.0f, 0.0f, 1.0f};
  green.SetLocalScale({barLenght, 1.0f, 1.0f});
  green.SetLocalPosition({leftBounds, barPositionY, 0.0f});
  return root;
}

void EnemyController::DestroyObject(bool restart) {
  if (object().DestroyPending()) return;
  GameController* game = gameController.Get();
  if (!air && game) game->UnsubscribeNewTower(*this, &EnemyController::ChangePath);
  if (passengers && currentPoint > 0 && !restart && game)
    game->SpawnPassengers(passengers.id(), object().Position(), object().Rotation(), hp);
  StopAllRoutines();
  scene().Destroy(id());
}

}  // namespace holdline
