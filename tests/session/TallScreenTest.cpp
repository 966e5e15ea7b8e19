// A game laid out for a screen taller than 9:16: the map view grows in height between the HUD at
// the top and the shop at the bottom, with no bars; a wider screen keeps the portrait layout.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Camera.h"
#include "platform/sdl/Screenshot.h"
#include "scene/BuildHelpers.h"
#include "session/GameSession.h"

namespace holdline::test {
namespace {

TEST(LogicalScreenTest, TallOutputsGrowInHeightAndWideOnesKeepThePortraitScreen) {
  const struct {
    Vec2 output;
    Vec2 logical;
  } cases[] = {{{540, 960}, {540, 960}},   {{1080, 1920}, {540, 960}}, {{1080, 2400}, {540, 1200}},
               {{720, 1600}, {540, 1200}}, {{1920, 1080}, {540, 960}}, {{800, 1200}, {540, 960}},
               {{0, 0}, {540, 960}}};
  for (const auto& c : cases) {
    const Vec2 got = LogicalScreen(c.output);
    EXPECT_EQ(got, c.logical) << c.output.x << " x " << c.output.y << " gave " << got.x << " x " << got.y;
  }
}

class TallScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SessionOptions options;
    options.screen = LogicalScreen({1080.0f, 2400.0f});  // a 20:9 phone
    std::string error;
    session = GameSession::Start(options, error);
    ASSERT_TRUE(session) << error;
    scene().log().SetEcho(false);
    shot = Screenshot::Create(scene().log(), error);
    ASSERT_TRUE(shot) << error;
  }
  Scene& scene() { return session->scene(); }
  ScreenRect Rect(const char* name) {
    for (ObjectId id : scene().Objects())
      if (const GameObject* o = scene().Get(id); o && o->ui && o->name() == name) return scene().RectOf(id);
    ADD_FAILURE() << "no " << name;
    return {};
  }
  void Tap(Vec2 screen) {
    scene().RunFrame(FrameInput::Down(screen));
    scene().RunFrame(FrameInput::Up(screen));
  }
  // A held drag of the map by `dy` logical pixels, slow enough to scroll.
  void Drag(float dy) {
    const Vec2 from{270.0f, 600.0f};
    scene().RunFrame(FrameInput::Down(from));
    for (int i = 1; i <= 30; ++i)
      scene().RunFrame(FrameInput::Move({from.x, from.y + dy * static_cast<float>(i) / 30.0f}));
    scene().RunFrame(FrameInput::Up({from.x, from.y + dy}));
  }

  std::unique_ptr<GameSession> session;
  std::unique_ptr<Screenshot> shot;
};

TEST_F(TallScreenTest, TheHudKeepsToTheTopTheShopToTheBottomAndTheMapFillsTheRestWithoutBars) {
  ASSERT_EQ(scene().camera().screen, Vec2(540.0f, 1200.0f));
  const ScreenRect newGame = Rect("NewGame");
  Tap(newGame.Centre());
  for (int i = 0; i < 90; ++i) scene().RunFrame();
  const ScreenRect hud = Rect("hud");
  EXPECT_EQ(hud.y + hud.height, 1200.0f);
  EXPECT_LT(Rect("Shop:Gun").y, kShopBarHeight);
  // The view is the level's width and as much taller as the screen.
  EXPECT_FLOAT_EQ(scene().camera().orthographicSize, 9.0f * 1200.0f / 540.0f * 0.5f);

  std::string error;
  const std::unique_ptr<OffscreenCanvas> canvas = shot->Draw(scene(), error);
  ASSERT_TRUE(canvas) << error;
  auto near = [](OffscreenCanvas::Rgba p, Color c) {
    auto close = [](Uint8 v, float f) {
      return std::abs(int{v} - static_cast<int>(std::lround(f * 255.0f))) <= 3;
    };
    return close(p.r, c.r) && close(p.g, c.g) && close(p.b, c.b);
  };
  // Top row: the HUD; bottom row: the shop's bar; in between, the map, right to both edges.
  EXPECT_TRUE(near(canvas->Pixel(3, 2), kHudColor));
  EXPECT_TRUE(near(canvas->Pixel(3, 1197), kPanelColor));
  for (int y : {400, 600, 800, 1000}) {
    EXPECT_FALSE(near(canvas->Pixel(1, y), Color{0.0f, 0.0f, 0.0f, 1.0f})) << y;
    EXPECT_FALSE(near(canvas->Pixel(538, y), Color{0.0f, 0.0f, 0.0f, 1.0f})) << y;
  }
}

TEST_F(TallScreenTest, EveryRowOfTheZoneScrollsIntoTheViewBetweenTheStripAndTheShop) {
  Tap(Rect("NewGame").Centre());
  for (int i = 0; i < 90; ++i) scene().RunFrame();
  const float fieldTop = 1200.0f - kHudHeight - kStripHeight;
  Drag(400.0f);  // the map up: the view goes down to its lowest
  EXPECT_GE(scene().WorldToScreen({0.0f, -3.5f}).y, kShopHeight) << "the zone's lowest row above the shop";
  Drag(-600.0f);
  EXPECT_LE(scene().WorldToScreen({0.0f, 8.5f}).y, fieldTop) << "its highest row under the strip";
}

}  // namespace
}  // namespace holdline::test
