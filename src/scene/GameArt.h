// The game's pictures, drawn by code into the scene's picture book (Scene::SetPicture): the
// field, the gates and the scenery, every tower's base and turret, every enemy, the projectiles
// and the UI's buttons. Each kind of tower or enemy gets its own silhouette from its
// role (a tower's attack, an enemy's flight, passengers and shape) and its colour family from its
// look's colour, so a level's new kinds are drawn too.
#pragma once

#include <string>

#include "level/LevelData.h"
#include "platform/Math.h"

namespace holdline {

class Scene;

namespace art {

// Names of the pictures of one tower kind.
struct TowerPictures {
  std::string base;     // the plinth, on the tower's root
  std::string turret;   // the turning part (empty for towers without one)
  std::string offline;  // the whole tower greyed, turret at rest: shown over it while it upgrades
  std::string icon;     // base and turret together, for the shop and the selection panel
};

// How much bigger than its look an enemy is drawn: its picture leaves room for legs and wings.
inline constexpr float kEnemyScale = 1.35f;
// A tower's pictures, drawn this many world units across.
inline constexpr float kTowerSize = 0.98f;
inline constexpr float kTurretSize = 0.9f;

// The field's ground: tiles of the grid with a little variation each, cellsWide x cellsHigh.
std::string Ground(Scene& scene, int cellsWide, int cellsHigh);
// A piece of scenery from its look: a rock for a hexagon, a tree for a circle, else its shape.
std::string Scenery(Scene& scene, const Look& look);
// The spawn portal and the exit gate.
std::string SpawnGate(Scene& scene);
std::string ExitGate(Scene& scene);
// The arrow that shows where the enemies come from (pointing up before its turn).
std::string AttackArrow(Scene& scene);
// A construction marker: the outline of a free cell, white so the marker's colour shows.
std::string Marker(Scene& scene);

TowerPictures Tower(Scene& scene, const TowerKind& kind, const BulletKind* bullet);
// The badge of a tower's level (1 up to `levels`), and the glows of a selected and a boosted one.
std::string LevelPips(Scene& scene, int level);
std::string SelectionGlow(Scene& scene);
std::string BoostedMark(Scene& scene);
// A range's circle, two units across: a thin line over a faint disc, white to be tinted.
std::string RangeCircle(Scene& scene);

// An enemy kind, facing +x; `passengers` is the colour of what a carrier carries.
std::string Enemy(Scene& scene, const EnemyKind& kind, const Color* passengers);
// A wave strip's empty slot.
std::string EmptyIcon(Scene& scene);

std::string Projectile(Scene& scene, const BulletKind& kind);

// The battlefield's marks and effects, which the view places over the world by these names.
inline constexpr const char* kFlash = "fx:flash";         // a muzzle flash facing +x
inline constexpr const char* kBurst = "fx:burst";         // a death burst, white to be tinted
inline constexpr const char* kRing = "fx:ring";           // a thin ring, one unit across
inline constexpr const char* kWave = "fx:wave";           // a soft wide ring (ripples, pulses)
inline constexpr const char* kFlyerShadow = "fx:shadow";  // a flyer's ground shadow
inline constexpr const char* kBar = "fx:bar";             // a rounded bar, white to be tinted
inline constexpr const char* kGateMarker = "fx:marker";   // an edge marker pointing up (+y)
inline constexpr const char* kStreak = "fx:streak";       // a shot's trail facing +x
inline constexpr const char* kDot = "fx:dot";             // a bead of a progress ring, white
inline constexpr const char* kGridPrefix = "fx:grid:";    // + the map's size: the building grid
void BattlefieldPictures(Scene& scene, int cellsWide, int cellsHigh);

// A UI button of this size in logical pixels; `primary` ones (the game's forward steps) stand out.
std::string Button(Scene& scene, Vec2 size, bool primary);

}  // namespace art
}  // namespace holdline
