// The grid path search on a fixed set of seeded scenes, three ways: the plain list search with a
// point query per walkability test (the reference), the game's PathFinder, and a bare
// breadth-first flood over an occupancy grid (the floor any search must pay). GetPath is measured
// as the game runs it, many searches between two layout changes; GetPathAfterChange moves a
// solid collider before every search, so it also pays for re-reading the cells it needs.
//
// The last line of output is `speedup_vs_reference=<x> ratio_to_flood=<y>`: medians over the
// scenes of reference time / GetPath time and of GetPath time / flood time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pathfinding/PathFinder.h"
#include "pathfinding/RandomLayout.h"
#include "pathfinding/ReferencePathFinder.h"
#include "platform/Log.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace holdline {
namespace {

constexpr int kScenes = 48;
constexpr double kMinSeconds = 0.1;  // per benchmark: 192 of them

// Breadth-first flood from the start cell over the walkable cells until the target is found.
// The grid has a border of blocked cells one wide, so a step never needs a bounds test.
class Flood {
 public:
  static constexpr int kWidth = 11;   // x -5 .. 5
  static constexpr int kHeight = 21;  // y -5 .. 15

  Flood(const PhysicsWorld& world, LayerMask solid) {
    for (int y = -4; y <= 14; ++y) {
      for (int x = -4; x <= 4; ++x) {
        walkable_[Index(x, y)] =
            y >= 9 || !world.AnyAtPoint({static_cast<float>(x), static_cast<float>(y)}, solid);
      }
    }
  }

  static int Index(int x, int y) { return (x + 5) + kWidth * (y + 5); }

  // Steps from start to target, or -1. Both must lie on the grid or its border.
  int Steps(int start, int target) {
    seen_.fill(false);
    seen_[start] = true;
    int head = 0;
    int tail = 0;
    queue_[tail++] = {static_cast<int16_t>(start), 0};
    constexpr int kSteps[4] = {-1, 1, -kWidth, kWidth};
    while (head < tail) {
      const auto [cell, distance] = queue_[head++];
      for (int step : kSteps) {
        const int next = cell + step;
        if (next == target) return distance + 1;
        if (walkable_[next] && !seen_[next]) {
          seen_[next] = true;
          queue_[tail++] = {static_cast<int16_t>(next), static_cast<int16_t>(distance + 1)};
        }
      }
    }
    return -1;
  }

 private:
  std::array<bool, kWidth * kHeight> walkable_{};
  std::array<bool, kWidth * kHeight> seen_{};
  std::array<std::pair<int16_t, int16_t>, kWidth * kHeight> queue_{};
};

struct Layout {
  PhysicsWorld world;
  Log log;
  RandomLayout layout{world};
  Vec2 start;
  Vec2 target;
  ColliderId spare;  // a solid collider off the grid, moved to mark the layout as changed
};

// Layouts of every kind with a start in the spawn rows and a target on the bottom row or just
// below it, as enemies and the construction check search.
std::vector<std::unique_ptr<Layout>> MakeScenes() {
  Random rng(20240611);
  std::vector<std::unique_ptr<Layout>> scenes;
  for (int i = 0; i < kScenes; ++i) {
    auto scene = std::make_unique<Layout>();
    scene->log.SetEcho(false);
    scene->layout.Build(static_cast<RandomLayout::Kind>(i % static_cast<int>(RandomLayout::Kind::kCount)),
                        rng);
    scene->spare = scene->layout.AddTower(30, 30);
    const int startX = rng.Range(-4, 5);
    const int startY = rng.Range(12, 15);
    const int targetX = rng.Range(-4, 5);
    scene->start = {static_cast<float>(startX), static_cast<float>(startY)};
    scene->target = {static_cast<float>(targetX), rng.Range(0, 4) == 0 ? -5.0f : -4.0f};
    scenes.push_back(std::move(scene));
  }
  return scenes;
}

std::string Name(const char* what, int scene) {
  return std::string(what) + "/" + std::to_string(scene);
}

// Keeps each run's time per iteration, by name, next to the usual console table.
class Collector : public benchmark::ConsoleReporter {
 public:
  // Plain text: counters inline, no colour codes in a saved log.
  Collector() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> nanoseconds;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

}  // namespace
}  // namespace holdline

