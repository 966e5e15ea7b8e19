// A frame drawn in bands on several threads against the same frame drawn in one pass on one: the
// bands must not show, to the bit. The surface is several bands tall and every kind of command
// crosses a band's edge somewhere.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "platform/sdl/BandedRenderer.h"
#include "platform/sdl/DrawList.h"
#include "platform/sdl/PixelCanvas.h"
#include "platform/sdl/SdlHandles.h"

namespace holdline::test {
namespace {

constexpr int kWidth = 301;                               // odd: rows end in a tail
constexpr int kHeight = 7 * PixelCanvas::kBandRows + 13;  // the last band is a short one
constexpr int kBand = PixelCanvas::kBandRows;

// Pixels of distinct colours and alphas, straight ARGB, every seventh column clear; `opaque`
// makes every alpha full.
std::vector<uint32_t> Texels(int width, int height, bool opaque) {
  std::vector<uint32_t> t;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t a = opaque ? 255 : x % 7 == 0 ? 0 : (x * 37 + y * 11) % 256;
      t.push_back(a << 24 | static_cast<uint32_t>(x * 13 + y) % 256 << 16 |
                  static_cast<uint32_t>(y * 29 + 7) % 256 << 8 | static_cast<uint32_t>(x * y + 91) % 256);
    }
  return t;
}

// A canvas, its surface and the textures the lists use, made by that canvas.
struct Scene {
  explicit Scene(int workers)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888)),
        canvas(surface.get(), workers) {
    ground =
        canvas.MakeTexture(kWidth - 20, 5 * kBand + 3, Texels(kWidth - 20, 5 * kBand + 3, true), true, false);
    sprite = canvas.MakeTexture(40, 30, Texels(40, 30, false), false, true);
    sharp = canvas.MakeTexture(40, 30, Texels(40, 30, false), false, false);
    solid = canvas.MakeTexture(64, 48, Texels(64, 48, true), true, true);
  }

  // A frame: the ground over a background, sprites and fills over it.
  void Busy(DrawList& l) const {
    const SDL_Color white{255, 255, 255, 255};
    // The background's fill is skipped under the ground that overwrites it next.
    l.Fill({0, 0, kWidth, kHeight}, {30, 60, 90, 255}, true);
    l.Copy(ground.get(), 1, {10, kBand - 17, kWidth - 20, 5 * kBand + 3});
    // Fills crossing band edges, one under a clip that crosses them too.
    l.Fill({5.5f, kBand - 3.2f, 200, 2 * kBand + 9}, {250, 20, 90, 100});
    const SDL_Rect clip{20, 2 * kBand - 5, 240, kBand + 11};
    l.Clip(&clip);
    l.Fill({0, 0, kWidth, 3 * kBand}, {10, 200, 30, 255}, true);
    l.Fill({15, 2 * kBand - 20, 100, 60}, {0, 0, 255, 77});
    l.Copy(sprite.get(), 2, {30, 3 * kBand - 12, 40, 30}, white);
    l.Clip(nullptr);
    // Copies at their size on band edges, tinted and faded.
    for (int i = 0; i < 5; ++i)
      l.Copy(
          i % 2 ? sprite.get() : solid.get(), 3,
          {static_cast<float>(i * 55), (i + 1) * kBand - 15.0f, i % 2 ? 40.0f : 64.0f, i % 2 ? 30.0f : 48.0f},
          {255, static_cast<Uint8>(200 + i * 10), 255, static_cast<Uint8>(i == 3 ? 128 : 255)});
    // Scaled copies whose source rows straddle the band edges, smooth and sharp, up and down,
    // and one from part of a texture.
    l.Copy(sprite.get(), 4, {12.3f, kBand + 40.6f, 170, 130});
    l.Copy(sharp.get(), 5, {150, 2 * kBand + 50, 97, 71});
    l.Copy(solid.get(), 6, {200, 4 * kBand - 9, 23, 17});
    const SDL_Rect part{5, 4, 30, 20};
    l.Copy(sprite.get(), 7, {40, 5 * kBand - 30, 90, 61}, white, 0.0, nullptr, SDL_FLIP_NONE, &part);
    // Turned and flipped copies.
    l.Copy(sprite.get(), 8, {100, 3 * kBand - 30, 80, 60}, white, 33.0);
    l.Copy(solid.get(), 9, {220, 6 * kBand - 20, 64, 48}, {255, 255, 255, 200}, 90.0);
    const SDL_FPoint corner{0, 0};
    l.Copy(sharp.get(), 10, {150, 5 * kBand, 40, 30}, white, 200.0, &corner, SDL_FLIP_VERTICAL);
    l.Copy(sprite.get(), 11, {10, 6 * kBand - 10, 40, 30}, white, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
    l.Copy(solid.get(), 12, {70, 7 * kBand - 20, 64, 48}, white, 0.0, nullptr,
           static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
    // A HUD strip across the bottom, over the short last band.
    l.Fill({0, kHeight - 30.0f, kWidth, 30}, {0, 0, 0, 180});
  }
  // A frame that leaves parts of the output undrawn: those are cleared to black.
  void Sparse(DrawList& l) const {
    l.Copy(sprite.get(), 1, {kWidth - 30.0f, kBand - 10.0f, 60, 45});
    l.Fill({-10, 3 * kBand + 0.5f, 100, kBand}, {255, 255, 0, 255}, true);
  }

  std::vector<uint32_t> Draw(void (Scene::*compose)(DrawList&) const) {
    // A colour no frame draws, so a row no band drew shows.
    std::fill_n(static_cast<uint32_t*>(surface->pixels), surface->h * surface->pitch / 4, 0x12345678u);
    DrawList list;
    list.Clear();
    (this->*compose)(list);
    list.Render(canvas);
    const auto* p = static_cast<const uint32_t*>(surface->pixels);
    return {p, p + surface->h * surface->pitch / 4};
  }

  SurfacePtr surface;
  PixelCanvas canvas;
  CanvasTexturePtr ground, sprite, sharp, solid;
};

void ExpectSame(const std::vector<uint32_t>& banded, const std::vector<uint32_t>& whole, int pitch) {
  ASSERT_EQ(banded.size(), whole.size());
  for (size_t i = 0; i < whole.size(); ++i)
    if (banded[i] != whole[i]) {
      FAIL() << "first differing pixel at " << i % static_cast<size_t>(pitch) << ","
             << i / static_cast<size_t>(pitch) << std::hex << ": banded " << banded[i] << ", one pass "
             << whole[i];
    }
}

TEST(BandedRenderTest, BandsDrawWhatOnePassDraws) {
  Scene one(1);
  const std::vector<uint32_t> busy = one.Draw(&Scene::Busy);
  const std::vector<uint32_t> sparse = one.Draw(&Scene::Sparse);
  ASSERT_NE(busy, sparse);
  const int pitch = one.surface->pitch / 4;
  for (int workers : {2, 3, 4}) {
    SCOPED_TRACE(workers);
    Scene banded(workers);
    // Frame after frame on the same threads and scratch rows, the two lists in turn.
    for (int frame = 0; frame < 12; ++frame) {
      SCOPED_TRACE(frame);
      if (frame % 3 == 2)
        ExpectSame(banded.Draw(&Scene::Sparse), sparse, pitch);
      else
        ExpectSame(banded.Draw(&Scene::Busy), busy, pitch);
    }
  }
}

TEST(BandedRenderTest, EveryBandIsDrawnOnceOnAWorkerOfItsOwn) {
  BandedRenderer renderer(4);
  ASSERT_EQ(renderer.Workers(), 4);
  for (int bands : {1, 3, 40}) {
    std::vector<std::atomic<int>> drawn(static_cast<size_t>(bands));
    std::vector<std::atomic<int>> busy(4);
    std::atomic<bool> shared{false};
    renderer.Run(bands, [&](int band, int worker) {
      if (busy[static_cast<size_t>(worker)].fetch_add(1) != 0) shared = true;
      ++drawn[static_cast<size_t>(band)];
      --busy[static_cast<size_t>(worker)];
    });
    EXPECT_FALSE(shared);
    for (int b = 0; b < bands; ++b) EXPECT_EQ(drawn[static_cast<size_t>(b)], 1) << b << " of " << bands;
  }
}

TEST(BandedRenderTest, ABandsFailureReachesTheCallerAndThePoolGoesOn) {
  BandedRenderer renderer(3);
  std::atomic<int> drawn{0};
  EXPECT_THROW(renderer.Run(20,
                            [&](int band, int) {
                              ++drawn;
                              if (band == 7) throw std::runtime_error("out of memory");
                            }),
               std::runtime_error);
  EXPECT_EQ(drawn, 20);  // the other bands are still drawn: none is left half done
  drawn = 0;
  renderer.Run(20, [&](int, int) { ++drawn; });
  EXPECT_EQ(drawn, 20);
}

}  // namespace
}  // namespace holdline::test
