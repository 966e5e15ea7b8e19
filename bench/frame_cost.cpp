// The cost of one frame of the built game as the number of things in play grows: 30 enemies, 6
// towers and 30 projectiles against 300 enemies, 60 towers and 300 projectiles, in the worlds of
// LargeWorld.h (the small one every tenth of the large). Each repetition builds its scene afresh
// and warms it up for two seconds first.
//
// The last line of output is `frame_scaling=<x>`: the median frame time at 300 enemies, 60 towers
// and 300 projectiles over the median at 30, 6 and 30 (linear growth is 10; the goal is at most
// 12).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "LargeWorld.h"
#include "RunTimes.h"

namespace holdline {
namespace {

constexpr int kFrames = 600;  // measured frames per repetition: 10 s of game time
// A repetition of the small world lasts about three milliseconds: with few of them, one spell of
// other load on the machine can cover them all and decide the median.
constexpr int kRepetitions = 25;

void Frames(benchmark::State& state, int enemies, int towers) {
  auto world = std::make_unique<bench::World>(enemies, towers);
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
       {std::tuple{small, 30, 6}, std::tuple{large, bench::kFullEnemies, bench::kFullTowers}}) {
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
