// The scene's pictures (shapes drawn by code) drawn by the front end: rasterised at the size
// they are shown, turned about their pivot, tinted, and made once for as long as they are used.
#include <gtest/gtest.h>

#include "platform/Picture.h"
#include "platform/PictureRaster.h"
#include "platform/sdl/Overlay.h"
#include "platform/sdl/PictureCache.h"
#include "sdl/DrawFixture.h"

namespace holdline::test {
namespace {

// A red disc on the left half of a 2 x 1 box, a blue bar on the right.
Picture DiscAndBar() {
  Picture p;
  p.size = {2.0f, 1.0f};
  p.Add(Circle({0.5f, 0.5f}, 0.4f, Color::Red()));
  p.Add(Box({1.5f, 0.5f}, {0.4f, 0.1f}, 0.0f, Color{0.0f, 0.0f, 1.0f, 1.0f}));
  return p;
}

TEST(PictureRasterTest, ShapesLandWhereThePictureSaysAndTheRestStaysClear) {
  const Picture p = DiscAndBar();
  const PicturePlacement at = FitPicture(p, 40, 20);
  std::vector<uint32_t> px(40 * 20);
  EXPECT_FALSE(RasterisePicture(p, at, px));
  auto pixel = [&](int x, int y) { return px[static_cast<size_t>(y * 40 + x)]; };
  EXPECT_EQ(pixel(10, 10), 0xffff0000u) << "the disc's centre";
  EXPECT_EQ(pixel(30, 10), 0xff0000ffu) << "the bar";
  EXPECT_EQ(pixel(30, 4) >> 24, 0u) << "above the bar";
  EXPECT_EQ(pixel(0, 0) >> 24, 0u) << "a corner";
  // The edge fades over a pixel: between clear and solid on the disc's rim.
  const uint32_t rim = pixel(10, 2) >> 24;
  EXPECT_GT(rim, 0u);
  EXPECT_LT(rim, 255u);
}

TEST(PictureRasterTest, ATurnedPictureTurnsAboutItsPivot) {
  const Picture p = DiscAndBar();
  Vec2 pivotAt;
  // A quarter turn about the disc's centre: the bar now stands above it.
  const PicturePlacement at = TurnedPicture(p, 40, 20, {0.25f, 0.5f}, 90.0f, pivotAt);
  std::vector<uint32_t> px(static_cast<size_t>(at.width * at.height));
  RasterisePicture(p, at, px);
  auto pixel = [&](Vec2 v) {
    return px[static_cast<size_t>(static_cast<int>(v.y) * at.width + static_cast<int>(v.x))];
  };
  EXPECT_EQ(pixel(pivotAt), 0xffff0000u);
  EXPECT_EQ(pixel(pivotAt + Vec2{0.0f, -20.0f}), 0xff0000ffu) << "20 pixels up";
  // The block is the turned picture's box: narrow and tall now.
  EXPECT_NEAR(at.width, 20, 1);
  EXPECT_NEAR(at.height, 40, 1);
}

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

class PictureDrawTest : public DrawTest {};

TEST_F(PictureDrawTest, ASpriteNamingAScenePictureShowsItTintedAndTurned) {
  scene.SetPicture("discAndBar", DiscAndBar());
  GameObject& o = SpriteAt("o", {0, 0}, Color::White());
  o.sprite->image = "discAndBar";
  o.sprite->pixels = {8, 4};  // 2 x 1 units
  Draw();
  EXPECT_TRUE(Near(AtWorld({-0.5f, 0.0f}), kRed));
  EXPECT_TRUE(Near(AtWorld({0.5f, 0.0f}), kBlue));
  EXPECT_TRUE(Near(AtWorld({0.5f, 0.3f}), kBackground));
  // Turned a quarter about its centre: the disc is below, the bar above.
  o.SetRotation(Quat::FromEulerZ(90));
  o.sprite->color = {0.5f, 0.5f, 0.5f, 1.0f};
  Draw();
  EXPECT_TRUE(Near(AtWorld({0.0f, -0.5f}), Rgba{128, 0, 0, 255}, 3)) << "tinted";
  EXPECT_TRUE(Near(AtWorld({0.0f, 0.5f}), Rgba{0, 0, 128, 255}, 3));
  EXPECT_TRUE(Near(AtWorld({-0.5f, 0.0f}), kBackground));
}

TEST_F(PictureDrawTest, AFadingPictureKeepsItsShapesRasterAndBlendsByItsOpacity) {
  scene.SetPicture("discAndBar", DiscAndBar());
  GameObject& o = SpriteAt("o", {0, 0}, Color::White());
  o.sprite->image = "discAndBar";
  o.sprite->pixels = {8, 4};
  Draw();
  const uint64_t rasters = drawer->pictures().rasterised();
  for (float alpha : {0.75f, 0.5f, 0.25f}) {
    SCOPED_TRACE(alpha);
    o.sprite->color.a = alpha;
    Draw();
    auto blend = [&](Uint8 top, Uint8 under) {
      return static_cast<Uint8>(std::lround(top * alpha + under * (1.0f - alpha)));
    };
    EXPECT_TRUE(Near(AtWorld({-0.5f, 0.0f}),
                     {blend(255, kBackground.r), blend(0, kBackground.g), blend(0, kBackground.b), 255}));
    EXPECT_TRUE(Near(AtWorld({0.5f, 0.0f}),
                     {blend(0, kBackground.r), blend(0, kBackground.g), blend(255, kBackground.b), 255}));
  }
  EXPECT_EQ(drawer->pictures().rasterised(), rasters) << "a fade scales the alpha of the raster it has";
}

TEST_F(PictureDrawTest, AGrowingOverlayPictureReusesAFewRastersAtNearlyItsSize) {
  Picture disc;
  disc.Add(Circle({0.5f, 0.5f}, 0.5f, Color::Red()));
  scene.SetPicture("disc", disc);
  Draw();
  Overlay overlay;
  overlay.pictures.push_back({"disc", {0, 0}, {1, 1}, 0.0f, Color::White(), "Default", 0, true});
  const uint64_t before = drawer->pictures().rasterised();
  // 96 to 104 pixels across, one pixel a frame: three rungs of the ladder.
  for (int i = 0; i <= 8; ++i) {
    const float size = (96.0f + static_cast<float>(i)) / 96.0f;
    SCOPED_TRACE(size);
    overlay.pictures[0].size = {size, size};
    drawer->Draw(scene, overlay);
    // Its edge within a few percent of where it would be.
    EXPECT_TRUE(Near(AtWorld({size * 0.47f, 0.0f}), kRed));
    EXPECT_TRUE(Near(AtWorld({size * 0.53f, 0.0f}), kBackground));
  }
  EXPECT_LE(drawer->pictures().rasterised() - before, 3u);
}

TEST_F(PictureDrawTest, APictureIsRasterisedOncePerSizeAndKeptWhileUsed) {
  Draw();
  PictureCache cache(canvas->canvas(), false, 2);
  const Picture p = DiscAndBar();
  ASSERT_NE(cache.Get("p", p, 40, 20, {0.5f, 0.5f}, 0.0f, Color::White()), nullptr);
  cache.EndFrame();
  cache.Get("p", p, 40, 20, {0.5f, 0.5f}, 0.0f, Color::White());
  EXPECT_EQ(cache.rasterised(), 1u);
  cache.Get("p", p, 80, 40, {0.5f, 0.5f}, 0.0f, Color::White());
  EXPECT_EQ(cache.rasterised(), 2u);
  EXPECT_EQ(cache.Get("p", p, 40, 20, {0.5f, 0.5f}, 0.0f, Color::Clear()), nullptr) << "nothing to show";
  // Unused for its keeping time, it goes.
  for (int i = 0; i < 3; ++i) cache.EndFrame();
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(PictureDrawTest, RastersAreSharedExactlyByTheSameDrawing) {
  Draw();
  const Picture p = DiscAndBar();
  struct Ask {
    const char* name;
    float width, height;
    Vec2 pivot;
    float turn;
    Color tint;
  };
  const Ask plain{"p", 40, 20, {0.5f, 0.5f}, 0.0f, Color::White()};
  // Each differs from the plain one in one thing only (a size by more than a rung of the ladder).
  const std::vector<Ask> others = {
      {"q", 40, 20, {0.5f, 0.5f}, 0.0f, Color::White()},
      {"p", 48, 20, {0.5f, 0.5f}, 0.0f, Color::White()},
      {"p", 40, 24, {0.5f, 0.5f}, 0.0f, Color::White()},
      {"p", 40, 20, {0.5f, 0.5f}, 0.0f, Color{1.0f, 0.0f, 0.0f, 1.0f}},
      {"p", 40, 20, {0.5f, 0.5f}, 90.0f, Color::White()},
      {"p", 40, 20, {0.5f, 0.5f}, 0.0f, Color{1.0f, 1.0f, 1.0f, 0.5f}},
  };
  for (bool turns : {false, true}) {
    PictureCache cache(canvas->canvas(), turns);
    auto get = [&](const Ask& a) { return cache.Get(a.name, p, a.width, a.height, a.pivot, a.turn, a.tint); };
    const PictureCache::Texture* first = get(plain);
    ASSERT_NE(first, nullptr);
    const uint64_t serial = first->serial;
    EXPECT_EQ(get(plain)->serial, serial) << "the same drawing again";
    for (const Ask& a : others) {
      const PictureCache::Texture* t = get(a);
      ASSERT_NE(t, nullptr);
      // Only the software renderer bakes turns and opacity in; a GPU renderer applies them.
      const bool applied = turns && (a.turn != 0.0f || a.tint.a != 1.0f);
      EXPECT_EQ(t->serial == serial, applied) << a.name << " " << a.width << "x" << a.height << " turn "
                                              << a.turn << " tint " << a.tint.r << "," << a.tint.a;
    }
    // On the software renderer a turned raster depends on the pivot it turned about.
    if (!turns) {
      const uint64_t turned = get({"p", 40, 20, {0.5f, 0.5f}, 90.0f, Color::White()})->serial;
      EXPECT_NE(get({"p", 40, 20, {0.25f, 0.5f}, 90.0f, Color::White()})->serial, turned);
    }
  }
}

}  // namespace
}  // namespace holdline::test
