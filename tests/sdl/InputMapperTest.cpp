// SDL events to frame inputs: coordinates, one frame per event, the back key, the pause
// notification and the shortcut keys.
#include "platform/sdl/InputMapper.h"

#include <gtest/gtest.h>

namespace holdline::test {
namespace {

// The tests hand made-up SDL events to InputMapper::Handle and read the outcome from NextFrame,
// TakeKeys and the state getters, with no window open. The mapper keeps presses, pauses and the
// pointer position between calls, so the order of events within a test matters. Pointer edges come
// out one per NextFrame, while shortcut keys gather in a separate list.
class InputMapperTest : public ::testing::Test {
 protected:
  // A 540 x 960 point window drawn at twice the pixels (a high-DPI screen), no bars.
  InputMapper::Geometry geometry{Letterbox::Fit({540, 960}, 1080, 1920), {540, 960}, {1080, 1920}};
  InputMapper input;

  // Positions are window points from the top left. Motion and button events are different members
  // of the SDL_Event union, so only the one matching the type may be filled.
  void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    input.Handle(e, geometry);
  }
  // SDL gives finger positions as fractions of the window, 0 to 1 from the top left.
  void Finger(Uint32 type, float x, float y, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.fingerId = id;
    input.Handle(e, geometry);
  }
  void Press(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    input.Handle(e, geometry);
  }
  void WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    input.Handle(e, geometry);
  }
  void Simple(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    input.Handle(e, geometry);
  }
};

TEST_F(InputMapperTest, AQuickClickBecomesADownAndAnUpInLogicalPixelsWithYUp) {
  Mouse(SDL_MOUSEMOTION, 100, 200);
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  Mouse(SDL_MOUSEBUTTONUP, 110, 210);
  const FrameInput down = input.NextFrame();
  EXPECT_TRUE(down.pointerDown);
  EXPECT_FALSE(down.pointerUp);
  // y is flipped: 960 - 200 = 760. The doubled pixel density cancels out, as 200 points are 400
  // pixels and the view's scale is 2.
  EXPECT_EQ(down.pointer, (Vec2{100, 760}));
  const FrameInput up = input.NextFrame();
  EXPECT_TRUE(up.pointerUp);
  EXPECT_FALSE(up.pointerDown);
  EXPECT_EQ(up.pointer, (Vec2{110, 750}));
  // With no edge left, a frame still reports the last pointer position.
  const FrameInput after = input.NextFrame();
  EXPECT_FALSE(after.pointerDown || after.pointerUp);
  EXPECT_EQ(after.pointer, (Vec2{110, 750}));
}

TEST_F(InputMapperTest, PressesOnTheBarsAreIgnoredAndReleasesAreClampedToTheView) {
  // A square window: the view is 562.5 points wide, bars of 239 points each side.
  geometry = {Letterbox::Fit({540, 960}, 1040, 1040), {1040, 1040}, {1040, 1040}};
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 500);
  EXPECT_FALSE(input.HasQueuedEdges());
  // A release whose press was ignored is ignored too, so no up arrives without its down.
  Mouse(SDL_MOUSEBUTTONUP, 100, 500);
  EXPECT_FALSE(input.HasQueuedEdges());
  Mouse(SDL_MOUSEBUTTONDOWN, 520, 520);
  Mouse(SDL_MOUSEMOTION, 1000, 520);
  // This release is also on a bar, but its press began in the view, so it is kept and x is clamped
  // to the right edge, 540.
  Mouse(SDL_MOUSEBUTTONUP, 1000, 520);
  const FrameInput down = input.NextFrame();
  ASSERT_TRUE(down.pointerDown);
  EXPECT_NEAR(down.pointer->x, 270.0f, 1.0f);
  EXPECT_NEAR(down.pointer->y, 480.0f, 1.0f);
  const FrameInput up = input.NextFrame();
  ASSERT_TRUE(up.pointerUp);
  EXPECT_FLOAT_EQ(up.pointer->x, 540.0f);
}

