// The windowed loop on SDL's dummy video driver (a window with no display behind it), and the
// clear failure when there is no display at all.
#include "platform/sdl/FrontEnd.h"

#include <gtest/gtest.h>

#include <map>

#include "SdlEnv.h"

namespace holdline::test {
namespace {

// Runs the real window loop against a small scene and checks what it simulates, draws, passes on
// as input and refuses to open. The fixture picks SDL's dummy drivers before a test opens its
// front end, and the callback given to Run, called once per simulated frame, counts frames and
// sets the scene's quitRequested flag. That flag or a quit event is what ends Run here, so each
// test must arrange one of them or it would loop on.
class FrontEndTest : public ::testing::Test {
 protected:
  FrontEndTest() {
    scene.log().SetEcho(false);
    GameObject& cam = scene.Create("Main Camera");
    scene.camera().object = cam.id();
  }

  std::unique_ptr<FrontEnd> Open() {
    std::string error;
    FrontEndOptions options;
    options.window.vsync = false;
    // Needed with the dummy driver: opened with default options, the front end refuses a driver
    // that shows nothing.
    options.window.unseen = true;
    auto front = FrontEnd::Open(options, scene.log(), error);
    // An ASSERT cannot be used in a function that returns a value, so callers must check the
    // pointer themselves before using it.
    EXPECT_TRUE(front) << error;
    return front;
  }

  // A button covering the middle of the screen that counts its clicks.
  GameObject& Button() {
    GameObject& b = scene.Create("Next");
    b.ui.emplace();
    b.ui->kind = UiKind::kButton;
    b.ui->rect.size = {200, 100};
    // The handler holds the fixture's pointer and writes to its counter, so clicks can be read
    // after Run returns.
    b.ui->onClick = [this] { ++clicks; };
    return b;
  }

