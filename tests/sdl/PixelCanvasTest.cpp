// Our software canvas against SDL's software renderer running the same draw lists on small
// surfaces: the same pixels where SDL's are the truth (fills, copies at their size, tints, clips,
// scaled copies), hand-worked ones for turns and flips, whose SDL rotation places pixels its own
// way. SDL's blitters divide by 255 with shifts and land up to two units off the exact result
// (a half-transparent blend over an opaque pixel leaves its alpha at 253), which ours rounds
// exactly (PixelSpansTest): two units is the agreement to expect.
#include "platform/sdl/PixelCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/DrawList.h"
#include "platform/sdl/RendererCanvas.h"
#include "platform/sdl/SdlHandles.h"

namespace holdline::test {
namespace {

constexpr int kWidth = 13;  // odd: every row ends in a tail
constexpr int kHeight = 9;

// A 5 x 3 texture of distinct colours and alphas, straight ARGB: opaque, half and clear texels.
std::vector<uint32_t> Texels() {
  std::vector<uint32_t> t;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) {
      const uint32_t a = x == 4 ? 0 : y == 1 ? 128 : 255;
      t.push_back(a << 24 | static_cast<uint32_t>(40 * x + 50) << 16 |
                  static_cast<uint32_t>(80 * y + 20) << 8 | static_cast<uint32_t>(200 - 30 * x));
    }
  return t;
}

struct Target {
  SurfacePtr surface;
  uint32_t At(int x, int y) const {
    return static_cast<const uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x];
  }
};

Target Surface(Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
  Target t{SurfacePtr{SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format)}};
  EXPECT_TRUE(t.surface) << SDL_GetError();
  return t;
}

