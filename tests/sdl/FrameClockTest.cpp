// Wall-clock time to whole simulation frames.
#include "platform/sdl/FrameClock.h"

#include <gtest/gtest.h>

namespace holdline::test {
namespace {

// The tests feed a clock made-up intervals and check how many whole frames it hands back, so no
// real time has to pass. Time short of a frame stays in the clock, which makes the order of calls
// within a test matter.
constexpr double kFrame = FrameClock::kFrameSeconds;

// Takes the clock by reference, so time left over after the last interval counts in the caller's
// next call.
int Frames(FrameClock& clock, std::initializer_list<double> intervals, int speed = 1) {
  int frames = 0;
  for (double s : intervals) frames += clock.Advance(s, speed);
  return frames;
}

TEST(FrameClockTest, ARefreshNearOneFrameRunsExactlyOneFrameEachTime) {
  FrameClock clock;
  // One clock runs through the whole loop, so the jitters add up: the running sum moves between
  // +0.0012 and -0.0007 s.
  for (double jitter : {0.0, 0.0012, -0.0012, 0.0008, -0.0015, 0.0})
    EXPECT_EQ(clock.Advance(kFrame + jitter, 1), 1) << jitter;
}

TEST(FrameClockTest, ShortIntervalsAddUpToWholeFrames) {
  FrameClock clock;
  EXPECT_EQ(Frames(clock, {kFrame / 4, kFrame / 4, kFrame / 4}), 0);
  EXPECT_EQ(clock.Advance(kFrame / 4, 1), 1);
  // A 120 Hz display: one frame every second refresh.
  EXPECT_EQ(Frames(clock, {kFrame / 2, kFrame / 2, kFrame / 2, kFrame / 2, kFrame / 2, kFrame / 2}), 3);
}

TEST(FrameClockTest, FastForwardRunsMoreFramesNeverLongerOnes) {
  FrameClock clock;
  EXPECT_EQ(clock.Advance(kFrame, 2), 2);
  EXPECT_EQ(clock.Advance(kFrame, 3), 3);
  EXPECT_EQ(clock.Advance(kFrame, 9), 3);  // clamped to the top speed
  EXPECT_EQ(clock.Advance(kFrame, 0), 1);
}

TEST(FrameClockTest, AStallIsDroppedNotCaughtUp) {
  FrameClock clock(4);
  EXPECT_EQ(clock.Advance(2.0, 1), 4);
  // The limit of 4 holds before the speed multiplies it: 4 x 3 = 12.
  EXPECT_EQ(clock.Advance(2.0, 3), 12);
  EXPECT_EQ(clock.Advance(kFrame, 1), 1);  // nothing left over from the stalls
  EXPECT_EQ(clock.Advance(-1.0, 1), 0);
}

TEST(FrameClockTest, TheNextFrameIsDueAFrameAfterTheLastOneLessTheTimeOwed) {
  FrameClock clock;
  constexpr double kMargin = 0.002;  // a frame due this soon already counts
  EXPECT_NEAR(clock.UntilNextFrame(0.0), kFrame - kMargin, 1e-9);
  EXPECT_EQ(clock.Advance(kFrame * 0.25, 1), 0);
  EXPECT_NEAR(clock.UntilNextFrame(0.0), kFrame * 0.75 - kMargin, 1e-9);
  EXPECT_NEAR(clock.UntilNextFrame(0.004), kFrame * 0.75 - kMargin - 0.004, 1e-9);
  EXPECT_EQ(clock.UntilNextFrame(1.0), 0.0);
  // Asking for the wait used up no time: 0.25 and 0.75 of a frame still make exactly one.
  EXPECT_EQ(clock.Advance(kFrame * 0.75, 1), 1);
  EXPECT_NEAR(clock.UntilNextFrame(0.0), kFrame - kMargin, 1e-9);
}

}  // namespace
}  // namespace holdline::test
