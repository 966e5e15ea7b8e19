// Every tuning value of a level, as the level file gives it (data/levels/*.json).
//
// Groups are named after the behaviour or template they configure and each field after the
// behaviour field it sets, letter for letter, so the data reads beside the code. Defaults are the
// behaviours' constructor defaults; a field without one is required in the file (see
// LevelLoader.h for which keys may be left out).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace holdline {

// The fixed grid of the path search: one-unit cells with whole-number centres.
inline constexpr int kGridXMin = -4;
inline constexpr int kGridXMax = 4;
inline constexpr int kGridYMin = -4;
inline constexpr int kGridYMax = 14;
// The path search counts every cell from this row up as walkable, whatever stands on it.
inline constexpr int kFreeAreaYMin = 9;

// A grid cell, named by its centre.
struct Cell {
  int x = 0;
  int y = 0;
  friend bool operator==(Cell, Cell) = default;
};

// The shapes our start-up art draws.
enum class Shape { kCircle, kSquare, kTriangle, kDiamond, kHexagon };
// The sounds our start-up synthesizer makes.
enum class Sound { kShot, kFrostShot, kRocketLaunch, kMissileLaunch, kQuake };

// Names of the shapes and sounds in the level file, indexed by the enum's value.
inline constexpr std::string_view kShapeNames[] = {"circle", "square", "triangle", "diamond", "hexagon"};
inline constexpr std::string_view kSoundNames[] = {"shot", "frostShot", "rocketLaunch", "missileLaunch",
                                                   "quake"};

// How a thing is drawn: a flat shape of one colour, `size` world units across.
struct Look {
  Shape shape = Shape::kCircle;
  Color color;
  float size = 1.0f;
};

// A short-lived effect template carrying a DestroyByTime (explosions, impacts).
struct EffectData {
  float lifetime = 0.0f;  // DestroyByTime.lifetime, seconds
  Look look;
};

// The collider of an enemy template: a circle.
struct CircleColliderData {
  float radius = 0.0f;  // required
};

// The root collider of a tower template: a square on its cell.
struct BoxColliderData {
  float size = 0.0f;  // required: side length
};

// Scene values of GameController.
struct GameControllerData {
  float spawnWait = 0.0f;  // required
  float waveWait = 0.0f;   // required
  int nextBtnReward = 0;   // required
  float deviation = 0.15f;
  int randomSpawn = 0;  // required
  int enemyTilesStep = 269;
  float transitionTime = 0.5f;
  int startMoney = 0;  // required
  int startLives = 20;
  float easy = 0.0f;  // required, like normal and hard: the armour of each difficulty
  float normal = 0.0f;
  float hard = 0.0f;
  int difficultyReward = 0;  // required
  float fixWidth = 9.0f;
  Vec3 constrZonePosition;   // required
  int constrZoneWidth = 0;   // required
  int constrZoneHeight = 0;  // required
};

// One piece of scenery on a cell; it may keep towers off, enemies off, or both.
struct SceneryData {
  Cell position;
  bool blocksBuilding = false;
  bool blocksWalking = false;
  Look look;
};

// The cells the ground covers, inclusive; the loader accepts only the path search's fixed grid.
struct GridData {
  int xMin = kGridXMin;
  int xMax = kGridXMax;
  int yMin = kGridYMin;
  int yMax = kGridYMax;

  bool Contains(Cell c) const { return c.x >= xMin && c.x <= xMax && c.y >= yMin && c.y <= yMax; }
};

// The map: the grid, the scene objects tagged "Spawn" and "Target", and the scenery.
struct MapData {
  GridData grid;    // required
  Vec2 spawnPoint;  // required
  Vec2 target;      // required
  std::vector<SceneryData> scenery;
};

// Scene values of CameraDrag.
struct CameraDragData {
  float startPositionY = 2.0f;
  float delayDrag = 0.1f;
  float maxOrthSize = 10.0f;
  Vec3 groundOrigin{0.0f, 0.0f, 0.0f};
  Vec3 groundNormal{0.0f, 1.0f, 0.0f};
};

// Scene values of AudioController.
struct AudioControllerData {
  int maxShotSounds = 0;  // required
};

// Values of the marker template `constrZoneMarker` (its ZoneMarkerController).
struct ZoneMarkerData {
  float checkTime = 0.02f;
};

