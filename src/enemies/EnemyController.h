// One enemy: what the wave scheduler writes into its template, and its way out of the game.
//
// This first version walks straight down to the height of the target at `speed` and costs a life
// there; routes, health, effects and the health bar come with the enemies subsystem.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace holdline {

class GameController;

class EnemyController : public BehaviourOf<EnemyController> {
 public:
  float speed = 0.0f;    // world units per second
  int hp = 0;            // full health; written by the wave scheduler before each copy
  ObjectRef passengers;  // template of the passengers released at death; may be empty
  bool passenger = false;
  bool air = false;
  int reward = 1;  // money and score paid at death; written by the wave scheduler
  int currentHp = 0;
  int currentPoint = 0;    // index of the way point ahead; 0 on the last stretch
  Vec2 deviationVector{};  // personal path offset; a passenger gets it from the scheduler
  Ref<GameController> gameController;

  void OnStart() override;
  void OnFrame() override;
  // Removes the enemy. With restart false (death, end of the way) a carrier that is not on its
  // last stretch releases its passengers; with restart true (the reset) it releases none.
  void DestroyObject(bool restart);
};

}  // namespace holdline
