// The wave scheduler: waves on their timer, each wave's enemies, the icon strip and the clock,
// the next-wave command, the passenger release and the win check.
//
// Enemy templates are written in place just before each copy is made (the wave's hp and reward,
// a passenger's deviation and hp), so every copy carries the values of the routine that made it
// even while several routines share a template.
#include "enemies/EnemyController.h"
#include "game/GameController.h"
#include "game/Wave.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {

void GameController::CreateWaveIcons() {
  Scene& s = scene();
  GameObject* strip = enemyTiles.Get();
  if (!strip) return;
  enemyTilesX = strip->LocalPosition().x;
  for (size_t i = 0; i < waves.size() && i < enemyIcons.size(); ++i) {
    const Wave* wave = waves[i].Get();
    if (!wave || !wave->waveTile) continue;
    GameObject& icon = s.InstantiateUnder(wave->waveTile.id(), strip->id());
    const int x = static_cast<int>(i) * enemyTilesStep;
    icon.SetLocalPosition({static_cast<float>(x), 0.0f, 0.0f});
    if (static_cast<int>(i) > enabledIconsNumber) icon.SetActive(false);
    enemyIcons[i] = icon;
  }
}

Routine GameController::SpawnWaves() {
  const int n = static_cast<int>(waves.size());
  for (int i = currentWave; i < n; ++i) {
    StartRoutine(SetPlaceholderForNext());
    waveStartTime = scene().time().Time();
    currentWave = i;
    ShowWaveNumber(i + 1);
    if (i + enabledIconsNumber < n) SetShown(Icon(i + enabledIconsNumber), true);
    if (i >= 1) SetShown(Icon(i - 1), false);
    spawnEnemiesCorList.push_back(StartRoutine(SpawnEnemies(i)));
    co_await Wait(waveWait);
  }
}

Routine GameController::SpawnEnemies(int i) {
  const Wave* wave = waves[i].Get();
  if (!wave) co_return;
  const float wait = wave->spawnWait != 0.0f ? wave->spawnWait : spawnWait;
  const int _randomSpawn = wave->randomSpawn != 0 ? wave->randomSpawn : randomSpawn;
  const bool lastWave = i == static_cast<int>(waves.size()) - 1;
  for (size_t j = 0; wave && j < wave->enemies.size(); ++j) {
    const int offset = _randomSpawn == 0 ? 0 : scene().random().Range(-_randomSpawn, _randomSpawn);
    const GameObject* spawn = spawnPoint.Get();
    const Vec3 position = (spawn ? spawn->Position() : Vec3{}) + Vec3{static_cast<float>(offset), 0.0f, 0.0f};
    if (GameObject* enemyTemplate = wave->enemies[j].Get()) {
      if (auto* enemy = enemyTemplate->Get<EnemyController>()) {
        enemy->reward = wave->reward;
        enemy->hp = wave->hp;
      }
      scene().Instantiate(enemyTemplate->id(), position, Quat::Identity());
    }
    co_await Wait(wait);
    wave = waves[i].Get();  // looked up again: no pointer is held across a wait
    if (lastWave && wave && j + 1 == wave->enemies.size())
      checkWinningCor = StartRoutine(CheckWinningCondition());
  }
}

Routine GameController::CheckWinningCondition() {
  while (true) {
    if (!scene().FindWithTag("Enemy") && !scene().FindWithTag("AirEnemy")) {
      // The last enemy may have taken the last life in this very frame: that game is lost, and
      // time stops only from the next frame, so the check must not win it as well.
      if (currentLives > 0) Win();
      co_return;
    }
    co_await Wait(0.5f);
  }
}

Routine GameController::EnemyTilesMove() {
  while (true) {
    if (const GameObject* strip = enemyTiles.Get()) {
      const float move = (static_cast<float>(enemyTilesStep) / waveWait) * scene().time().FixedDeltaTime();
      SetStripX(strip->LocalPosition().x - move);
    }
    const float remaining = waveWait + waveStartTime - scene().time().Time();
    // Adding 0 turns a negative zero into a positive one, so it is written "0".
    const float r = RoundHalfEvenF(remaining) + 0.0f;
    if (r >= 0.0f) {
      const std::string text = ShortestFloat(r);
      if (const GameObject* clock = clockText.Get(); clock && clock->ui && clock->ui->text != text)
        SetText(clockText, text);
    }
    co_await NextPhysicsTick();
  }
}

Routine GameController::SetPlaceholderForNext() {
  SetShown(placeholderNext, true);
  co_await Wait(delayNext);
  SetShown(placeholderNext, false);
}

void GameController::Next() {
  StartRoutine(SetPlaceholderForNext());
  const int n = static_cast<int>(waves.size());
  if (currentWave + 1 >= n) return;
  StopRoutine(spawnWaveCor);
  currentWave = currentWave + 1;
  ShowWaveNumber(currentWave + 1);
  spawnWaveCor = StartRoutine(SpawnWaves());
  SetStripX(enemyTilesX - static_cast<float>(enemyTilesStep * currentWave));
  const int reward = nextBtnReward + currentWave / 10;
  ChangeMoney(reward);
  ChangeScore(currentWave);
  const Vec2 at = scene().ScreenToWorld(scene().RectOf(startButton.id()).Centre());
  ShowFloatingText({at.x - 1.0f, at.y + 1.0f, 0.0f}, "+" + IntText(reward));
}

RoutineHandle GameController::SpawnPassengers(ObjectId passenger, Vec3 pos, Quat rot, int hp) {
  spawnPassangersCor = StartRoutine(PassengersRoutine(passenger, pos, rot, hp));
  spawnPassangersCorList.push_back(spawnPassangersCor);
  return spawnPassangersCor;
}

Routine GameController::PassengersRoutine(ObjectId passenger, Vec3 pos, Quat rot, int hp) {
  for (int i = 0; i < 3; ++i) {
    const float x = scene().random().Range(-0.32f, 0.32f);
    const float y = scene().random().Range(-0.32f, 0.32f);
    GameObject* passengerTemplate = scene().Get(passenger);
    if (!passengerTemplate) co_return;
    if (auto* enemy = passengerTemplate->Get<EnemyController>()) {
      enemy->deviationVector = {x, y};
      enemy->hp = hp / 2;
    }
    scene().Instantiate(passenger, pos + Vec3{x, y, 0.0f}, rot);
    co_await NextPhysicsTick();
  }
}

ObjectRef GameController::Icon(int i) const {
  return i >= 0 && i < static_cast<int>(enemyIcons.size()) ? enemyIcons[i] : ObjectRef{};
}

void GameController::ShowWaveNumber(int shown) {
  SetText(waveNumberText, IntText(shown) + "/" + IntText(static_cast<long long>(waves.size())));
}

void GameController::SetStripX(float x) {
  if (GameObject* strip = enemyTiles.Get()) {
    const Vec3 p = strip->LocalPosition();
    strip->SetLocalPosition({x, p.y, 0.0f});
  }
}

}  // namespace holdline