// Scene values shared by every TowerButton of the shop.
struct TowerButtonData {
  Color opaque = Color::White();
  Color transparent = Color::Clear();
};

// The floating-text template `rewardText`: how long a copy lives and how fast it rises.
struct RewardTextData {
  float lifetime = 1.0f;
  float speed = 1.0f;  // world units per second, upwards
};

// One Wave behaviour.
struct WaveData {
  int reward = 0;                    // required
  int hp = 0;                        // required
  float spawnWait = 0.0f;            // 0: the controller's
  int randomSpawn = 0;               // 0: the controller's
  std::vector<std::string> enemies;  // required: enemy kind names, in spawn order
};

// An enemy template: its EnemyController values, its collider and its look.
struct EnemyKind {
  std::string name;    // required, unique
  float speed = 0.0f;  // required
  bool air = false;
  bool passenger = false;
  std::string passengers;  // the passenger kind's name; empty: carries none
  float barLenght = 15.0f;
  float barPositionY = 0.33f;
  float freezeSpeed = 0.7f;
  float bashSpeed = 0.1f;
  float debuffTime = 2.0f;
  std::optional<EffectData> explosion_vfx;
  CircleColliderData collider;  // required
  Look look;                    // required
};

// A projectile template: its BulletController values, its impact effect and its look.
struct BulletKind {
  std::string name;    // required, unique
  float speed = 0.0f;  // required
  bool rocket = false;
  float splash = 1.5f;   // rockets only
  bool frost = false;    // straight shots only
  bool antiAir = false;  // rockets only
  std::optional<EffectData> explosion;
  Look look;  // required
};

// The LockOnTarget of a shooting tower's turret.
struct LockOnTargetData {
  float turnSpeed = 0.0f;  // required
  float updateTime = 0.02f;
  float accuracy = 7.0f;
  std::string enemyTag;  // "Enemy" or "AirEnemy"; required unless anyEnemy
  bool anyEnemy = false;
};

// A tower template: its TowerController values, its turret, collider and look.
struct TowerKind {
  std::string towerName;    // required, unique: shown, and the key of its top-level flag
  std::string description;  // required
  bool boost = false;
  bool earthquake = false;
  int maxLevel = 4;
  // Indexed by level, at least maxLevel + 1 entries each (all required).
  std::vector<int> costs;
  std::vector<int> damages;  // for a boost tower: percent
  std::vector<float> ranges;
  std::vector<float> fireRates;
  // Shooting towers only (required there):
  std::string bullet;             // bullet kind name
  std::vector<Vec2> spawnPoints;  // muzzles, relative to the gun at rest (facing +x)
  std::optional<Sound> shotSound;
  std::optional<LockOnTargetData> lockOnTarget;
  // Earthquake towers only:
  float quakeDuration = 0.1f;
  std::optional<Sound> quakeSound;  // required there
  BoxColliderData collider;         // required
  Look look;                        // required

  bool Shooting() const { return !boost && !earthquake; }
  // What its attacks reach: a turret what its lock takes, a quake the ground only, a boost nothing.
  bool HitsGround() const {
    return earthquake ||
           (Shooting() && lockOnTarget && (lockOnTarget->anyEnemy || lockOnTarget->enemyTag == "Enemy"));
  }
  bool HitsAir() const {
    return Shooting() && lockOnTarget && (lockOnTarget->anyEnemy || lockOnTarget->enemyTag == "AirEnemy");
  }
};

struct LevelData {
  GameControllerData gameController;
  MapData map;
  CameraDragData cameraDrag;
  AudioControllerData audioController;
  ZoneMarkerData constrZoneMarker;
  TowerButtonData towerButton;
  RewardTextData rewardText;
  // towerName of each shop button, in order; also GameController.typesOfTowers.
  std::vector<std::string> shop;
  std::vector<TowerKind> towerKinds;
  std::vector<BulletKind> bulletKinds;
  std::vector<EnemyKind> enemyKinds;
  std::vector<WaveData> waves;

  // The kind of that name, or null.
  const EnemyKind* FindEnemyKind(std::string_view name) const;
  const BulletKind* FindBulletKind(std::string_view name) const;
  const TowerKind* FindTowerKind(std::string_view towerName) const;
  // The game time (scaled seconds) by which a game on this level has ended however it is played:
  // every wave's interval three times over, plus ten minutes.
  double TimeLimit() const;
};

}  // namespace holdline
