// The game in a window on SDL's dummy video driver: keys, the background and the fast-forward
// control reach the game as taps on what the screen shows.
#include "app/WindowGame.h"

#include <gtest/gtest.h>

#include <functional>

#include "sdl/SdlEnv.h"
#include "session/PlayFixture.h"

namespace holdline::test {
namespace {

class WindowGameTest : public PlayTest {
 protected:
  WindowGameTest() {
    std::string error;
    FrontEndOptions options;
    options.window.vsync = false;
    options.window.unseen = true;
    options.audio = false;
    front = FrontEnd::Open(options, scene().log(), error);
    EXPECT_TRUE(front) << error;
    if (front) window = std::make_unique<WindowGame>(*session, *front);
  }
  ~WindowGameTest() override {
    window.reset();
    front.reset();
  }

  // Runs the window (once: closing it ends the front end) for `frames` simulation frames,
  // doing each step in the drawing phase of the frame whose number it is paired with.
  void Play(int frames, std::vector<std::pair<int, std::function<void()>>> steps = {}) {
    const uint64_t start = scene().time().FrameCount();
    scene().onDraw = [&, start, frames] {
      const uint64_t n = scene().time().FrameCount() - start;
      for (auto& [at, step] : steps)
        if (static_cast<uint64_t>(at) == n) step();
      if (n == static_cast<uint64_t>(frames)) Push(Quit());
    };
    EXPECT_EQ(window->Run(), 0);
    scene().onDraw = nullptr;
  }
  static void Push(SDL_Event e) { SDL_PushEvent(&e); }
  static SDL_Event Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
  }
  static SDL_Event KeyDown(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
  }
  static SDL_Event WindowEvent(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }

  ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
  std::unique_ptr<FrontEnd> front;
  std::unique_ptr<WindowGame> window;
};

TEST_F(WindowGameTest, InTheMainMenuNeitherAKeyNorTheBackgroundPressesAnything) {
  ASSERT_TRUE(window);
  Play(20, {{2, [] { Push(KeyDown(SDLK_n)); }},
            {3, [] { Push(KeyDown(SDLK_SPACE)); }},
            {4, [] { Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED)); }},
            {10, [&] { EXPECT_TRUE(scene().platform().paused) << "the notification still arrives"; }},
            {12, [] { Push(WindowEvent(SDL_WINDOWEVENT_RESTORED)); }}});
  EXPECT_FALSE(scene().platform().paused);
  EXPECT_TRUE(Shown(game().mainMenu));
  EXPECT_FALSE(Shown(game().pauseMenu));
  EXPECT_EQ(game().currentWave, 0);
  EXPECT_EQ(scene().time().TimeScale(), 1.0f);
}

TEST_F(WindowGameTest, DuringAGameSpacePausesAndResumesAndTheBackgroundPauses) {
  ASSERT_TRUE(window);
  StartGame();
  Play(50, {{2, [] { Push(KeyDown(SDLK_SPACE)); }},
            {10,
             [&] {
               EXPECT_TRUE(Shown(game().pauseMenu));
               EXPECT_EQ(scene().time().TimeScale(), 0.0f);
               Push(KeyDown(SDLK_SPACE));
             }},
            {18,
             [&] {
               EXPECT_FALSE(Shown(game().pauseMenu));
               EXPECT_EQ(scene().time().TimeScale(), 1.0f);
               Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
             }},
            {28, [&] {
               EXPECT_TRUE(Shown(game().pauseMenu));
               EXPECT_EQ(scene().time().TimeScale(), 0.0f);
               Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
             }}});
  // Back from the background the game waits, paused, for the player.
  EXPECT_FALSE(scene().platform().paused);
  EXPECT_TRUE(Shown(game().pauseMenu));
}

TEST_F(WindowGameTest, TheFastForwardControlCyclesTheSpeedDuringAGame) {
  ASSERT_TRUE(window);
  EXPECT_FALSE(FindControlTap(scene(), WindowGame::kSpeedControl)) << "under the main menu";
  StartGame();
  const GameObject* control = scene().Get(FindControlTap(scene(), WindowGame::kSpeedControl).control);
  ASSERT_TRUE(control);
  EXPECT_EQ(control->ui->text, "1\u00d7");
  const int speeds[] = {2, 3, 1, 2};
  for (int want : speeds) {
    Press(WindowGame::kSpeedControl);
    EXPECT_EQ(front->speed(), want);
    EXPECT_EQ(control->ui->text, std::to_string(want) + "\u00d7");
  }
  // The choice holds through the main menu and a new game, and the profile keeps it.
  Press("Pause");
  Press("MainMenu");
  Play(120);
  EXPECT_TRUE(Shown(game().mainMenu));
  EXPECT_EQ(front->speed(), 2);
  EXPECT_EQ(control->ui->text, "2\u00d7");
  EXPECT_EQ(scene().settings().GetInt(AppControls::kSpeedKey, 0), 2);
  // A window opened later on this profile starts at it.
  window.reset();
  front->SetSpeed(1);
  window = std::make_unique<WindowGame>(*session, *front);
  EXPECT_EQ(front->speed(), 2);
  EXPECT_EQ(control->ui->text, "2\u00d7");
}

}  // namespace
}  // namespace holdline::test
