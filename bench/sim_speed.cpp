// How fast `holdline simulate` plays: one greedy game of the default level (its twenty waves, on
// normal, seed 1) per iteration, the whole game timed, from building its scene to its end.
//
// The last line of output is `sim_speed=<x>`: the game's simulated seconds over the median wall
// time of a game (the goal is at least 500).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "RunTimes.h"
#include "bots/Simulator.h"

namespace holdline {
namespace {

constexpr int kRepetitions = 5;

std::unique_ptr<Simulator> MakeSimulator() {
  SimulateOptions options;
  options.bot = "greedy";
  options.seed = 1;
  options.difficulty = 1;
  std::string error;
  return Simulator::Create(options, error);
}

}  // namespace
}  // namespace holdline

int main(int argc, char** argv) {
  using namespace holdline;
  if (!RunTimes::Initialize(&argc, argv)) return 1;
  std::unique_ptr<Simulator> simulator = MakeSimulator();
  if (!simulator) return 1;
  double simulated = 0.0;
  benchmark::RegisterBenchmark("GreedyGame/default/normal",
                               [&](benchmark::State& state) {
                                 GameResult result;
                                 for (auto _ : state) result = simulator->Play(0);
                                 simulated = result.simulatedSeconds;
                                 state.counters["simulated_s"] = result.simulatedSeconds;
                                 state.counters["waves"] = result.wave;
                                 state.counters["won"] = result.won ? 1 : 0;
                               })
      ->Iterations(1)
      ->Repetitions(kRepetitions)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  RunTimes times(RunTimes::Clock::kReal);
  times.RunAll();
  const double wall = times.Median("GreedyGame/default/normal");
  if (wall <= 0.0 || simulated <= 0.0) {
    std::printf("sim_speed=n/a\n");
    return 0;
  }
  std::printf("sim_speed=%.1f\n", simulated / wall);
  return 0;
}