int Difference(uint32_t a, uint32_t b) {
  int most = 0;
  for (int shift = 0; shift < 32; shift += 8)
    most =
        std::max(most, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
  return most;
}

// Composes a list for a canvas: its textures are made by that canvas.
using Compose = std::function<void(DrawList&, const CanvasTexture& texture, const CanvasTexture& opaque)>;

// Runs the list on the canvas over a background of a gradient; `smooth` textures filter linearly.
void DrawOn(Canvas& canvas, const Compose& compose, bool smooth = false) {
  std::vector<uint32_t> solid = Texels();
  for (uint32_t& p : solid) p |= 0xFF000000u;
  CanvasTexturePtr texture = canvas.MakeTexture(5, 3, Texels(), false, smooth);
  CanvasTexturePtr opaque = canvas.MakeTexture(5, 3, solid, true, smooth);
  ASSERT_TRUE(texture && opaque) << SDL_GetError();
  DrawList list;
  list.Clear();
  for (int x = 0; x < kWidth; ++x)
    list.Fill({static_cast<float>(x), 0, 1, kHeight}, {static_cast<Uint8>(20 * x), 90, 160, 255}, true);
  compose(list, *texture, *opaque);
  list.Render(canvas);
}

class PixelCanvasTest : public ::testing::Test {
 protected:
  // Expects our canvas and SDL's renderer to draw the list alike, within `tolerance` a channel.
  void ExpectLikeSdl(const Compose& compose, int tolerance = 2, bool smooth = false) {
    Target ours = Surface();
    Target sdl = Surface();
    PixelCanvas pixels(ours.surface.get());
    RendererPtr renderer{SDL_CreateSoftwareRenderer(sdl.surface.get())};
    ASSERT_TRUE(renderer) << SDL_GetError();
    RendererCanvas reference(*renderer);
    DrawOn(pixels, compose, smooth);
    DrawOn(reference, compose, smooth);
    SDL_RenderFlush(renderer.get());
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        EXPECT_LE(Difference(ours.At(x, y), sdl.At(x, y)), tolerance)
            << "at " << x << "," << y << std::hex << ": ours " << ours.At(x, y) << ", SDL's " << sdl.At(x, y);
  }
  // Our canvas' pixels of the list.
  Target Ours(const Compose& compose) {
    Target t = Surface();
    PixelCanvas pixels(t.surface.get());
    DrawOn(pixels, compose);
    return t;
  }
};

TEST_F(PixelCanvasTest, FillsAndUnscaledCopiesMatchSdl) {
  struct Case {
    const char* what;
    Compose compose;
  };
  const SDL_Color white{255, 255, 255, 255};
  const Case cases[] = {
      {"opaque fill",
       [](DrawList& l, auto&, auto&) {
         l.Fill({2, 1, 7, 5}, {10, 200, 30, 255}, true);
       }},
      {"blended fill",
       [](DrawList& l, auto&, auto&) {
         l.Fill({2, 1, 7, 5}, {250, 20, 90, 100});
       }},
      // SDL places a float rectangle by truncating its corner and size.
      {"fractional fill",
       [](DrawList& l, auto&, auto&) {
         l.Fill({2.7f, 1.2f, 5.6f, 3.9f}, {250, 20, 90, 160});
       }},
      {"thin fill",
       [](DrawList& l, auto&, auto&) {
         l.Fill({4, 2, 0.3f, 0.4f}, {255, 255, 0, 200});
       }},
      {"fill off the edges",
       [](DrawList& l, auto&, auto&) {
         l.Fill({-3, -2, 30, 6}, {0, 0, 255, 77});
       }},
      {"copy inside",
       [&](DrawList& l, auto& t, auto&) {
         l.Copy(&t, 1, {3, 2, 5, 3}, white);
       }},
      {"copy over the left and top edges",
       [&](DrawList& l, auto& t, auto&) {
         l.Copy(&t, 1, {-2, -1, 5, 3}, white);
       }},
      {"copy over the right and bottom edges",
       [&](DrawList& l, auto& t, auto&) {
         l.Copy(&t, 1, {10, 7, 5, 3}, white);
       }},
      {"copy wholly off",
       [&](DrawList& l, auto& t, auto&) {
         l.Copy(&t, 1, {-9, 20, 5, 3}, white);
       }},
      {"tinted copy",
       [](DrawList& l, auto& t, auto&) {
         l.Copy(&t, 1, {3, 2, 5, 3}, {255, 128, 40, 255});
       }},
      {"faded copy",
       [](DrawList& l, auto& t, auto&) {
         l.Copy(&t, 1, {3, 2, 5, 3}, {255, 255, 255, 90});
       }},
      {"tinted and faded",
       [](DrawList& l, auto& t, auto&) {
         l.Copy(&t, 1, {3, 2, 5, 3}, {30, 200, 255, 170});
       }},
      {"opaque texture",
       [&](DrawList& l, auto&, auto& o) {
         l.Copy(&o, 2, {3, 2, 5, 3}, white);
       }},
      {"opaque texture tinted",
       [](DrawList& l, auto&, auto& o) {
         l.Copy(&o, 2, {3, 2, 5, 3}, {90, 255, 0, 255});
       }},
      {"a source part",
       [&](DrawList& l, auto& t, auto&) {
         const SDL_Rect part{1, 1, 3, 2};
         l.Copy(&t, 1, {6, 4, 3, 2}, white, 0.0, nullptr, SDL_FLIP_NONE, &part);
       }},
      {"copies over copies",
       [&](DrawList& l, auto& t, auto&) {
         for (int i = 0; i < 6; ++i)
           l.Copy(&t, 1, {static_cast<float>(i), static_cast<float>(i % 3), 5, 3}, white);
       }},
      {"clipped",
       [&](DrawList& l, auto& t, auto&) {
         const SDL_Rect clip{4, 2, 3, 4};
         l.Clip(&clip);
         l.Copy(&t, 1, {3, 2, 5, 3}, white);
         l.Fill({0, 0, 13, 9}, {255, 0, 0, 100});
         l.Clip(nullptr);
         l.Fill({0, 8, 13, 1}, {0, 255, 0, 255}, true);
       }},
      {"clip partly off the surface",
       [&](DrawList& l, auto& t, auto&) {
         const SDL_Rect clip{-4, 5, 9, 20};
         l.Clip(&clip);
         l.Copy(&t, 1, {1, 4, 5, 3}, white);
       }},
      // The fill is not drawn where the copy right after it covers it: only there.
      {"opaque fill under an opaque copy",
       [&](DrawList& l, auto&, auto& o) {
         l.Fill({1, 1, 11, 7}, {255, 255, 0, 255}, true);
         l.Copy(&o, 2, {3, 2, 5, 3}, white);
       }},
      {"opaque fill under a clipped opaque copy",
       [&](DrawList& l, auto&, auto& o) {
         l.Fill({1, 1, 11, 7}, {255, 255, 0, 255}, true);
         const SDL_Rect clip{4, 0, 2, 9};
         l.Clip(&clip);
         l.Copy(&o, 2, {3, 2, 5, 3}, white);
       }},
      {"empty clip",
       [&](DrawList& l, auto& t, auto&) {
         const SDL_Rect clip{4, 2, 0, 4};
         l.Clip(&clip);
         l.Copy(&t, 1, {3, 2, 5, 3}, white);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectLikeSdl(c.compose);
  }
}

TEST_F(PixelCanvasTest, ScaledCopiesMatchSdl) {
  // Nearest picks the texel under each pixel's centre exactly as SDL does; linear filtering agrees
  // within a few units (SDL filters straight colour in its own fixed point, we premultiplied).
  struct Case {
    const char* what;
    SDL_FRect dst;
    bool smooth;
    int tolerance;
  };
  const Case cases[] = {
      {"nearest, twice as large", {1, 1, 10, 6}, false, 0},
      {"nearest, one row fewer", {2, 2, 5, 2}, false, 0},
      {"nearest, squeezed", {2, 2, 3, 2}, false, 0},
      {"linear, one row more", {2, 2, 5, 4}, true, 3},
      {"linear, twice as large", {1, 1, 10, 6}, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectLikeSdl(
        [&](DrawList& l, auto&, auto& opaque) {
          // An opaque texture: SDL's filtering of clear texels' straight colour is its own.
          l.Copy(&opaque, 2, c.dst, {255, 255, 255, 255});
        },
        c.tolerance, c.smooth);
  }
}

TEST_F(PixelCanvasTest, TurnedAndFlippedCopiesLandOnTheirPixels) {
  // A 5 x 3 opaque texture turned a quarter clockwise about its centre (5.5, 3.5) on the surface:
  // its column x becomes row y = x - 2.5 + 3.5 - 0.5... worked out: texel (tx, ty) lands on
  // (5.5 + 1.5 - 0.5 - ty, 3.5 - 2.5 + tx) = (6 - ty, 1 + tx).
  Target turned = Ours([](DrawList& l, auto&, auto& o) {
    l.Copy(&o, 2, {3, 2, 5, 3}, {255, 255, 255, 255}, 90.0);
  });
  Target flippedX = Ours([](DrawList& l, auto&, auto& o) {
    l.Copy(&o, 2, {3, 2, 5, 3}, {255, 255, 255, 255}, 0.0, nullptr, SDL_FLIP_HORIZONTAL);
  });
  Target flippedY = Ours([](DrawList& l, auto&, auto& o) {
    l.Copy(&o, 2, {3, 2, 5, 3}, {255, 255, 255, 255}, 0.0, nullptr, SDL_FLIP_VERTICAL);
  });
  Target half = Ours([](DrawList& l, auto&, auto& o) {
    l.Copy(&o, 2, {3, 2, 5, 3}, {255, 255, 255, 255}, 180.0);
  });
  const std::vector<uint32_t> texels = Texels();
  for (int ty = 0; ty < 3; ++ty)
    for (int tx = 0; tx < 5; ++tx) {
      const uint32_t texel = texels[static_cast<size_t>(ty * 5 + tx)] | 0xFF000000u;
      SCOPED_TRACE(std::to_string(tx) + "," + std::to_string(ty));
      EXPECT_EQ(turned.At(6 - ty, 1 + tx), texel);
      EXPECT_EQ(flippedX.At(3 + 4 - tx, 2 + ty), texel);
      EXPECT_EQ(flippedY.At(3 + tx, 2 + 2 - ty), texel);
      EXPECT_EQ(half.At(3 + 4 - tx, 2 + 2 - ty), texel);
    }
  // Outside the turned rectangle the background is left alone.
  const Target plain = Ours([](DrawList&, auto&, auto&) {});
  EXPECT_EQ(turned.At(3, 2), plain.At(3, 2));
  EXPECT_EQ(turned.At(7, 6), plain.At(7, 6));
}

TEST_F(PixelCanvasTest, AFadedOpaqueTextureBlendsOverWhatIsUnder) {
  // SDL's renderers overwrite with an unblended texture whatever its alpha; a fade that shows
  // nothing of what is under it is no fade, so ours blends (the texture's fill under it is drawn).
  const Target t = Ours([](DrawList& l, auto&, auto& o) {
    l.Fill({1, 1, 11, 7}, {255, 255, 0, 255}, true);
    l.Copy(&o, 2, {3, 2, 5, 3}, {255, 255, 255, 128});
  });
  // Texel (50, 20, 200) at 128/255 over yellow: 25 + 127, 10 + 127, 100 + 0.
  EXPECT_EQ(t.At(3, 2), 0xFF988964u);
}

TEST_F(PixelCanvasTest, RectanglesFarOffOrNotANumberDrawNothing) {
  const float nan = std::nanf("");
  const Target t = Ours([&](DrawList& l, auto& texture, auto&) {
    l.Fill({1e30f, 2, 5, 5}, {255, 0, 0, 255}, true);
    l.Fill({nan, nan, 5, 5}, {255, 0, 0, 200});
    l.Copy(&texture, 1, {-3e9f, 1, 5, 3});
    l.Copy(&texture, 1, {3, 2, nan, 3});
    l.Copy(&texture, 1, {3, 2, 5, 3}, {255, 255, 255, 255}, nan);
  });
  // Whatever a turned copy the size of a galaxy shows, it is drawn without overflowing anything
  // (the sanitizers' build would say).
  Ours([](DrawList& l, auto& texture, auto&) {
    l.Copy(&texture, 1, {3, 2, 1e30f, 1e30f}, {255, 255, 255, 255}, 30.0);
  });
  const Target plain = Ours([](DrawList&, auto&, auto&) {});
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) EXPECT_EQ(t.At(x, y), plain.At(x, y)) << x << "," << y;
}

TEST_F(PixelCanvasTest, ABrowsersByteOrderGetsTheSameColours) {
  // A browser's canvas holds red in the low byte: a canvas made on such a surface keeps its
  // textures and colours that way, so the frame needs no conversion and shows the same.
  const Compose compose = [](DrawList& l, auto& texture, auto& opaque) {
    l.Fill({1, 1, 6, 4}, {250, 40, 10, 255}, true);
    l.Fill({2, 2, 8, 5}, {30, 200, 60, 100});
    l.Copy(&opaque, 2, {0, 5, 5, 3});
    l.Copy(&texture, 1, {3, 1, 5, 3}, {255, 128, 40, 200});
    l.Copy(&texture, 1, {6, 4, 7, 5});
    l.Copy(&texture, 1, {8, 0, 5, 3}, {200, 255, 255, 255}, 90.0);
  };
  Target argb = Surface(SDL_PIXELFORMAT_ARGB8888);
  Target abgr = Surface(SDL_PIXELFORMAT_ABGR8888);
  PixelCanvas onArgb(argb.surface.get());
  PixelCanvas onAbgr(abgr.surface.get());
  EXPECT_TRUE(onAbgr.DrawsInto(SDL_PIXELFORMAT_BGR888));
  EXPECT_FALSE(onAbgr.DrawsInto(SDL_PIXELFORMAT_ARGB8888));
  DrawOn(onArgb, compose, true);
  DrawOn(onAbgr, compose, true);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      SDL_Color a{};
      SDL_Color b{};
      SDL_GetRGBA(argb.At(x, y), argb.surface->format, &a.r, &a.g, &a.b, &a.a);
      SDL_GetRGBA(abgr.At(x, y), abgr.surface->format, &b.r, &b.g, &b.b, &b.a);
      EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a) << "at " << x << "," << y;
    }
}

TEST_F(PixelCanvasTest, AListThatDoesNotCoverTheOutputClearsItToBlack) {
  Target t = Surface();
  SDL_FillRect(t.surface.get(), nullptr, 0xFFFFFFFFu);
  PixelCanvas canvas(t.surface.get());
  DrawList list;
  list.Clear();
  list.Fill({2, 2, 3, 3}, {255, 0, 0, 255}, true);
  list.Render(canvas);
  EXPECT_EQ(t.At(0, 0), 0xFF000000u);
  EXPECT_EQ(t.At(3, 3), 0xFFFF0000u);
  // A surface of another format is refused rather than drawn into wrongly.
  SurfacePtr other{SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888)};
  EXPECT_FALSE(canvas.SetTarget(other.get()));
  EXPECT_EQ(canvas.OutputSize().x, 0);
}

}  // namespace
}  // namespace holdline::test