TEST_F(InputMapperTest, TheFirstFingerIsThePointerAndTouchMadeMouseEventsAreIgnored) {
  Finger(SDL_FINGERDOWN, 0.25f, 0.75f, 7);
  // SDL can make a mouse event from a touch and marks it with this id; taking it would press twice
  // for one tap.
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 8);  // a second finger does nothing
  Finger(SDL_FINGERMOTION, 0.5f, 0.5f, 7);
  Finger(SDL_FINGERUP, 0.9f, 0.9f, 8);
  Finger(SDL_FINGERUP, 0.5f, 0.5f, 7);
  const FrameInput down = input.NextFrame();
  EXPECT_TRUE(down.pointerDown);
  // 0.25 * 540 = 135 and (1 - 0.75) * 960 = 240.
  EXPECT_EQ(down.pointer, (Vec2{135, 240}));
  const FrameInput up = input.NextFrame();
  EXPECT_TRUE(up.pointerUp);
  EXPECT_EQ(up.pointer, (Vec2{270, 480}));
  EXPECT_FALSE(input.HasQueuedEdges());
}

TEST_F(InputMapperTest, EscapeIsTheBackKeyForOneFrame) {
  Press(SDLK_ESCAPE);
  Press(SDLK_ESCAPE, true);  // held: no second press
  // The held repeat must not queue a second back press, or the next frame would report one too.
  EXPECT_TRUE(input.NextFrame().backKey);
  EXPECT_FALSE(input.NextFrame().backKey);
}

TEST_F(InputMapperTest, MinimisingAndTheBackgroundPauseTheAppOnceAndRestoringResumesIt) {
  WindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  Simple(SDL_APP_WILLENTERBACKGROUND);  // the same pause: not told twice
  EXPECT_TRUE(input.minimised());
  WindowEvent(SDL_WINDOWEVENT_RESTORED);
  WindowEvent(SDL_WINDOWEVENT_RESTORED);  // un-maximising: no resume without a pause
  Simple(SDL_APP_WILLENTERBACKGROUND);
  Simple(SDL_APP_DIDENTERFOREGROUND);
  // Each change of state takes a frame of its own, true for a pause and false for a resume;
  // nullopt means nothing changed.
  const std::optional<bool> expected[] = {true, false, true, false, std::nullopt};
  for (const std::optional<bool>& want : expected) EXPECT_EQ(input.NextFrame().appPaused, want);
  EXPECT_FALSE(input.minimised());
}

TEST_F(InputMapperTest, ShortcutKeysAreListedInOrderAndOtherKeysAreNot) {
  for (SDL_Keycode k : {SDLK_SPACE, SDLK_n, SDLK_1, SDLK_KP_6, SDLK_u, SDLK_s, SDLK_q, SDLK_F1}) Press(k);
  // Auto-repeat adds nothing, so Space is listed once.
  Press(SDLK_SPACE, true);
  const std::vector<Key> keys = input.TakeKeys();
  // The keypad 6 yields the same key as the digit, while q and F1 are left out.
  EXPECT_EQ(keys, (std::vector<Key>{Key::kSpace, Key::kN, Key::k1, Key::k6, Key::kU, Key::kS}));
  // Taking the keys empties the list, so a shortcut acts once.
  EXPECT_TRUE(input.TakeKeys().empty());
  EXPECT_EQ(KeyName(Key::k6), "6");
  EXPECT_FALSE(input.HasQueuedEdges());
}

TEST_F(InputMapperTest, ClosingTheWindowQuits) {
  EXPECT_FALSE(input.quit());
  // The window's own close event is enough; no SDL_QUIT is sent here.
  WindowEvent(SDL_WINDOWEVENT_CLOSE);
  EXPECT_TRUE(input.quit());
}

}  // namespace
}  // namespace holdline::test
