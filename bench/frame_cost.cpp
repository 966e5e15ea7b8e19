// The cost of one frame of the built game as the number of things in play grows: 30 enemies, 6
// towers and 30 projectiles against 300 enemies, 60 towers and 300 projectiles. The scene is the
// default level's, built as for a game; the 60 towers stand on the greedy bot's maze (and, past
// its end, in the always-walkable rows at the top, where they block nobody), the 300 enemies are
// spread along the maze's route, a fifth of them flying; the small world is every tenth of each,
// with the same share of each tower kind and of flyers. The projectiles are the shooting towers'
// shots, one at each enemy, launched in turn from each one's muzzle as a shot is, and so slow
// that none arrives while measured; the towers keep firing their own on top of them. Enemies are
// slow and all but unkillable and the lives many, so nothing ends during the measured frames: the
// numbers stay as set up, the towers' own shots come and go. Each repetition builds its scene
// afresh and warms it up for two seconds first.
//
// The last line of output is `frame_scaling=<x>`: the median frame time at 300 enemies, 60 towers
// and 300 projectiles over the median at 30, 6 and 30 (linear growth is 10; the goal is at most
// 12).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "RunTimes.h"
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

namespace holdline {
namespace {

constexpr int kFrames = 600;  // measured frames per repetition: 10 s of game time
constexpr int kWarmUpFrames = 120;
// A repetition of the small world lasts about three milliseconds: with few of them, one spell of
// other load on the machine can cover them all and decide the median.
constexpr int kRepetitions = 25;
constexpr float kEnemySpeed = 0.1f;  // units per second: 1.2 units over a repetition
// Units per second: over a repetition a shot covers about a tenth of a unit of its line, and every
// shot starts over a third of a unit from its target.
constexpr float kShotSpeed = 0.01f;
constexpr int kEnemyHp = 1000000000;
constexpr int kFullEnemies = 300;
constexpr int kFullTowers = 60;

class World {
 public:
  World(int enemies, int towers) : scene_(7) {
    scene_.log().SetEcho(false);
    LevelData level = *LoadLevel("default.json", DefaultLevelJson()).value;
    level.gameController.startLives = 1000000;
    const ServicesConfig services = *LoadServices("services.json", DefaultServicesJson()).value;
    game_ = BuildGame(scene_, level, services);
    scene_.RunPending();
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

void Frames(benchmark::State& state, int enemies, int towers) {
  auto world = std::make_unique<World>(enemies, towers);
  for (auto _ : state) world->Frame();
  // What is in play after the measured frames (the projectiles at that moment).
  state.counters["enemies"] = world->Count("Enemy") + world->Count("AirEnemy");
  state.counters["towers"] = world->Count("Tower");
  state.counters["bullets"] = world->Count("Bullet");
}

}  // namespace
}  // namespace holdline

int main(int argc, char** argv) {
  using namespace holdline;
  // The repetitions of the two worlds run in a shuffled order, so a change in the machine's load
  // weighs on both alike rather than on whichever ran through it. A flag given later wins.
  std::vector<char*> args(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave.data());
  int count = static_cast<int>(args.size());
  if (!RunTimes::Initialize(&count, args.data())) return 1;
  const char* small = "Frame/30enemies/6towers/30projectiles";
  const char* large = "Frame/300enemies/60towers/300projectiles";
  for (const auto& [name, enemies, towers] :
       {std::tuple{small, 30, 6}, std::tuple{large, kFullEnemies, kFullTowers}}) {
    benchmark::RegisterBenchmark(
        name, [enemies, towers](benchmark::State& state) { Frames(state, enemies, towers); })
        ->Iterations(kFrames)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMicrosecond);
  }
  RunTimes times;
  times.RunAll();
  const double scaling = times.Ratio(large, small);
  if (scaling == 0.0) {
    std::printf("frame_scaling=n/a\n");
  } else {
    std::printf("frame_scaling=%.2f\n", scaling);
  }
  return 0;
}
