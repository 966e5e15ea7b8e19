// Counts what happened in a game, for the game-over and win panels: the wave reached, the enemies
// killed and leaked by kind, the money earned and spent, the towers built and sold, each tower
// kind's damage and the time played.
//
// It only listens to the controller's events and reads its fields; it changes nothing of the game.
// A reset (the start control shown again) starts the count afresh. Sits on the game controller's
// object.
#pragma once

#include <map>
#include <string>

#include "platform/Behaviour.h"
#include "platform/Ref.h"

namespace holdline {

class GameController;

struct SummaryCounts {
  int wave = 0;  // the wave reached, from 1; 0 before the first
  std::map<std::string, int> killed;
  std::map<std::string, int> leaked;
  int earned = 0;
  int spent = 0;
  int built = 0;
  int sold = 0;
  std::map<std::string, int> damage;  // by towerName
  float seconds = 0.0f;               // scaled time since the waves started
};

class GameSummary : public BehaviourOf<GameSummary> {
 public:
  ObjectRef gameOverText;  // UI texts on the two panels
  ObjectRef winText;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  const SummaryCounts& Counts() const { return counts_; }
  // The panels' text: several lines.
  std::string Text() const;

 private:
  void OnEnemyHit(const std::string& source, int damage);
  void OnEnemyGone(const std::string& kind, bool killed);
  void OnTower(bool sell);
  void OnMoney();

  Ref<GameController> game_;
  SummaryCounts counts_;
  int money_ = 0;
  bool wasPreparing_ = true;
  bool shown_ = false;
};

}  // namespace holdline
