// One free cell of the construction zone. A tap on it builds the tower type chosen in the shop,
// unless building there is unfair or impossible: an enemy within one unit (the marker shows red),
// too little money, a tap that was part of a camera drag, no ground route left from the spawn
// point to the target with the new tower in place, or a pocket beside the new tower that enemies
// can reach but that has no route to the target (the trap check). The last two are shown: the
// marker turns red for good, the warning blinks and "БЛОКИРОВКА!" goes to the log.
//
// The template carries, besides this behaviour, a sprite (white while allowed, red while
// refused), a non-trigger collider that takes the taps, and a PathFinder whose solid layers
// include "Tower": every search of the checks runs on it. Built towers stand on the layer
// "Tower" and ground enemies carry the tag "Enemy".
#pragma once

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace holdline {

class GameController;
class PathFinder;

class ZoneMarkerController : public BehaviourOf<ZoneMarkerController> {
 public:
  float checkTime = 0.02f;  // seconds between two looks for enemies nearby
  LayerMask enemyLayer = 0;

  // Notes the camera's position, links to the controller, the spawn point, the target and the
  // warning text by their tags, and starts EnemiesCheck.
  void OnStart() override;
  bool HandlesPointer() const override { return true; }
  // Notes the camera's position: a click after the camera moved is part of a drag.
  void OnPointerDown() override;
  void OnPointerUp() override {}
  // The build sequence.
  void OnPointerClick() override;

  // With `tower` standing, whether it shuts a reachable pocket: with ground enemies on the map and
  // at least three tower colliders (the new one included) within one unit of the marker, some
  // cell beside the tower (above, right, below, left) that holds no tower has no route to the
  // target while an enemy has a route to it.
  bool TrapChecking(GameObject& tower);
  // Refuses the build for good: red, EnemiesCheck stopped, the warning blinking, the log line,
  // and `tower` destroyed. Nothing is paid and no event is raised.
  void Blocking(GameObject& tower);

  // --- Read-only views -------------------------------------------------------------------------
  bool ConstrAlowed() const { return constrAlowed; }
  // A build was refused here: the marker stays red until it is destroyed.
  bool Blocked() const;
  Vec3 CameraPos() const { return cameraPos; }

 private:
  // Every checkTime seconds: red and not allowed while an enemyLayer collider overlaps the circle
  // of radius 1 around the marker, white and allowed otherwise.
  Routine EnemiesCheck();
  // Blinks the warning every 0.12 s for 0.6 s, then hides it.
  Routine BlockingTwinkle();
  // Whether some collected enemy has a route to `probe`, searched on `finder` right after its
  // search from `probe` to the target came back empty (see the note in the .cpp file).
  bool EnemyReaches(PathFinder& finder, Vec2 probe, const std::vector<ObjectId>& enemies);
  Vec3 MainCameraPosition() const;
  void SetColor(Color color);

  Ref<GameController> gameController;
  ObjectRef tower;  // the shop's template at the last click
  ObjectRef spawn;
  ObjectRef target;
  ObjectRef blocking;
  RoutineHandle enemiesCheck;
  bool constrAlowed = false;
  Vec3 cameraPos;
};

}  // namespace holdline
