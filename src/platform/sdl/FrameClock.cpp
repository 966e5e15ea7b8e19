#include "platform/sdl/FrameClock.h"

#include <algorithm>
#include <cmath>

namespace holdline {
namespace {

// A display refreshing at 60 Hz gives intervals a little under or over a frame; counting a frame
// that is due within this margin keeps one frame per refresh instead of 0, 2, 1, 0, 2 …
constexpr double kMargin = 0.002;

}  // namespace

FrameClock::FrameClock(int maxFramesPerDraw) : maxFrames_(std::max(maxFramesPerDraw, 1)) {}

int FrameClock::Advance(double wallSeconds, int speed) {
  if (!(wallSeconds > 0.0)) wallSeconds = 0.0;
  owed_ += std::min(wallSeconds, kFrameSeconds * maxFrames_ * 2);
  int frames = static_cast<int>(std::floor((owed_ + kMargin) / kFrameSeconds));
  if (frames > maxFrames_) {
    frames = maxFrames_;
    owed_ = 0.0;
  } else {
    owed_ -= frames * kFrameSeconds;
  }
  return frames * std::clamp(speed, 1, kMaxSpeed);
}

double FrameClock::UntilNextFrame(double sinceAdvance) const {
  return std::max(kFrameSeconds - kMargin - owed_ - std::max(sinceAdvance, 0.0), 0.0);
}

}  // namespace holdline
