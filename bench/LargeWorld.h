// The built game with many things in play, for the benchmarks that measure a frame of it (its
// simulation in frame_cost, its drawing in draw_cost): the default level's scene built as for a
// game; the towers stand on the greedy bot's maze (and, past its end, in the always-walkable rows
// at the top, where they block nobody), the enemies are spread along the maze's route, a fifth of
// them flying. A smaller world is every (300 / enemies)-th enemy and (60 / towers)-th tower of the
// full one, with the same share of each tower kind and of flyers. The projectiles are the shooting
// towers' shots, one at each enemy, launched in turn from each one's muzzle as a shot is, and so
// slow that none arrives while measured; the towers keep firing their own on top of them. Enemies
// are slow and all but unkillable and the lives many, so nothing ends while measured: the numbers
// stay as set up, the towers' own shots come and go. The world is warmed up for two seconds.
#pragma once

#include <string>
#include <vector>

#include "automation/ControlPress.h"
#include "bots/MazePlan.h"
#include "enemies/EnemyController.h"
#include "game/GameController.h"
#include "level/EmbeddedData.h"
#include "level/LevelLoader.h"
#include "level/ServicesConfig.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "scene/GameBuilder.h"
#include "towers/BulletController.h"
#include "towers/TowerController.h"

namespace holdline::bench {

inline constexpr float kEnemySpeed = 0.1f;  // units per second: 1.2 units over a repetition
// Units per second: over a repetition a shot covers about a tenth of a unit of its line, and every
// shot starts over a third of a unit from its target.
inline constexpr float kShotSpeed = 0.01f;
inline constexpr int kEnemyHp = 1000000000;
inline constexpr int kFullEnemies = 300;
inline constexpr int kFullTowers = 60;
inline constexpr int kWarmUpFrames = 120;

class World {
 public:
  // `inGame`: New game is pressed first and its fade waited out, so the field is what a player
  // sees (else the main menu stands over it, which changes nothing of a frame's simulation).
  World(int enemies, int towers, bool inGame = false) : scene_(7) {
    scene_.log().SetEcho(false);
    LevelData level = *LoadLevel("default.json", DefaultLevelJson()).value;
    level.gameController.startLives = 1000000;
    const ServicesConfig services = *LoadServices("services.json", DefaultServicesJson()).value;
    game_ = BuildGame(scene_, level, services);
    scene_.RunPending();
    if (inGame) {
      const ControlTap tap = FindControlTap(scene_, "NewGame");
      scene_.RunFrame(FrameInput::Down(tap.screen));
      scene_.RunFrame(FrameInput::Up(tap.screen));
      for (int i = 0; i < 90; ++i) scene_.RunFrame();
    }
    GameController& g = *scene_.Get(game_.gameController)->Get<GameController>();

    // The full set is laid out once; a smaller world takes every (full / wanted)-th of it, so both
    // spread alike over the map and only the numbers differ.
    const MazePlan plan(level);
    const std::vector<Cell>& order = plan.Order();
    const std::vector<Cell> route = plan.Route(order.size());
    const int towerStride = kFullTowers / towers;
    std::vector<TowerController*> shooters;
    for (int i = 0; i < kFullTowers; i += towerStride) {
      const size_t k = static_cast<size_t>(i);
      // Past the maze: the free rows from 9 up, left to right, row by row.
      const int spare = i - static_cast<int>(order.size());
      const Cell c =
          k < order.size() ? order[k] : Cell{level.map.grid.xMin + spare % 9, kFreeAreaYMin + spare / 9};
      // Kinds go round among the chosen ones, so each world holds every kind alike.
      const auto chosen = static_cast<size_t>(i / towerStride);
      const ObjectId kind = g.typesOfTowers[chosen % g.typesOfTowers.size()].id();
      GameObject& tower =
          scene_.Instantiate(kind, {static_cast<float>(c.x), static_cast<float>(c.y), 0.0f}, Quat());
      TowerController* t = tower.Get<TowerController>();
      if (t && t->bullet && !t->spawnPoints.empty()) shooters.push_back(t);
    }
    Random random(11);
    std::vector<ObjectId> targets;
    const int enemyStride = kFullEnemies / enemies;
    for (int i = 0; i < kFullEnemies; ++i) {
      // Every draw is made, so the chosen ones stand where they stand in the full world.
      const float dx = random.Range(-0.3f, 0.3f);
      const float dy = random.Range(-0.3f, 0.3f);
      if (i % enemyStride != 0) continue;
      // Every fifth of the chosen ones flies, in the small world as in the full one.
      const bool flying = (i / enemyStride) % 5 == 4;
      const ObjectId kind = Template(flying ? "flyer" : "walker");
      EnemyController& e = *scene_.Get(kind)->Get<EnemyController>();
      e.hp = kEnemyHp;
      e.speed = kEnemySpeed;
      // Along the route's upper nine tenths, so no one arrives while measured.
      const Cell c = route[static_cast<size_t>(i) * route.size() * 9 / 10 / kFullEnemies];
      const Vec3 at{static_cast<float>(c.x) + dx, static_cast<float>(c.y) + dy + (flying ? 3.0f : 0.0f),
                    0.0f};
      targets.push_back(scene_.Instantiate(kind, at, Quat()).id());
    }
    // One shot at each enemy, the shooting towers taking turns.
    for (size_t i = 0; i < targets.size() && !shooters.empty(); ++i) {
      const TowerController& tower = *shooters[i % shooters.size()];
      const GameObject* muzzle = tower.spawnPoints.front().Get();
      if (!muzzle) continue;
      GameObject& shot = scene_.Instantiate(tower.bullet.id(), muzzle->Position(), muzzle->Rotation());
      BulletController& b = *shot.Get<BulletController>();
      b.targetPosition = ObjectRef(scene_, targets[i]);
      b.speed = kShotSpeed;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) scene_.RunFrame();
  }

  void Frame() { scene_.RunFrame(); }
  Scene& scene() { return scene_; }
  int Count(const char* tag) const { return static_cast<int>(scene_.FindAllWithTag(tag).size()); }

 private:
  ObjectId Template(const std::string& name) const {
    for (const auto& [kind, id] : game_.enemyTemplates)
      if (kind == name) return id;
    return {};
  }

  Scene scene_;
  GameScene game_;
};

}  // namespace holdline::bench
