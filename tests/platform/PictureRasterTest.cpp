// The rasteriser's pixels stay what they were when it got its shortcuts (areas skipped or filled
// without their distances): each picture below was rasterised once by the plain pixel-by-pixel
// version, and its pixels' hash is written next to it. Together the pictures take every shape,
// outlines, soft edges, both gradients, a tint, a turn and a picture stretched unevenly.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/Picture.h"
#include "platform/PictureRaster.h"

namespace holdline::test {
namespace {

constexpr Color kOrange{1.0f, 0.55f, 0.2f, 1.0f};
constexpr Color kTeal{0.1f, 0.6f, 0.55f, 0.8f};
constexpr Color kInk{0.05f, 0.06f, 0.08f, 0.9f};

// A tower-like stack: a shaded plate, a ring, a radial disc, a barrel, a star.
Picture Turret() {
  Picture p;
  p.Add(Box({0.5f, 0.5f}, {0.42f, 0.42f}, 0.1f, kTeal).Shaded(kTeal, kInk));
  p.Add(Circle({0.5f, 0.5f}, 0.36f, kInk).Outline(0.04f));
  p.Add(Circle({0.5f, 0.5f}, 0.3f, kOrange).Radial(Color::White(), kOrange));
  p.Add(Segment({0.5f, 0.5f}, {0.95f, 0.5f}, 0.12f, kInk));
  p.Add(Star({0.5f, 0.5f}, 0.2f, 0.08f, 5, 90.0f, Color{1.0f, 1.0f, 0.6f, 0.9f}));
  return p;
}

// A field of tiles with pebbles and soft edges: large areas inside and outside of shapes.
Picture Field() {
  Picture p;
  p.size = {4.0f, 3.0f};
  p.Add(Box(p.size * 0.5f, p.size * 0.5f, 0.0f, Color{0.2f, 0.33f, 0.22f, 1.0f}));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const float k = (x + y) % 2 == 0 ? 0.3f : 0.24f;
      p.Add(Box({x + 0.5f, y + 0.5f}, {0.5f, 0.5f}, 0.0f, Color{k, k + 0.1f, k, 1.0f})
                .Shaded(Color{k + 0.02f, k + 0.12f, k, 1.0f}, Color{k - 0.02f, k + 0.08f, k, 1.0f}));
    }
  p.Add(Circle({1.3f, 2.2f}, 0.08f, Color{0.1f, 0.2f, 0.1f, 0.7f}));
  p.Add(Box({2.5f, 1.0f}, {0.6f, 0.2f}, 0.05f, kOrange, 30.0f));
  p.Add(Circle({3.0f, 2.0f}, 0.7f, Color{1.0f, 1.0f, 1.0f, 0.0f}).Radial(Color::White(), kTeal).Soft(0.3f));
  p.Add(Box(p.size * 0.5f, p.size * 0.5f, 0.0f, kInk).Outline(0.5f).Soft(0.5f));
  return p;
}

// A thin wedge and a hexagon: polygons from Polygon() and RegularPolygon().
Picture Shards() {
  Picture p;
  p.size = {2.0f, 1.0f};
  p.Add(Polygon({{0.0f, 0.5f}, {1.0f, 0.3f}, {1.0f, 0.7f}}, Color{1.0f, 1.0f, 1.0f, 0.7f})
            .Shaded(Color::White(), kTeal));
  p.Add(RegularPolygon({1.5f, 0.5f}, 0.45f, 6, 0.0f, kOrange).Radial(kOrange, kInk));
  p.Add(RegularPolygon({1.5f, 0.5f}, 0.3f, 6, 0.0f, kInk).Outline(0.03f));
  return p;
}

uint64_t Hash(const std::vector<uint32_t>& pixels) {
  uint64_t h = 14695981039346656037ull;
  for (uint32_t v : pixels)
    for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xffu)) * 1099511628211ull;
  return h;
}

TEST(PictureRasterTest, PixelsAreTheOnesThePlainRasteriserMade) {
  struct Case {
    const char* what;
    Picture picture;
    float width, height;
    float turn;
    Color tint;
    uint64_t hash;
  };
  const Color half{0.9f, 0.7f, 0.5f, 0.5f};
  const std::vector<Case> cases = {
      {"turret", Turret(), 108, 108, 0.0f, Color::White(), 6528129374756709114ull},
      {"turret, small", Turret(), 13, 13, 0.0f, Color::White(), 12288484987978582273ull},
      {"turret, turned", Turret(), 108, 108, 101.25f, Color::White(), 5787837667588113172ull},
      {"turret, tinted and faded", Turret(), 60, 60, 0.0f, half, 11013060143457596931ull},
      {"field", Field(), 480, 360, 0.0f, Color::White(), 9691381826165049866ull},
      {"field, squeezed", Field(), 200, 330, 0.0f, Color::White(), 18256513770182750249ull},
      {"shards", Shards(), 73, 14, 0.0f, Color::White(), 552346100860413791ull},
      {"shards, turned", Shards(), 140, 70, 227.8125f, half, 11633382643922496453ull},
  };
  for (const Case& c : cases) {
    Vec2 pivotAt;
    const PicturePlacement at =
        c.turn == 0.0f ? FitPicture(c.picture, static_cast<int>(c.width), static_cast<int>(c.height))
                       : TurnedPicture(c.picture, c.width, c.height, {0.5f, 0.5f}, c.turn, pivotAt);
    std::vector<uint32_t> pixels(static_cast<size_t>(at.width) * static_cast<size_t>(at.height));
    RasterisePicture(c.picture, at, pixels, c.tint);
    EXPECT_EQ(Hash(pixels), c.hash) << c.what;
  }
}

}  // namespace
}  // namespace holdline::test
