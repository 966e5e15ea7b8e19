/*
 * Keeps a running tally of one game and writes it onto the end panels. The controller's four
 * events feed counts_, while OnFrame reads the controller's state for the wave, the time played,
 * the reset and the moment a panel appears. Money arrives as a bare signal, so money_ remembers
 * the last balance and the difference is what counts. OnDestroy removes the same four
 * subscriptions OnStart made.
 */
#include "game/GameSummary.h"

#include <cmath>

#include "game/GameController.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {
namespace {

std::string ByKind(const std::map<std::string, int>& counts) {
  std::string text;
  // Entries come in the map's key order, comma-separated: {"a": 2, "b": 1} gives "2 a, 1 b".
  for (const auto& [kind, n] : counts) text += (text.empty() ? "" : ", ") + IntText(n) + " " + kind;
  return text.empty() ? "none" : text;
}

int Total(const std::map<std::string, int>& counts) {
  int n = 0;
  for (const auto& [kind, count] : counts) n += count;
  return n;
}

}  // namespace

void GameSummary::OnStart() {
  GameObject* controller = scene().FindWithTag("GameController");
  GameController* g = controller ? controller->Get<GameController>() : nullptr;
  if (!g) return;
  game_ = *g;
  // Taken as the baseline before subscribing, so the balance already held is not counted as
  // earned.
  money_ = g->currentMoney;
  g->enemyHit.Subscribe(*this, &GameSummary::OnEnemyHit);
  g->enemyGone.Subscribe(*this, &GameSummary::OnEnemyGone);
  g->SubscribeNewTower(*this, &GameSummary::OnTower);
  g->SubscribeNewCurrentMoney(*this, &GameSummary::OnMoney);
}

void GameSummary::OnDestroy() {
  GameController* g = game_.Get();
  if (!g) return;
  g->enemyHit.Unsubscribe(*this, &GameSummary::OnEnemyHit);
  g->enemyGone.Unsubscribe(*this, &GameSummary::OnEnemyGone);
  g->UnsubscribeNewTower(*this, &GameSummary::OnTower);
  g->UnsubscribeNewCurrentMoney(*this, &GameSummary::OnMoney);
}

void GameSummary::OnFrame() {
  const GameController* g = game_.Get();
  if (!g) return;
  const bool preparing = GameController::IsShown(g->startButton);
  // Acts only on the frame the start control reappears; wasPreparing_ begins true, so the first
  // preparation is no reset.
  if (preparing && !wasPreparing_) {
    // The reset: what the last game did no longer counts.
    counts_ = {};
    // Without a new baseline, a balance replaced during the reset would enter the next change.
    money_ = g->currentMoney;
  }
  wasPreparing_ = preparing;
  const bool ended = GameController::IsShown(g->gameOverMenu) || GameController::IsShown(g->winMenu);
  // Wave and time stand still once a panel shows, so Text() keeps the final values.
  if (!preparing && !ended) {
    counts_.wave = g->currentWave + 1;
    counts_.seconds += scene().time().DeltaTime();
  }
  // Written once per appearance; shown_ falls back to false when both panels are hidden, which
  // readies the next game.
  if (ended && !shown_) {
    const std::string text = Text();
    for (const ObjectRef* ref : {&gameOverText, &winText})
      if (GameObject* o = ref->Get(); o && o->ui) o->ui->text = text;
  }
  shown_ = ended;
}

std::string GameSummary::Text() const {
  // Whole seconds, rounded down: 125.7 becomes 125 and prints as "2:05".
  const int seconds = static_cast<int>(std::floor(counts_.seconds));
  const std::string clock =
      IntText(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") + IntText(seconds % 60);
  std::string damage;
  // Damage under an empty source name stays in counts_ but is not listed.
  for (const auto& [kind, n] : counts_.damage)
    if (!kind.empty()) damage += (damage.empty() ? "" : ", ") + kind + " " + IntText(n);
  const GameController* g = game_.Get();
  const long long waves = g ? static_cast<long long>(g->waves.size()) : 0;
  return "Wave " + IntText(counts_.wave) + " of " + IntText(waves) + " \u00b7 played " + clock + "\nKilled " +
         IntText(Total(counts_.killed)) + ": " + ByKind(counts_.killed) + "\nLeaked " +
         IntText(Total(counts_.leaked)) + ": " + ByKind(counts_.leaked) + "\nMoney earned $" +
         IntText(counts_.earned) + ", spent $" + IntText(counts_.spent) + "\nTowers built " +
         IntText(counts_.built) + ", sold " + IntText(counts_.sold) +
         "\nDamage: " + (damage.empty() ? "none" : damage);
}

void GameSummary::OnEnemyHit(const std::string& source, int damage) {
  counts_.damage[source] += damage;
}

void GameSummary::OnEnemyGone(const std::string& kind, bool killed) {
  ++(killed ? counts_.killed : counts_.leaked)[kind];
}

void GameSummary::OnTower(bool sell) {
  ++(sell ? counts_.sold : counts_.built);
}

void GameSummary::OnMoney() {
  const GameController* g = game_.Get();
  if (!g) return;
  // A balance going from 100 to 70 gives -30, which adds 30 to spent.
  const int change = g->currentMoney - money_;
  money_ = g->currentMoney;
  (change > 0 ? counts_.earned : counts_.spent) += std::abs(change);
}

}  // namespace holdline