  // Members are built before the constructor's body and before the test, so both variables are in
  // place when Open starts SDL.
  ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
  ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
  Scene scene;
  int clicks = 0;
};

TEST_F(FrontEndTest, RunPlaysWholeFramesUntilTheSceneAsksToQuit) {
  auto front = Open();
  ASSERT_TRUE(front);
  int hooked = 0;
  scene.onDraw = [&] { ++hooked; };
  int frames = 0;
  EXPECT_EQ(front->Run(scene,
                       [&] {
                         if (++frames == 20) scene.platform().quitRequested = true;
                       }),
            0);
  EXPECT_EQ(frames, 20);
  EXPECT_EQ(scene.time().FrameCount(), 20u);
  EXPECT_EQ(front->simulatedFrames(), 20u);
  // Only a lower bound: frames that look like the one shown are not drawn again, and this scene
  // hardly changes.
  EXPECT_GE(front->drawnFrames(), 1u);
  // The hook set before Run was called every frame and is back in place.
  EXPECT_EQ(hooked, 20);
  ASSERT_TRUE(scene.onDraw);
  scene.onDraw();
  EXPECT_EQ(hooked, 21);
}

TEST_F(FrontEndTest, FastForwardRunsWholeGroupsOfFramesPerDrawnFrame) {
  auto front = Open();
  ASSERT_TRUE(front);
  front->SetSpeed(3);
  EXPECT_EQ(front->speed(), 3);
  // Keyed by the draws made so far, so simulated frames that fall between the same two draws share
  // an entry.
  std::map<uint64_t, int> framesPerDraw;
  front->Run(scene, [&] {
    ++framesPerDraw[front->drawnFrames()];
    // 60 is a multiple of 3, so stopping here leaves no partial group in the last entry.
    if (scene.time().FrameCount() == 60) scene.platform().quitRequested = true;
  });
  for (auto [draw, frames] : framesPerDraw) EXPECT_EQ(frames % 3, 0) << "before draw " << draw;
  front->SetSpeed(7);
  EXPECT_EQ(front->speed(), FrameClock::kMaxSpeed);
}

TEST_F(FrontEndTest, AFrameLikeTheOneShownIsNotDrawnAgain) {
  auto front = Open();
  ASSERT_TRUE(front);
  GameObject& label = scene.Create("label");
  label.ui.emplace();
  label.ui->kind = UiKind::kText;
  label.ui->text = "Paused";
  uint64_t drawnBefore = 0;
  front->Run(scene, [&] {
    const uint64_t frame = scene.time().FrameCount();
    if (frame == 20) {
      // Read before the text changes, so it counts only the draws of the "Paused" frames.
      drawnBefore = front->drawnFrames();
      label.ui->text = "Resumed";
    }
    // Twenty more frames give the new text time to be drawn and would expose any repeated draw
    // after it.
    if (frame == 40) scene.platform().quitRequested = true;
  });
  // The first frame, then nothing new until the text changed, then that once.
  EXPECT_EQ(drawnBefore, 1u);
  EXPECT_EQ(front->drawnFrames(), 2u);
}

TEST_F(FrontEndTest, InjectedTapsGoThroughThePointerPathOneFrameEach) {
  auto front = Open();
  ASSERT_TRUE(front);
  Button();
  front->Inject(FrameInput::Down({270, 480}));
  front->Inject(FrameInput::Up({270, 480}));
  front->Inject(FrameInput::Down({10, 10}));  // beside the button
  front->Inject(FrameInput::Up({10, 10}));
  front->Run(scene, [&] {
    // Four injected inputs at one a frame take four frames; six leave two to spare.
    if (scene.time().FrameCount() == 6) scene.platform().quitRequested = true;
  });
  EXPECT_EQ(clicks, 1);
}

TEST_F(FrontEndTest, ShortcutKeysReachOnKeysAndClosingTheWindowEndsRun) {
  auto front = Open();
  ASSERT_TRUE(front);
  std::vector<Key> heard;
  front->onKeys = [&](const std::vector<Key>& keys) {
    heard.insert(heard.end(), keys.begin(), keys.end());
    // The quit is pushed from inside the key handler, so Run ends this way only if the key got
    // through.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  };
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_n;
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  EXPECT_EQ(front->Run(scene), 0);
  EXPECT_EQ(heard, std::vector<Key>{Key::kN});
}

TEST_F(FrontEndTest, WithoutADisplayOpeningFailsWithAClearMessage) {
  // Set inside the test, this replaces the fixture's dummy driver; a null value for the other two
  // leaves the x11 driver no display to connect to.
  ScopedEnv x11{"SDL_VIDEODRIVER", "x11"};
  ScopedEnv display{"DISPLAY", nullptr};
  ScopedEnv wayland{"WAYLAND_DISPLAY", nullptr};
  std::string error;
  EXPECT_EQ(FrontEnd::Open({}, scene.log(), error), nullptr);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

TEST_F(FrontEndTest, AVideoDriverThatShowsNothingCountsAsNoDisplay) {
  // Without a display SDL falls back to its offscreen driver by itself (nullptr: nothing asked).
  ScopedEnv display{"DISPLAY", nullptr};
  ScopedEnv wayland{"WAYLAND_DISPLAY", nullptr};
  for (const char* driver : {static_cast<const char*>(nullptr), "offscreen", "dummy", "evdev"}) {
    ScopedEnv asked{"SDL_VIDEODRIVER", driver};
    // A fresh string for each driver, so a message from the previous round cannot satisfy the
    // checks.
    std::string error;
    EXPECT_EQ(FrontEnd::Open({}, scene.log(), error), nullptr) << (driver ? driver : "fallback");
    EXPECT_NE(error.find("no display available"), std::string::npos) << error;
    EXPECT_NE(
        error.find(std::string("\"") + (driver ? driver : "offscreen") + "\" video driver shows nothing"),
        std::string::npos)
        << error;
    EXPECT_NE(error.find("holdline script"), std::string::npos) << error;
  }
}

TEST_F(FrontEndTest, WithoutAGpuTheWindowIsDrawnInSoftwareIntoItsSurfaceAtEverySize) {
  // The dummy driver has no accelerated renderer, only a window surface.
  auto front = Open();
  ASSERT_TRUE(front);
  EXPECT_FALSE(front->window().accelerated());
  auto drawnCentre = [&] {
    int frames = 0;
    // The flag is false for the first two frames and true on the third, which ends Run.
    front->Run(scene, [&] { scene.platform().quitRequested = ++frames == 3; });
    // Cleared so that the next size's Run does not begin with a quit already requested.
    scene.platform().quitRequested = false;
    // Fetched again on every call, because resizing a window invalidates the surface SDL gave out
    // before.
    SDL_Surface* surface = SDL_GetWindowSurface(&front->window().handle());
    EXPECT_TRUE(surface);
    if (!surface) return SDL_Color{};
    EXPECT_EQ(front->window().PixelSize().x, static_cast<float>(surface->w));
    // The pitch is in bytes; divided by 4 it gives the row length in 32-bit pixels, which may
    // exceed the width.
    const Uint32 pixel =
        static_cast<const Uint32*>(surface->pixels)[(surface->h / 2) * (surface->pitch / 4) + surface->w / 2];
    SDL_Color c{};
    SDL_GetRGB(pixel, surface->format, &c.r, &c.g, &c.b);
    return c;
  };
  const SDL_Color background = SceneDrawer::kBackground;
  // The second size also has another shape, 300 / 700 = 0.43 against 540 / 960 = 0.56, so the
  // picture cannot simply be scaled to fill it.
  for (const auto& [w, h] : {std::pair{540, 960}, {300, 700}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    SDL_SetWindowSize(&front->window().handle(), w, h);
    const SDL_Color c = drawnCentre();
    EXPECT_EQ(c.r, background.r);
    EXPECT_EQ(c.g, background.g);
    EXPECT_EQ(c.b, background.b);
  }
}

// Runs on a real display only (for example under xvfb-run); skipped without one.
TEST(FrontEndSmokeTest, WithADisplayTheWindowOpensDrawsAndQuitsCleanly) {
  // A plain TEST without the fixture, so the dummy drivers are not set and SDL chooses its own.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no DISPLAY";
  Scene scene;
  scene.log().SetEcho(false);
  std::string error;
  auto front = FrontEnd::Open({}, scene.log(), error);
  ASSERT_TRUE(front) << error;
  EXPECT_EQ(front->Run(scene,
                       [&] {
                         if (scene.time().FrameCount() == 30) scene.platform().quitRequested = true;
                       }),
            0);
  EXPECT_GE(front->drawnFrames(), 1u);
}

}  // namespace
}  // namespace holdline::test
