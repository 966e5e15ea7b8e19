// The cost of drawing one frame of the large world of frame_cost (300 enemies, 60 towers, 300
// projectiles, the towers firing, with their impacts, trails, frost and quakes) with the software
// renderer into a 1080 x 1920 canvas, the route overlay included: what a phone without a usable
// GPU pays per frame. The game is on (New game pressed), so the field is what a player sees.
//
// The last line of output is `draw_ms=<median>`: the median time of a drawn frame over the
// repetitions, in milliseconds (the goal is at most 6, so such a phone still holds 60 frames a
// second), once the drawer has drawn kWarmFrames. Each repetition's line also shows `compose_ms`:
// the part of a frame spent composing its draw list (the overlay, the items' order, new rasters)
// before the renderer runs it; `render_ms`: the renderer running it; `rasters`: the pictures
// rasterised a frame; `first_ms`: the first frame drawn, every picture rasterised for it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "LargeWorld.h"
#include "RunTimes.h"
#include "platform/sdl/ArtLibrary.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/OffscreenCanvas.h"
#include "platform/sdl/SceneDrawer.h"
#include "view/BattlefieldOverlay.h"

namespace holdline {
namespace {

constexpr int kFrames = 120;
// Drawn before the measured frames, as the world is simulated for two seconds before them: the
// picture cache fills (the ground, every turn step a busy field shows), which a player's first
// second pays once, not every frame. The first of them is timed on its own: `first_ms`.
constexpr int kWarmFrames = 120;
constexpr int kRepetitions = 9;
constexpr int kWidth = 1080;
constexpr int kHeight = 1920;

void Draw(benchmark::State& state) {
  bench::World world(bench::kFullEnemies, bench::kFullTowers, true);
  std::string error;
  auto fonts = FontSet::Open(error);
  auto canvas = OffscreenCanvas::Create(kWidth, kHeight, error);
  if (!fonts || !canvas) {
    state.SkipWithError(error.c_str());
    return;
  }
  ArtLibrary art;
  SceneDrawer drawer(canvas->canvas(), *fonts, art, world.scene().log());
  BattlefieldOverlay overlay(world.scene());
  double composeSeconds = 0.0;
  double renderSeconds = 0.0;
  // One frame: the simulation runs first, outside the measured time.
  auto frame = [&] {
    world.Frame();
    const auto start = std::chrono::steady_clock::now();
    drawer.Compose(world.scene(), overlay.Make());
    const auto composed = std::chrono::steady_clock::now();
    drawer.Render();
    const auto end = std::chrono::steady_clock::now();
    composeSeconds += std::chrono::duration<double>(composed - start).count();
    renderSeconds += std::chrono::duration<double>(end - composed).count();
    return std::chrono::duration<double>(end - start).count();
  };
  const double firstSeconds = frame();
  for (int i = 1; i < kWarmFrames; ++i) frame();
  composeSeconds = renderSeconds = 0.0;
  const uint64_t warmRasters = drawer.pictures().rasterised();
  for (auto _ : state) state.SetIterationTime(frame());
  state.counters["first_ms"] = firstSeconds * 1000.0;
  // The share of a frame spent composing its draw list (building it, rasterising new pictures)
  // rather than running it on the renderer.
  state.counters["compose_ms"] =
      benchmark::Counter(composeSeconds * 1000.0, benchmark::Counter::kAvgIterations);
  state.counters["render_ms"] =
      benchmark::Counter(renderSeconds * 1000.0, benchmark::Counter::kAvgIterations);
  // Pictures rasterised a measured frame.
  state.counters["rasters"] = benchmark::Counter(
      static_cast<double>(drawer.pictures().rasterised() - warmRasters), benchmark::Counter::kAvgIterations);
  state.counters["enemies"] = world.Count("Enemy") + world.Count("AirEnemy");
  state.counters["towers"] = world.Count("Tower");
  state.counters["bullets"] = world.Count("Bullet");
}

}  // namespace
}  // namespace holdline

int main(int argc, char** argv) {
  using namespace holdline;
  if (!RunTimes::Initialize(&argc, argv)) return 1;
  const char* name = "Draw/1080x1920/300enemies/60towers/300projectiles";
  benchmark::RegisterBenchmark(name, Draw)
      ->Iterations(kFrames)
      ->Repetitions(kRepetitions)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  RunTimes times(RunTimes::Clock::kReal);
  times.RunAll();
  const double median = times.Median(name);
  if (median == 0.0) {
    std::printf("draw_ms=n/a\n");
  } else {
    std::printf("draw_ms=%.2f\n", median * 1000.0);
  }
  return 0;
}
