// The check a marker tap makes once the new tower stands, written the plain way: the route from
// the spawn point to the target, then the trap check with one search from each cut-off cell to
// every ground enemy in turn, all on the list-based reference search. It is the yardstick the
// marker is checked and measured against; it never ships in the game.
#pragma once

#include <vector>

#include "pathfinding/ReferencePathFinder.h"
#include "platform/Scene.h"

namespace holdline {

class LiteralBuildCheck {
 public:
  // `finder` searches `scene`'s colliders on the marker template's solid layers.
  LiteralBuildCheck(Scene& scene, ReferencePathFinder& finder) : scene_(scene), finder_(finder) {}

  // Whether the tap on the marker at `marker`, with the new tower standing at `tower`, is refused.
  bool Refused(Vec2 marker, Vec2 tower, Vec2 spawn, Vec2 target) {
    probedCutOff = false;
    if (finder_.GetPath(spawn, target).empty()) return true;
    return TrapChecking(marker, tower, target);
  }

  // The last check found a cell beside the tower without a route to the target.
  bool probedCutOff = false;

 private:
  bool TrapChecking(Vec2 marker, Vec2 t, Vec2 target) {
    const std::vector<ObjectId> enemies = scene_.FindAllWithTag("Enemy");
    if (enemies.empty()) return false;
    const LayerMask towers = scene_.Mask({"Tower"});
    if (scene_.OverlapCircle(marker, 1.0f, towers).size() < 3) return false;
    for (const Vec2 p :
         {Vec2{t.x, t.y + 1.0f}, Vec2{t.x + 1.0f, t.y}, Vec2{t.x, t.y - 1.0f}, Vec2{t.x - 1.0f, t.y}}) {
      if (!scene_.OverlapPoint(p, towers).empty()) continue;
      if (!finder_.GetPath(p, target).empty()) continue;
      probedCutOff = true;
      for (ObjectId id : enemies)
        if (!finder_.GetPath(p, scene_.Get(id)->Position().xy()).empty()) return true;
    }
    return false;
  }

  Scene& scene_;
  ReferencePathFinder& finder_;
};

}  // namespace holdline
