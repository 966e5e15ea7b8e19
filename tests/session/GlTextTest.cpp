// The game's texts drawn by a GPU renderer (OpenGL; Mesa's software GL under Xvfb) come out as
// the software renderer draws them: the same glyphs, no row lost and no stray dark texel.
// Needs a display; CMake runs it under xvfb-run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/ArtLibrary.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/OffscreenCanvas.h"
#include "platform/sdl/RendererCanvas.h"
#include "platform/sdl/SceneDrawer.h"
#include "platform/sdl/SdlHandles.h"
#include "session/PlayFixture.h"

namespace holdline::test {
namespace {

// An output pixel whose channels differ by more than this is a damaged one: the two renderers'
// blending differs by a unit or two, a glyph's lost row by a hundred.
constexpr int kTolerance = 48;

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<Uint32> argb;

  Uint32 At(int x, int y) const { return argb[static_cast<size_t>(y * width + x)]; }
};

Pixels Read(SDL_Surface& surface) {
  Pixels p{surface.w, surface.h, std::vector<Uint32>(static_cast<size_t>(surface.w * surface.h))};
  EXPECT_EQ(SDL_ConvertPixels(surface.w, surface.h, surface.format->format, surface.pixels, surface.pitch,
                              SDL_PIXELFORMAT_ARGB8888, p.argb.data(), surface.w * 4),
            0)
      << SDL_GetError();
  return p;
}

Pixels Read(SDL_Renderer& renderer, int width, int height) {
  Pixels p{width, height, std::vector<Uint32>(static_cast<size_t>(width * height))};
  EXPECT_EQ(SDL_RenderReadPixels(&renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, p.argb.data(), width * 4), 0)
      << SDL_GetError();
  return p;
}

int Difference(Uint32 a, Uint32 b) {
  int most = 0;
  for (int shift = 0; shift < 24; shift += 8)
    most =
        std::max(most, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
  return most;
}

class GlTextTest : public PlayTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY (CMake runs this test under xvfb-run)";
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_.reset(SDL_CreateWindow("GlTextTest", 0, 0, 64, 64, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL));
    ASSERT_TRUE(window_) << SDL_GetError();
    gl_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE));
    ASSERT_TRUE(gl_) << "no OpenGL renderer (scripts/deps.sh installs Mesa's): " << SDL_GetError();
    std::string error;
    fonts_ = FontSet::Open(error);
    ASSERT_TRUE(fonts_) << error;
  }
  void TearDown() override {
    gl_.reset();
    window_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  // Draws the scene as it is now with both renderers into width x height pixels and expects every
  // shown UI element with a text to have the same pixels in both, inside its rectangle.
  void ExpectSameTexts(int width, int height) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    TexturePtr target{
        SDL_CreateTexture(gl_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height)};
    ASSERT_TRUE(target) << SDL_GetError();
    ASSERT_EQ(SDL_SetRenderTarget(gl_.get(), target.get()), 0) << SDL_GetError();
    Pixels gpu;
    {
      RendererCanvas gl(*gl_);
      SceneDrawer drawer(gl, *fonts_, art_, scene().log());
      // Twice: the second frame draws from the text cache, as every frame after the first does.
      drawer.Draw(scene());
      drawer.Draw(scene());
      gpu = Read(*gl_, width, height);
    }
    SDL_SetRenderTarget(gl_.get(), nullptr);

    std::string error;
    auto canvas = OffscreenCanvas::Create(width, height, error);
    ASSERT_TRUE(canvas) << error;
    SceneDrawer drawer(canvas->canvas(), *fonts_, art_, scene().log());
    drawer.Draw(scene());
    const Pixels cpu = Read(canvas->surface());
    const Letterbox& box = drawer.letterbox();

    int texts = 0;
    for (ObjectId id : scene().UiDrawOrder()) {
      const GameObject* o = scene().Get(id);
      if (!o || !o->ui || o->ui->text.empty() || !o->ActiveInHierarchy()) continue;
      ++texts;
      const ScreenRect r = scene().RectOf(id);
      // Inside the element by a pixel, so its own edges do not count.
      const Vec2 topLeft = box.ToOutput({r.x, r.y + r.height});
      const int x0 = std::max(static_cast<int>(topLeft.x) + 1, 0);
      const int y0 = std::max(static_cast<int>(topLeft.y) + 1, 0);
      const int x1 = std::min(static_cast<int>(topLeft.x + r.width * box.scale) - 1, width);
      const int y1 = std::min(static_cast<int>(topLeft.y + r.height * box.scale) - 1, height);
      int damaged = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
          if (Difference(gpu.At(x, y), cpu.At(x, y)) > kTolerance) ++damaged;
      EXPECT_EQ(damaged, 0) << o->name() << " \"" << o->ui->text << "\"";
    }
    EXPECT_GT(texts, 5);
  }

  ArtLibrary art_;
  std::unique_ptr<FontSet> fonts_;
  WindowPtr window_;
  RendererPtr gl_;
};

// Output sizes of phones and windows: the logical size, twice it, and scales that put the texts'
// centres on fractions of a pixel.
constexpr int kSizes[][2] = {{540, 960}, {1080, 1920}, {810, 1440}, {700, 1300}};

TEST_F(GlTextTest, TheHudOfAGameMatchesTheSoftwareRenderer) {
  StartGame();
  Advance(2.0);
  for (const auto& size : kSizes) ExpectSameTexts(size[0], size[1]);
}

TEST_F(GlTextTest, TheAchievementsScreenMatchesTheSoftwareRenderer) {
  Press("Achievements");
  Frames(2);
  for (const auto& size : kSizes) ExpectSameTexts(size[0], size[1]);
}

}  // namespace
}  // namespace holdline::test
