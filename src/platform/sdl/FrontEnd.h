// The windowed game: a window, the scene drawn into it, mouse, touch and keys as the scene's
// input, and the scene's sounds played. This is what `holdline` (the app) calls:
//
//   std::string error;
//   auto front = FrontEnd::Open({}, scene.log(), error);
//   if (!front) { std::cerr << "holdline: " << error << "\n"; return 1; }
//   return front->Run(scene);
//
// The simulation runs in whole frames of 1/60 s of unscaled time, as many as the wall clock has
// room for, drawn once after them (see FrameClock); fast-forward runs more such frames per drawn
// frame. A frame that looks like the one on the screen is not drawn again, and between frames the
// loop sleeps until the next is due. Run returns when the scene asks to quit
// (platform().quitRequested) or the window closes.
//
// A loop that must return to its caller between frames (the browser's, one turn per animation
// frame) plays a scene with Begin and then one Turn per frame instead of Run:
//
//   front->Begin(scene);
//   ... each animation frame: if (!front->Turn()) { the scene has ended }
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/sdl/ArtLibrary.h"
#include "platform/sdl/AudioOutput.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/FrameClock.h"
#include "platform/sdl/InputMapper.h"
#include "platform/sdl/Overlay.h"
#include "platform/sdl/SceneDrawer.h"
#include "platform/sdl/SoundSynth.h"
#include "platform/sdl/Window.h"

namespace holdline {

struct FrontEndOptions {
  WindowOptions window;
  bool audio = true;  // false: no device is opened, the game is silent
};

class FrontEnd {
 public:
  // Finds the fonts, opens the window and the audio device. Null, with `error` saying what is
  // missing (a display, the font), when the game cannot be shown; a missing audio device only
  // makes it silent. The log must outlive the front end.
  static std::unique_ptr<FrontEnd> Open(const FrontEndOptions& options, Log& log, std::string& error);
  ~FrontEnd();
  FrontEnd(const FrontEnd&) = delete;
  FrontEnd& operator=(const FrontEnd&) = delete;

  // Plays the scene until it asks to quit or the window is closed; returns the exit status (0).
  // `perFrame`, if given, runs after every simulation frame. While running, the scene's onDraw
  // hook also keeps the audio in step (a hook set before is still called, first).
  int Run(Scene& scene, std::function<void()> perFrame = {});
  // Starts playing the scene as Run does, without looping: each Turn then is one turn of the loop.
  // A scene begun before and not ended yet is ended first.
  void Begin(Scene& scene, std::function<void()> perFrame = {});
  // One turn of the loop: the events, the simulation frames due by the wall clock, the frame drawn
  // if it changed. False, with the scene ended (as when Run returns), once the scene asked to
  // quit or the window was closed; false at once when no scene is being played.
  bool Turn();
  // Sleeps until the next turn has a frame to run (a little while when the window is minimised).
  void WaitForNextTurn() const;
  // Stops playing the begun scene: its draw hook and the screen saver are as they were before.
  void End();

  // Fast-forward: simulation frames per wall-clock frame, 1 to FrameClock::kMaxSpeed.
  void SetSpeed(int multiplier);
  int speed() const { return speed_; }
  // Called once per turn of the loop with the shortcut keys pressed since the previous call,
  // before that turn's simulation frames run; it may Inject inputs for them. Keys pressed while the
  // pointer is held are dropped: a tap of the player's is under way.
  std::function<void(const std::vector<Key>&)> onKeys;
  // Called when the application goes to the background, before the simulation frames that carry
  // its pause notification; it may Inject inputs to run ahead of them.
  std::function<void()> onBackground;
  // Called once per turn of the loop, after its simulation frames, for the paths to draw over the
  // world.
  std::function<Overlay()> overlay;
  // Queues an input for the coming simulation frames, one a frame, ahead of the player's own
  // (e.g. a shortcut's tap: a Down then an Up at a control's centre).
  void Inject(const FrameInput& input) { injected_.push_back(input); }

  // Where a point of the scene's logical screen is shown in the window, in window points (the
  // mouse's units; a page's CSS pixels).
  Vec2 WindowPoint(const Scene& scene, Vec2 logical) const;

  // Pictures and sounds; register more before Run.
  ArtLibrary& art() { return art_; }
  SoundSynth& sounds() { return synth_; }
  Window& window() { return *window_; }
  FontSet& fonts() { return *fonts_; }
  // The audio output, or null when the audio was switched off.
  AudioOutput* audio() { return audio_.get(); }
  // Frames drawn and presented: a turn whose frame looks like the one shown presents nothing.
  uint64_t drawnFrames() const { return drawn_; }
  uint64_t simulatedFrames() const { return simulated_; }

 private:
  explicit FrontEnd(Log& log) : log_(&log) {}
  InputMapper::Geometry Geometry(const Scene& scene) const;

  // The scene being played between Begin and End, and the loop's own state for it.
  struct Playing {
    Scene* scene = nullptr;
    std::function<void()> perFrame;
    std::function<void()> previousOnDraw;  // the scene's hook before Begin, called first
    FrameClock clock;
    uint64_t last = 0;  // the performance counter at the last Advance
    bool screenAwake = false;
    // The window's content must be drawn again though the scene did not change (first shown,
    // uncovered, resized, back from the background).
    bool stale = true;
  };

  Log* log_;
  ArtLibrary art_;
  SoundSynth synth_;
  std::unique_ptr<FontSet> fonts_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<AudioOutput> audio_;
  std::unique_ptr<SceneDrawer> drawer_;  // made by Run, after the art is complete
  InputMapper input_;
  std::deque<FrameInput> injected_;
  std::unique_ptr<Playing> playing_;
  int speed_ = 1;
  uint64_t drawn_ = 0;
  uint64_t simulated_ = 0;
};

}  // namespace holdline
