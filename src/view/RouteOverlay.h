// The enemies' route as running dots over the map (under the towers): every grid step a ground
// enemy still has to walk, and the route the next enemy from the spawn point would take. Faint
// at all times, stronger while the construction zone is open so a player sees the maze being
// built; never through a cell a tower or a rock now stands on (an enemy takes its new way a
// moment after a tower is placed).
#pragma once

#include <cstdint>
#include <vector>

#include "pathfinding/PathFinder.h"
#include "platform/Log.h"
#include "platform/sdl/OverlayPath.h"
#include "view/NumberSet.h"

namespace holdline {

class Scene;

class RouteOverlay {
 public:
  // The scene must outlive the overlay.
  explicit RouteOverlay(const Scene& scene);

  // The paths to draw now. Each grid step appears once, however many enemies share it; the
  // spawn route is searched again only after the solid layers changed.
  std::vector<OverlayPath> Paths();

  // What the paths look like.
  static constexpr Color kColor{1.0f, 0.92f, 0.45f, 0.85f};
  static constexpr Color kFaint{1.0f, 0.92f, 0.45f, 0.22f};  // while the zone is closed
  static constexpr float kDotRadius = 0.07f;                 // world units
  static constexpr float kSpacing = 0.25f;  // divides the one-unit step, so dots run on across steps
  static constexpr float kDotSpeed = 0.5f;  // world units a second of game time

 private:
  // The path finder's solid layers: those of the enemies' own template, as they would search.
  LayerMask SolidLayers() const;

  const Scene* scene_;
  Log quiet_;  // the overlay's searches are not the game's: their log lines stay here
  PathFinder finder_;
  std::vector<Vec2> spawnRoute_;
  NumberSet seen_;           // this frame's steps
  uint64_t searchedAt_ = 0;  // solid layers' change count at the last search
  LayerMask searchedMask_ = 0;
  bool searched_ = false;
  // Whether a cell is solid, as last asked of the physics, while its solid layers stand as they
  // were (the change count): hundreds of enemies' ways cross the same cells every frame.
  NumberSet askedCells_;
  NumberSet solidCells_;
  uint64_t cellsAt_ = 0;
  LayerMask cellsMask_ = 0;
};

}  // namespace holdline
