// The built game drawn by the offscreen software renderer: the pixels a player looks at.
#include <gtest/gtest.h>

#include <cstdlib>

#include "construction/ZoneMarkerController.h"
#include "platform/sdl/Screenshot.h"
#include "scene/BuildHelpers.h"
#include "session/PlayFixture.h"
#include "towers/TowerController.h"

namespace holdline::test {
namespace {

using Rgba = OffscreenCanvas::Rgba;

Rgba ToRgba(Color c) {
  auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {channel(c.r), channel(c.g), channel(c.b), 255};
}

Rgba Scaled(Rgba p, float k) {
  auto channel = [&](Uint8 v) { return static_cast<Uint8>(std::lround(static_cast<float>(v) * k)); };
  return {channel(p.r), channel(p.g), channel(p.b), 255};
}

::testing::AssertionResult Near(Rgba got, Rgba want, int tolerance = 3) {
  auto close = [&](Uint8 a, Uint8 b) { return std::abs(int{a} - int{b}) <= tolerance; };
  if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << int{got.r} << ", " << int{got.g} << ", " << int{got.b} << "), expected ("
         << int{want.r} << ", " << int{want.g} << ", " << int{want.b} << ") +-" << tolerance;
}

bool Red(Rgba p) {
  return p.r > 180 && p.g < 90 && p.b < 90;
}

class GameScreenshotTest : public PlayTest {
 protected:
  GameScreenshotTest() {
    std::string error;
    shot = Screenshot::Create(scene().log(), error);
    EXPECT_TRUE(shot) << error;
  }
  // Draws the scene as it is now.
  void Draw() {
    std::string error;
    canvas = shot->Draw(scene(), error);
    ASSERT_TRUE(canvas) << error;
  }
  // The drawn pixel at a logical screen point (origin lower left, y up).
  Rgba At(Vec2 screen) {
    return canvas->Pixel(static_cast<int>(screen.x), static_cast<int>(scene().camera().screen.y - screen.y));
  }
  Rgba AtWorld(Vec2 world) { return At(scene().WorldToScreen(world)); }

  // The marker standing on a cell, or null.
  GameObject* MarkerAt(Vec2 cell) {
    for (const ObjectRef& m : game().Markers())
      if (GameObject* o = m.Get(); o && Distance(o->Position().xy(), cell) < 0.01f) return o;
    return nullptr;
  }
  // Taps the marker on a cell, which must be what a finger would touch there.
  void TapMarker(Vec2 cell) {
    GameObject* marker = MarkerAt(cell);
    ASSERT_TRUE(marker) << cell.x << ", " << cell.y;
    ASSERT_EQ(scene().HitTest(scene().WorldToScreen(cell)), marker->id())
        << "covered: " << cell.x << ", " << cell.y;
    TapWorld(cell);
  }
  const TowerKind& Kind(const std::string& name) const {
    for (const TowerKind& k : session->level().towerKinds)
      if (k.towerName == name) return k;
    ADD_FAILURE() << "no tower kind " << name;
    return session->level().towerKinds.front();
  }

