// A scene drawn by the real drawer into an offscreen software canvas, read back pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Scene.h"
#include "platform/sdl/ArtLibrary.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/OffscreenCanvas.h"
#include "platform/sdl/SceneDrawer.h"

namespace holdline::test {

using Rgba = OffscreenCanvas::Rgba;

// True when every colour channel is within `tolerance` of the expected value (alpha is ignored).
inline bool Close(Rgba got, Rgba want, int tolerance = 2) {
  auto close = [&](Uint8 a, Uint8 b) { return std::abs(int{a} - int{b}) <= tolerance; };
  return close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b);
}

inline ::testing::AssertionResult Near(Rgba got, Rgba want, int tolerance = 2) {
  if (Close(got, want, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << int{got.r} << ", " << int{got.g} << ", " << int{got.b} << "), expected ("
         << int{want.r} << ", " << int{want.g} << ", " << int{want.b} << ") +-" << tolerance;
}

inline constexpr Rgba kBackground{SceneDrawer::kBackground.r, SceneDrawer::kBackground.g,
                                  SceneDrawer::kBackground.b, 255};

class DrawTest : public ::testing::Test {
 protected:
  // A camera at the origin over the default 540 x 960 screen, 5 units half height: 96 px a unit.
  DrawTest() {
    scene.log().SetEcho(false);
    GameObject& cam = scene.Create("Main Camera");
    cam.SetPosition({0, 0, -10});
    scene.camera().object = cam.id();
    std::string error;
    fonts = FontSet::Open(error);
    EXPECT_TRUE(fonts) << error;
  }

  // Draws into a canvas of this size (the logical size unless told otherwise).
  void Draw(int width = 540, int height = 960) {
    std::string error;
    if (!canvas || canvas->width() != width || canvas->height() != height) {
      drawer.reset();
      canvas = OffscreenCanvas::Create(width, height, error);
      ASSERT_TRUE(canvas) << error;
    }
    if (!drawer) drawer = std::make_unique<SceneDrawer>(canvas->canvas(), *fonts, art, scene.log());
    drawer->Draw(scene);
  }

  // The drawn pixel at a logical screen point (origin lower left, y up) of a logical-size canvas.
  Rgba At(Vec2 screen) const {
    return canvas->Pixel(static_cast<int>(screen.x), static_cast<int>(960.0f - screen.y));
  }
  Rgba AtWorld(Vec2 world) const { return At(scene.WorldToScreen(world)); }

  GameObject& SpriteAt(const std::string& name, Vec2 world, Color color, float units = 1.0f) {
    GameObject& o = scene.Create(name);
    o.SetPosition(world);
    o.sprite.emplace();
    o.sprite->color = color;
    o.SetLocalScale({units, units, 1});
    return o;
  }

  GameObject& Ui(const std::string& name, UiKind kind, Color color, ObjectId parent = {}) {
    GameObject& o = scene.Create(name, parent);
    o.ui.emplace();
    o.ui->kind = kind;
    o.ui->color = color;
    return o;
  }

  Scene scene{7};
  ArtLibrary art;
  std::unique_ptr<FontSet> fonts;
  std::unique_ptr<OffscreenCanvas> canvas;
  std::unique_ptr<SceneDrawer> drawer;
};

}  // namespace holdline::test
