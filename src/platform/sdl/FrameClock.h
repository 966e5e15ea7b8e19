// Turns wall-clock time into whole simulation frames of 1/60 s: the simulation never takes a
// longer step, so a game is the same at any frame rate. Fast-forward multiplies the frames, and a
// stall (a dragged window, a debugger) is dropped rather than caught up, so the loop cannot fall
// into running ever more frames to catch up with the time those frames took.
#pragma once

namespace holdline {

class FrameClock {
 public:
  static constexpr double kFrameSeconds = 1.0 / 60.0;
  static constexpr int kMaxSpeed = 3;

  // At most `maxFramesPerDraw` frames' worth of wall time is simulated per call (times the speed).
  explicit FrameClock(int maxFramesPerDraw = 4);
  // Adds `wallSeconds` of elapsed real time and returns how many frames to run now: the whole
  // frames it has room for, times `speed` (clamped to 1..kMaxSpeed).
  int Advance(double wallSeconds, int speed);
  // Wall time from the last Advance until the next frame is due, less `sinceAdvance` seconds that
  // have gone by since; 0 when one is due already. A loop that vsync does not hold to the display
  // sleeps this long rather than spinning.
  double UntilNextFrame(double sinceAdvance) const;

 private:
  int maxFrames_;
  double owed_ = 0.0;  // wall time not yet turned into frames
};

}  // namespace holdline
