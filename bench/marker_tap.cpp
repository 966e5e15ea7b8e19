// A tap on a construction marker with 200 ground enemies on the map, two ways: the game's marker
// (its click handler, as the engine calls it on a tap) and the same tap with the plain build check
// on the list-based reference search. The map is a snake of tower walls, so the route from the
// spawn point to the target is long; the tapped cell (0, -2) closes a one-cell pocket above it,
// so the trap check finds a cut-off cell and asks about every enemy, none of which is in it: the
// tower is built. Between two taps, with the clock stopped, the tower is removed and a fresh
// marker is made.
//
// The last line of output is `tap_speedup_vs_reference=<x> tap_us=<median>`: the median CPU time
// of the reference tap over that of the game's tap, and the latter in microseconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "RunTimes.h"
#include "construction/LiteralBuildCheck.h"
#include "construction/ZoneMarkerController.h"
#include "game/GameController.h"
#include "pathfinding/PathFinder.h"
#include "pathfinding/ReferencePathFinder.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "towers/TowerController.h"

namespace holdline {
namespace {

constexpr int kEnemies = 200;
constexpr int kIterations = 2000;
constexpr int kRepetitions = 7;
constexpr int kTapsPerMap = 50;
const Vec2 kSpawn{0.0f, 13.0f};
const Vec2 kTarget{0.0f, -4.0f};
const Vec2 kTapped{0.0f, -2.0f};

class Map {
 public:
  Map() {
    scene.log().SetEcho(false);
    GameObject& camera = scene.Create("Main Camera");
    camera.SetPosition({0.0f, 4.75f, -10.0f});
    scene.camera().object = camera.id();
    Tagged("Spawn", kSpawn);
    Tagged("Target", kTarget);
    Tagged("BlockingText", {}).SetActive(false);

    GameObject& tower = scene.CreateTemplate("Gun");
    tower.SetTag("Tower");
    tower.SetCollider(Box("Tower"));
    TowerController& gun = tower.Add<TowerController>();
    gun.towerName = "Gun";
    gun.maxLevel = 0;
    gun.costs = {10};
    gun.damages = {5};
    gun.ranges = {2.5f};
    gun.fireRates = {1.5f};
    towerTemplate = tower.id();

    GameObject& marker = scene.CreateTemplate("marker");
    marker.sprite = Sprite{};
    ColliderDesc cell = Box("Marker");
    cell.size = {1.0f, 1.0f};
    marker.SetCollider(cell);
    marker.Add<PathFinder>().SolidLayer = scene.Mask({"Tower", "Obstacle"});
    marker.Add<ZoneMarkerController>().enemyLayer = scene.Mask({"Enemy"});
    markerTemplate = marker.id();

    GameObject& controller = scene.Create("GameController");
    controller.SetTag("GameController");
    GameController& g = controller.Add<GameController>();
    g.startMoney = 1000000000;
    game = g;

    // Walls with their gaps at alternating ends, and the pocket's sides.
    for (int x = -4; x <= 3; ++x) PlaceTower({static_cast<float>(x), 6.0f});
    for (int x = -3; x <= 4; ++x) PlaceTower({static_cast<float>(x), 3.0f});
    for (int x = -4; x <= 3; ++x) PlaceTower({static_cast<float>(x), 0.0f});
    PlaceTower({-1.0f, -1.0f});
    PlaceTower({1.0f, -1.0f});

    // Enemies on walkable cells outside the pocket and off the tapped cell's neighbourhood.
    Random rng(7);
    const int enemyLayer = scene.physics().Layer("Enemy");
    for (int placed = 0; placed < kEnemies;) {
      const Vec2 at{rng.Range(-4.4f, 4.4f), rng.Range(-3.4f, 14.4f)};
      const Vec2 cell{RoundHalfEvenF(at.x), RoundHalfEvenF(at.y)};
      if (!scene.OverlapPoint(cell, scene.Mask({"Tower"})).empty()) continue;
      if (Approximately(cell, {0.0f, -1.0f}) || Distance(at, kTapped) < 1.5f) continue;
      GameObject& e = scene.Create("enemy");
      e.SetTag("Enemy");
      e.SetPosition(at);
      ColliderDesc circle;
      circle.radius = 0.25f;
      circle.dynamic = true;
      circle.layer = enemyLayer;
      e.SetCollider(circle);
      ++placed;
    }
    game->selectedTower = tower.Get<TowerController>();
    reference.SolidLayer = scene.Mask({"Tower", "Obstacle"});
    scene.RunFrame();
  }

  // A fresh marker on the tapped cell, linked and checking for enemies.
  ObjectId NewMarker() {
    const ObjectId id =
        scene.Instantiate(markerTemplate, {kTapped.x, kTapped.y, 0.0f}, Quat::Identity()).id();
    scene.RunPending();
    return id;
  }

  // Takes the built tower and the marker away, to the end of the frame.
  void Reset(ObjectId marker) {
    for (ObjectId id : scene.OverlapPoint(kTapped, scene.Mask({"Tower"}))) scene.Destroy(id);
    scene.Destroy(marker);
    scene.RunFrame();
  }

