// The cost of rasterising the game's own pictures on the CPU, as the picture cache does for a
// picture it has not drawn at that size before: the field's ground (the largest, drawn once per
// game, on its first frame) and the battlefield's effects at the sizes a busy frame draws them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/PictureRaster.h"
#include "platform/Scene.h"
#include "scene/GameArt.h"

namespace holdline {
namespace {

constexpr int kCellsWide = 9;
constexpr int kCellsHigh = 19;
constexpr int kCellPixels = 120;  // a 1080 pixel wide screen

void Rasterise(benchmark::State& state, const char* name, int width, int height, float turn) {
  Scene scene;
  art::Ground(scene, kCellsWide, kCellsHigh);
  art::BattlefieldPictures(scene, kCellsWide, kCellsHigh);
  const std::string picture =
      name[0] ? name : "ground:" + std::to_string(kCellsWide) + "x" + std::to_string(kCellsHigh);
  const Picture* p = scene.FindPicture(picture);
  if (!p) {
    state.SkipWithError("no such picture");
    return;
  }
  Vec2 pivotAt;
  const PicturePlacement at = turn == 0.0f
                                  ? FitPicture(*p, width, height)
                                  : TurnedPicture(*p, static_cast<float>(width), static_cast<float>(height),
                                                  {0.5f, 0.5f}, turn, pivotAt);
  std::vector<uint32_t> pixels(static_cast<size_t>(at.width) * static_cast<size_t>(at.height));
  for (auto _ : state) {
    RasterisePicture(*p, at, pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.counters["pixels"] = static_cast<double>(pixels.size());
}

}  // namespace
}  // namespace holdline

int main(int argc, char** argv) {
  using namespace holdline;
  benchmark::Initialize(&argc, argv);
  benchmark::RegisterBenchmark("Raster/ground/1080x2280", Rasterise, "", kCellsWide * kCellPixels,
                               kCellsHigh * kCellPixels, 0.0f)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Raster/flash/62x62/turned", Rasterise, art::kFlash, 62, 62, 101.25f)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Raster/ring/230x230", Rasterise, art::kRing, 230, 230, 0.0f)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Raster/burst/70x70", Rasterise, art::kBurst, 70, 70, 0.0f)
      ->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
