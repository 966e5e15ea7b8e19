// Turns SDL's events into the engine's frame inputs: the mouse and the first finger as the
// pointer (logical pixels, origin lower left, y up), Escape and the Android back key as the back
// key, minimising or hiding (a browser tab) and the phone's background events as the application
// pause notification, and the desktop shortcut keys as a list for whoever maps them to controls.
//
// Every press, release, back key and pause notification becomes a frame of its own, in order, so
// a click quicker than a drawn frame still reaches the scene as a down in one frame and an up in
// a later one, and a quick minimise and restore still pauses the game.
#pragma once

#include <SDL.h>

#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/sdl/Letterbox.h"

namespace holdline {

// The desktop shortcut keys.
enum class Key { kSpace, kN, k1, k2, k3, k4, k5, k6, kU, kS };

// "space", "n", "1" … "6", "u", "s".
std::string_view KeyName(Key key);

class InputMapper {
 public:
  // Where the logical screen lies: the letterbox in output pixels, and the window's size in the
  // units of mouse events (points, which differ from pixels on a high-DPI screen).
  struct Geometry {
    Letterbox box;
    Vec2 windowSize;
    Vec2 outputSize;
  };

  // Takes one event; events that say nothing to the game are ignored.
  void Handle(const SDL_Event& event, const Geometry& geometry);
  // The input for the next simulation frame: the oldest queued event, else the pointer where it
  // is now.
  FrameInput NextFrame();
  // True while events wait for a frame.
  bool HasQueuedEdges() const { return !edges_.empty(); }
  // The shortcut keys pressed since the previous call, in order.
  std::vector<Key> TakeKeys();
  // True once after the application went to the background (minimised, or a phone's background
  // event), when its pause notification was queued.
  bool TakeBackgrounded();
  // The mouse button or the finger is down.
  bool pointerHeld() const { return down_; }
  // The window was closed or the application told to quit.
  bool quit() const { return quit_; }
  // The window is minimised (nothing needs drawing).
  bool minimised() const { return minimised_; }

 private:
  std::optional<Vec2> ToLogical(Vec2 outputPixel, const Geometry& geometry) const;
  void Pause(bool paused);
  FrameInput Here() const;

  std::deque<FrameInput> edges_;
  std::optional<Vec2> pointer_;
  bool down_ = false;
  std::optional<SDL_FingerID> finger_;
  bool pausedSent_ = false;  // the last notification queued was a pause
  bool backgrounded_ = false;
  bool shown_ = false;  // the tab has been shown: hiding it now sends it to the background
  bool minimised_ = false;
  bool quit_ = false;
  std::vector<Key> keys_;
};

}  // namespace holdline