int main(int argc, char** argv) {
  using namespace holdline;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::vector<std::unique_ptr<Layout>> scenes = MakeScenes();
  for (int i = 0; i < kScenes; ++i) {
    Layout* scene = scenes[static_cast<size_t>(i)].get();
    const LayerMask solid = scene->layout.Solid();
    benchmark::RegisterBenchmark(Name("Reference", i).c_str(), [scene, solid](benchmark::State& state) {
      ReferencePathFinder reference(scene->world, scene->log);
      reference.SolidLayer = solid;
      for (auto _ : state) benchmark::DoNotOptimize(reference.GetPath(scene->start, scene->target));
      state.counters["queries"] =
          static_cast<double>(reference.Queries()) / static_cast<double>(state.iterations());
    })->MinTime(kMinSeconds);
    benchmark::RegisterBenchmark(Name("GetPath", i).c_str(), [scene, solid](benchmark::State& state) {
      PathFinder finder;
      finder.SolidLayer = solid;
      finder.Attach(scene->world, scene->log);
      size_t steps = finder.GetPath(scene->start, scene->target).size();
      for (auto _ : state) benchmark::DoNotOptimize(finder.GetPath(scene->start, scene->target));
      state.counters["steps"] = static_cast<double>(steps);
      state.counters["checked"] = static_cast<double>(finder.CheckedNodes.size());
    })->MinTime(kMinSeconds);
    benchmark::RegisterBenchmark(Name("GetPathAfterChange", i).c_str(), [scene,
                                                                         solid](benchmark::State& state) {
      PathFinder finder;
      finder.SolidLayer = solid;
      finder.Attach(scene->world, scene->log);
      float y = 30.0f;
      for (auto _ : state) {
        y = y == 30.0f ? 31.0f : 30.0f;
        scene->world.SetTransform(scene->spare, {30.0f, y}, 0.0f);
        benchmark::DoNotOptimize(finder.GetPath(scene->start, scene->target));
      }
    })->MinTime(kMinSeconds);
    benchmark::RegisterBenchmark(Name("Flood", i).c_str(), [scene, solid](benchmark::State& state) {
      Flood flood(scene->world, solid);
      const int start = Flood::Index(static_cast<int>(scene->start.x), static_cast<int>(scene->start.y));
      const int target = Flood::Index(static_cast<int>(scene->target.x), static_cast<int>(scene->target.y));
      for (auto _ : state) benchmark::DoNotOptimize(flood.Steps(start, target));
    })->MinTime(kMinSeconds);
  }

  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  benchmark::Shutdown();

  std::vector<double> speedup;
  std::vector<double> toFlood;
  std::vector<double> afterChange;
  std::vector<double> changeCost;
  for (int i = 0; i < kScenes; ++i) {
    auto& ns = collector.nanoseconds;
    const auto reference = ns.find(Name("Reference", i));
    const auto fast = ns.find(Name("GetPath", i));
    const auto changed = ns.find(Name("GetPathAfterChange", i));
    const auto flood = ns.find(Name("Flood", i));
    if (reference == ns.end() || fast == ns.end() || flood == ns.end()) continue;
    speedup.push_back(reference->second / fast->second);
    toFlood.push_back(fast->second / flood->second);
    if (changed != ns.end()) {
      afterChange.push_back(reference->second / changed->second);
      changeCost.push_back(changed->second / fast->second);
    }
  }
  if (speedup.empty()) {
    std::printf("speedup_vs_reference=n/a ratio_to_flood=n/a\n");
    return 0;
  }
  if (!afterChange.empty()) {
    std::printf(
        "right after a layout change (medians over the scenes): %.1fx faster than the reference, %.1fx the "
        "time of a search between changes\n",
        Median(afterChange), Median(changeCost));
  }
  std::printf("speedup_vs_reference=%.2f ratio_to_flood=%.2f\n", Median(speedup), Median(toFlood));
  return 0;
}
