// One wave of a level: what its enemies are worth and how they come. GameController.waves holds
// the waves in playing order.
#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Ref.h"

namespace holdline {

class Wave : public BehaviourOf<Wave> {
 public:
  int reward = 0;                  // written into each enemy of the wave as its reward
  int hp = 0;                      // written into each enemy of the wave as its full health
  float spawnWait = 0.0f;          // seconds between two enemies; 0: the controller's
  int randomSpawn = 0;             // scatter along x in whole units; 0: the controller's
  ObjectRef waveTile;              // template of the wave's icon in the strip
  std::vector<ObjectRef> enemies;  // enemy templates, each with an EnemyController, in spawn order
};

}  // namespace holdline