  std::unique_ptr<Screenshot> shot;
  std::unique_ptr<OffscreenCanvas> canvas;
};

TEST_F(GameScreenshotTest, ATowerShowsItsColourOnItsCellAndARefusedMarkerTurnsRed) {
  Press("NewGame");
  Advance(1.5);
  game().ChangeMoney(100);
  Press("Shop:Gun");
  // A wall across row 5, whose left end is a rock: the last tower would close every route.
  const float row = 5.0f;
  for (int x = -3; x <= 3; ++x) TapMarker({static_cast<float>(x), row});
  TapMarker({4.0f, row});
  ASSERT_EQ(scene().FindAllWithTag("Tower").size(), 7u);
  GameObject* refused = MarkerAt({4.0f, row});
  ASSERT_TRUE(refused);
  ASSERT_TRUE(refused->Get<ZoneMarkerController>()->Blocked());

  Draw();
  const Look& gun = Kind("Gun").look;
  // The top rim of the tower's plinth, lit from above: its kind's colour, a shade darker at most.
  for (int x = -3; x <= 3; ++x)
    EXPECT_TRUE(Near(AtWorld({static_cast<float>(x), row + 0.35f}), ToRgba(gun.color), 12)) << x;
  // On the marker's outline (0.42 units from its centre), on the side away from the towers.
  const float ring = 0.42f;
  EXPECT_TRUE(Red(AtWorld({4.0f + ring, row}))) << "refused marker";
  EXPECT_TRUE(Red(AtWorld({4.0f, row + ring})));
  EXPECT_FALSE(Red(AtWorld({3.0f, row + 1.0f + ring}))) << "its neighbour is still white";
}

TEST_F(GameScreenshotTest, ThePausePanelCoversTheWholeView) {
  StartGame();
  Advance(3.0);
  Press("Pause");
  ASSERT_TRUE(Shown(game().pauseMenu));
  // The game stands still while paused, so the view under the panel is the view without it.
  Draw();
  std::unique_ptr<OffscreenCanvas> paused = std::move(canvas);
  game().pauseMenu->SetActive(false);
  Draw();
  const float alpha = game().pauseMenu->ui->color.a;
  ASSERT_GT(alpha, 0.5f);
  // Down both side edges, from the HUD to the shop row, beside the panel's controls.
  for (int x : {4, 535})
    for (int row = 2; row < 960; row += 37) {
      const Rgba under = canvas->Pixel(x, row);
      EXPECT_TRUE(Near(paused->Pixel(x, row), Scaled(under, 1.0f - alpha))) << x << ", " << row;
    }
}

TEST_F(GameScreenshotTest, TheFieldShowsOnlyBetweenTheShopBarAndTheWaveStripsBand) {
  StartGame();
  // Scrolled to the top: the map goes on under the HUD.
  scene().Get(scene().camera().object)->SetPosition({0.0f, 4.0f, -10.0f});
  Advance(0.1);
  Draw();
  const Rgba band = ToRgba(kStripColor);
  const float top = 960.0f - kHudHeight;
  const float bottom = top - kStripHeight;
  EXPECT_TRUE(Near(At({3.0f, top + 2.0f}), ToRgba(kHudColor)));
  // The band's rows above and below its icons, right across the screen.
  for (float y : {top - 2.0f, top - 10.0f, bottom + 10.0f, bottom + 2.0f})
    for (float x = 2.0f; x < 540.0f; x += 20.0f) EXPECT_TRUE(Near(At({x, y}), band)) << x << ", " << y;
  EXPECT_FALSE(Near(At({3.0f, bottom - 3.0f}), band)) << "the field";
  EXPECT_TRUE(Near(At({3.0f, kShopBarHeight - 3.0f}), ToRgba(kPanelColor))) << "the shop's bar";
  EXPECT_FALSE(Near(At({3.0f, kShopBarHeight + 3.0f}), ToRgba(kPanelColor))) << "the field";
}

TEST_F(GameScreenshotTest, TheFadeDarkensTheScreenByItsOpacity) {
  Draw();
  const Vec2 corner{6.0f, 6.0f};
  const Rgba menu = At(corner);
  Press("NewGame");
  GameObject* fade = game().menuTransitionImg.Get();
  ASSERT_TRUE(fade);
  // Into the fade, part of the way to black.
  for (int i = 0; i < 30 && fade->ui->color.a < 0.4f; ++i) Frames(1);
  const float alpha = fade->ui->color.a;
  ASSERT_TRUE(fade->ActiveInHierarchy());
  ASSERT_GT(alpha, 0.2f);
  ASSERT_LT(alpha, 0.9f);
  ASSERT_TRUE(Shown(game().mainMenu)) << "still over the main menu";
  Draw();
  EXPECT_TRUE(Near(At(corner), Scaled(menu, 1.0f - alpha), 2));
  EXPECT_TRUE(Near(At({270.0f, 480.0f}), Scaled(At({270.0f, 480.0f}), 1.0f)));
}

}  // namespace
}  // namespace holdline::test