  // The tap as the marker makes it, with the plain check in place of its own searches.
  bool LiteralTap(ObjectId markerId) {
    GameController& g = *game.Get();
    const TowerController* chosen = g.selectedTower.Get();
    GameObject& marker = *scene.Get(markerId);
    const ZoneMarkerController& m = *marker.Get<ZoneMarkerController>();
    if (!m.ConstrAlowed() || g.currentMoney < chosen->costs[0]) return false;
    if (!Approximately(scene.Get(scene.camera().object)->Position(), m.CameraPos())) return false;
    const GameObject& source = chosen->object();
    GameObject& built = scene.Instantiate(source.id(), marker.Position(), source.Rotation());
    if (literal.Refused(marker.Position().xy(), built.Position().xy(), kSpawn, kTarget)) {
      scene.log().Write("БЛОКИРОВКА!");
      scene.Destroy(built.id());
      return false;
    }
    g.ChangeMoney(-built.Get<TowerController>()->currentCost);
    g.AddingNewTower(built.id());
    scene.Destroy(markerId);
    return true;
  }

  bool Built() { return !scene.OverlapPoint(kTapped, scene.Mask({"Tower"})).empty(); }

  Scene scene{3};
  // The plain check on the reference search, for the reference tap.
  ReferencePathFinder reference{scene.physics(), scene.log()};
  LiteralBuildCheck literal{scene, reference};
  Ref<GameController> game;
  ObjectId towerTemplate;
  ObjectId markerTemplate;

 private:
  ColliderDesc Box(const char* layer) {
    ColliderDesc box;
    box.shape = ColliderShape::kBox;
    box.size = {0.9f, 0.9f};
    box.layer = scene.physics().Layer(layer);
    return box;
  }
  GameObject& Tagged(const char* tag, Vec2 at) {
    GameObject& o = scene.Create(tag);
    o.SetTag(tag);
    o.SetPosition(at);
    return o;
  }
  void PlaceTower(Vec2 cell) { scene.Instantiate(towerTemplate, {cell.x, cell.y, 0.0f}, Quat::Identity()); }
};

void Fail(const char* why) {
  std::fprintf(stderr, "marker_tap: %s\n", why);
  std::exit(1);
}

// Both taps build here, after the same searches and log lines, and the trap check does probe a
// cut-off cell: otherwise the figures would not measure what they claim.
void CheckSituation() {
  Map map;
  map.scene.log().Take();
  const bool literalBuilt = map.LiteralTap(map.NewMarker());
  const std::vector<std::string> literalLines = map.scene.log().Take();
  map.Reset({});
  const ObjectId marker = map.NewMarker();
  map.scene.log().Take();
  map.scene.Get(marker)->Get<ZoneMarkerController>()->OnPointerClick();
  const std::vector<std::string> lines = map.scene.log().Take();
  if (!literalBuilt || !map.Built()) Fail("the tap does not build in the benchmark's situation");
  if (!map.literal.probedCutOff) Fail("the trap check probes no cut-off cell");
  if (lines != literalLines) Fail("the two taps log differently");
  if (lines.size() < static_cast<size_t>(kEnemies)) Fail("the trap check does not ask about every enemy");
}

// Runs `tap` on a fresh marker at every iteration, the clock stopped while the map is set up
// again. The log keeps every line, and a tap writes one per enemy: a new map every kTapsPerMap taps
// keeps the log short, as a player's log is between two taps.
template <class Tap>
void Taps(benchmark::State& state, Tap tap) {
  std::unique_ptr<Map> map;
  int taps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (taps++ % kTapsPerMap == 0) map = std::make_unique<Map>();
    const ObjectId marker = map->NewMarker();
    state.ResumeTiming();
    tap(*map, marker);
    state.PauseTiming();
    map->Reset(marker);
    state.ResumeTiming();
  }
}

void GameTap(benchmark::State& state) {
  Taps(state, [](Map& map, ObjectId marker) {
    map.scene.Get(marker)->Get<ZoneMarkerController>()->OnPointerClick();
  });
}

void ReferenceTap(benchmark::State& state) {
  Taps(state, [](Map& map, ObjectId marker) { benchmark::DoNotOptimize(map.LiteralTap(marker)); });
}

}  // namespace
}  // namespace holdline

int main(int argc, char** argv) {
  using namespace holdline;
  if (!RunTimes::Initialize(&argc, argv)) return 1;
  CheckSituation();
  for (const auto& [name, run] : {std::pair{"GameTap", &GameTap}, std::pair{"ReferenceTap", &ReferenceTap}})
    benchmark::RegisterBenchmark(name, run)
        ->Iterations(kIterations)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMicrosecond);

  RunTimes times;
  times.RunAll();
  const double tap = times.Median("GameTap");
  const double reference = times.Median("ReferenceTap");
  if (times.Ratio("ReferenceTap", "GameTap") == 0.0) {
    std::printf("tap_speedup_vs_reference=n/a tap_us=n/a\n");
    return 0;
  }
  std::printf("tap_speedup_vs_reference=%.2f tap_us=%.2f\n", reference / tap, tap * 1e6);
  return 0;
}
