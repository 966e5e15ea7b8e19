/*
 * Turns SDL events into a queue of frame inputs that the simulation drains one at a time. Handle
 * updates the current pointer and, for a press, release, back key or pause change, queues a frame
 * holding the pointer as it was then; plain motion queues nothing. NextFrame takes the oldest
 * queued frame, or reports the current pointer when the queue is empty. Shortcut keys and the
 * background flag bypass the queue and are collected by their own Take calls, so their order
 * relative to queued presses is not kept.
 */
#include "platform/sdl/InputMapper.h"

#include <algorithm>
#include <utility>

namespace holdline {

std::string_view KeyName(Key key) {
  switch (key) {
    case Key::kSpace:
      return "space";
    case Key::kN:
      return "n";
    case Key::k1:
      return "1";
    case Key::k2:
      return "2";
    case Key::k3:
      return "3";
    case Key::k4:
      return "4";
    case Key::k5:
      return "5";
    case Key::k6:
      return "6";
    case Key::kU:
      return "u";
    case Key::kS:
      return "s";
  }
  // Reached only by a value outside the enumerators, since the switch covers each of them.
  return "?";
}

namespace {

// The number row and the keypad give the same shortcut; other keys give nothing, and Handle then
// ignores them.
std::optional<Key> ShortcutOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_SPACE:
      return Key::kSpace;
    case SDLK_n:
      return Key::kN;
    case SDLK_1:
    case SDLK_KP_1:
      return Key::k1;
    case SDLK_2:
    case SDLK_KP_2:
      return Key::k2;
    case SDLK_3:
    case SDLK_KP_3:
      return Key::k3;
    case SDLK_4:
    case SDLK_KP_4:
      return Key::k4;
    case SDLK_5:
    case SDLK_KP_5:
      return Key::k5;
    case SDLK_6:
    case SDLK_KP_6:
      return Key::k6;
    case SDLK_u:
      return Key::kU;
    case SDLK_s:
      return Key::kS;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::optional<Vec2> InputMapper::ToLogical(Vec2 pixel, const Geometry& g) const {
  // An output of zero size has scale 0, where no logical point exists. A press is then ignored,
  // but a release still ends the press at the last known pointer.
  if (g.box.scale <= 0.0f) return std::nullopt;
  return g.box.ToLogical(pixel);
}

FrameInput InputMapper::Here() const {
  FrameInput in;
  in.pointer = pointer_;
  return in;
}

namespace {

// In a browser the window is a tab, hidden (another tab, the phone's home screen) rather than
// minimised. A desktop's window manager hides and shows windows for its own reasons (another
// workspace, a window made): there only minimising counts.
#if defined(__EMSCRIPTEN__)
constexpr bool kTabs = true;
#else
constexpr bool kTabs = false;
#endif

}  // namespace

void InputMapper::Pause(bool paused) {
  // Queues changes only, so a minimise followed by a phone's background event gives one pause, and
  // a restore with no pause before it gives nothing.
  if (paused == pausedSent_) return;
  pausedSent_ = paused;
  if (paused) backgrounded_ = true;
  FrameInput in = Here();
  in.appPaused = paused;
  edges_.push_back(in);
}

void InputMapper::Handle(const SDL_Event& e, const Geometry& g) {
  // Mouse points to output pixels; touch positions are fractions of the window.
  const Vec2 perPoint{g.windowSize.x > 0 ? g.outputSize.x / g.windowSize.x : 1.0f,
                      g.windowSize.y > 0 ? g.outputSize.y / g.windowSize.y : 1.0f};
  const Vec2 logical = g.box.logical;
  auto inside = [&](Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= logical.x && p.y <= logical.y; };
  auto clamp = [&](Vec2 p) {
    return Vec2{std::clamp(p.x, 0.0f, logical.x), std::clamp(p.y, 0.0f, logical.y)};
  };
  // A press on a bar is outside the game; a release anywhere ends the press, at the nearest edge.
  auto press = [&](std::optional<Vec2> at) {
    // The result tells the finger case whether the press was taken. A second press while one is
    // held is refused, so downs and ups alternate in the queue.
    if (!at || !inside(*at) || down_) return false;
    down_ = true;
    pointer_ = *at;
    edges_.push_back(FrameInput::Down(*at));
    return true;
  };
  auto release = [&](std::optional<Vec2> at) {
    if (!down_) return;
    down_ = false;
    // A drag released at logical (600, 500) on a 540 by 960 screen ends at (540, 500).
    if (at) pointer_ = clamp(*at);
    FrameInput up = Here();
    up.pointerUp = true;
    edges_.push_back(up);
  };
  auto move = [&](std::optional<Vec2> at) {
    // A held pointer follows along the edge; a hovering one stays at its last inside position when
    // it crosses a bar.
    if (at && (down_ || inside(*at))) pointer_ = clamp(*at);
  };
  // With a window 800 points wide and an output of 1600 pixels, mouse x 100 becomes pixel 200
  // before the letterbox is undone.
  auto mousePoint = [&](int x, int y) {
    return ToLogical({static_cast<float>(x) * perPoint.x, static_cast<float>(y) * perPoint.y}, g);
  };
  auto fingerPoint = [&](float x, float y) { return ToLogical({x * g.outputSize.x, y * g.outputSize.y}, g); };

  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      // SDL also reports touches as mouse events under this id; taking them would count each touch
      // twice. While a finger is tracked, the real mouse is ignored too, so it cannot end the
      // finger's press.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !finger_)
        press(mousePoint(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !finger_)
        release(mousePoint(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && !finger_) move(mousePoint(e.motion.x, e.motion.y));
      break;
    case SDL_FINGERDOWN:
      // The finger is remembered only if its press was accepted. One that lands on a bar stays
      // untracked, even if it slides into the game.
      if (!finger_ && !down_ && press(fingerPoint(e.tfinger.x, e.tfinger.y))) finger_ = e.tfinger.fingerId;
      break;
    case SDL_FINGERUP:
      if (finger_ && *finger_ == e.tfinger.fingerId) {
        finger_.reset();
        release(fingerPoint(e.tfinger.x, e.tfinger.y));
      }
      break;
    case SDL_FINGERMOTION:
      if (finger_ && *finger_ == e.tfinger.fingerId) move(fingerPoint(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_KEYDOWN:
      // A held key counts once, however long the system repeats it.
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
        FrameInput in = Here();
        in.backKey = true;
        edges_.push_back(in);
      } else if (const std::optional<Key> key = ShortcutOf(e.key.keysym.sym)) {
        keys_.push_back(*key);
      }
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
          (e.window.event == SDL_WINDOWEVENT_HIDDEN && kTabs && shown_)) {
        minimised_ = true;
        Pause(true);
      } else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_MAXIMIZED ||
                 (e.window.event == SDL_WINDOWEVENT_SHOWN && kTabs)) {
        shown_ = shown_ || e.window.event == SDL_WINDOWEVENT_SHOWN;
        minimised_ = false;
        Pause(false);
      } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        quit_ = true;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      Pause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      Pause(false);
      break;
    case SDL_APP_TERMINATING:
      quit_ = true;
      break;
    default:
      break;
  }
}

FrameInput InputMapper::NextFrame() {
  // One queued frame per call: a click handled in a single poll comes out as a down, then an up on
  // the next call.
  if (edges_.empty()) return Here();
  FrameInput in = edges_.front();
  edges_.pop_front();
  return in;
}

bool InputMapper::TakeBackgrounded() {
  return std::exchange(backgrounded_, false);
}

std::vector<Key> InputMapper::TakeKeys() {
  std::vector<Key> keys;
  keys.swap(keys_);
  return keys;
}

}  // namespace holdline
