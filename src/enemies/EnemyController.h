// One enemy: its walk along a searched route (or its straight flight), its health with the
// difficulty's armour, the freeze and bash slow-downs, the health bar, and its way out of the game.
//
// A ground enemy walks its route one segment at a time, from the route's last element down to
// element 0, with its personal deviation added to every way point. A tower built or sold makes it
// search again from the next way point it reaches, never mid-segment. An air enemy flies one
// straight segment down to the target's height. All movement uses the frame's scaled duration.
//
// The template carries, besides this behaviour: a PathFinder (ground enemies), the tag "Enemy" or
// "AirEnemy", a collider on the physics layer "Enemy", and the children named in freezeEffect and
// bashEffect, if any. Fields keep the names the level data uses, letter for letter (barLenght).
#pragma once

#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace holdline {

class GameController;

// The behaviour starts on a cache line and what a frame reads leads, in declaration order across
// the access sections (from the base's fields to `wayPoints`): a frame reads two lines of it.
class alignas(64) EnemyController : public BehaviourOf<EnemyController> {
 public:
  bool air = false;    // flies straight, ignoring the grid and the towers
  float speed = 0.0f;  // world units per second

 private:
  Vec2 currentPosition;
  Vec2 nextPosition{0.0f, 0.0f};
  float progress = 0.0f;
  float freezeMod = 1.0f;
  float bashMod = 1.0f;
  int currentPoint = 0;
  ObjectRef target;

 public:
  ObjectRef healthBar;  // state: root of the health bar, a scene root made at first activation

 private:
  std::vector<Vec2> wayPoints;

 public:
  // --- Tuning values of the template, and what the wave scheduler writes into it ---------------
  int hp = 0;                  // full health; written by the wave scheduler before each copy
  ObjectRef passengers;        // template of the passengers released at death; may be empty
  bool passenger = false;      // a passenger pays no reward
  int reward = 1;              // money and score paid at death; written by the wave scheduler
  float barLenght = 15.0f;     // x scale of the bars: 0.6 world units at 15
  float barPositionY = 0.33f;  // height of the bars above the enemy
  ObjectRef explosion_vfx;     // template created where the enemy dies; may be empty
  ObjectRef freezeEffect;      // child shown while frozen; may be empty
  float freezeSpeed = 0.7f;    // speed factor while frozen, 0..1
  ObjectRef bashEffect;        // child shown while bashed; may be empty
  float bashSpeed = 0.1f;      // speed factor of a ground enemy while bashed, 0..1
  float debuffTime = 2.0f;     // seconds of scaled time a freeze or a bash lasts after its last hit
  int currentHp = 0;           // state
  // The personal path offset; (0, 0) draws a random one at first activation, anything else stays.
  Vec2 deviationVector{};

  // --- Engine entry points ---------------------------------------------------------------------
  // Links to the GameController, draws the deviation, builds the health bar and finds the route.
  void OnStart() override;
  // Moves the health bar to where the enemy stands, then walks or flies one frame.
  void OnFrame() override;
  // Removes the health bar.
  void OnDestroy() override;
  void RemapRefs(const RefRemap& remap) override;

  // --- Operations ------------------------------------------------------------------------------
  // One frame of an air enemy's flight.
  void MovementForAir();
  // Searches a new route from currentPosition to the target, deviation added; no route logs
  // "Блокировка пути!" and removes the enemy.
  void NewPath();
  // One frame of a ground enemy's walk; passes at most one way point.
  void Movement();
  // NewTower handler: search again at the next way point, whatever `sell` says.
  void ChangePath(bool sell);
  // Turns the enemy towards the way point at currentPoint.
  void ChangeRotation();

  // One hit of `dmg` points, less the absorbed share `armor` x dmg (rounded half to even). A
  // surviving enemy starts or restarts the freeze and bash its flags ask for; a killed one pays
  // its reward (unless it is a passenger) and is removed; a dying one ignores further hits.
  // `source`: the towerName of the tower that dealt it, for the game's summary.
  void Health(int dmg, bool freeze, bool bash, const std::string& source = {});
  // Builds the three objects "healthBar" (root), "redBar" and "greenBar" and returns the root.
  GameObject& HealthBar();
  // Removes the enemy. With restart false a carrier that is not on its last segment releases its
  // passengers through GameController::SpawnPassengers; with restart true (the reset) none.
  // A second call does nothing.
  void DestroyObject(bool restart);

  // --- Read-only views of the working state ----------------------------------------------------
  Vec2 NextPosition() const { return nextPosition; }
  int CurrentPoint() const { return currentPoint; }
  const std::vector<Vec2>& WayPoints() const { return wayPoints; }
  float Progress() const { return progress; }
  // Whether a freeze (a bash) is on: its routine is between its start and the end of its wait.
  bool Frozen() const;
  bool Bashed() const;
  const ObjectRef& GreenBar() const { return greenBar; }

 private:
  // At the target: a life lost, then the enemy removed.
  void Leak();
  Routine Freeze();
  Routine Bash();
  // Shows `effect` and sets `mod` to `factor` for debuffTime; `mod` is a field of this enemy.
  Routine SlowDown(ObjectRef effect, float& mod, float factor);
  RoutineHandle freezeCor;
  RoutineHandle bashCor;
  Vec2 direction;
  Ref<GameController> gameController;
  bool changePath = false;
  ObjectRef greenBar;
  ObjectRef redBar;
  float leftBounds = 0.0f;
};

}  // namespace holdline
