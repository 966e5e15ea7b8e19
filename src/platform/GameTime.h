// Game time: scaled time kept exactly, the time scale, and the fixed physics tick.
//
// Scaled time is an integer count of 1/30000 s, which divides the 1/60 s frame and the 0.02 s
// tick, so deadlines and ticks tie exactly. A frame's scaled length is fixed when the frame
// starts; a change of the time scale takes effect from the next frame.
#pragma once

#include <cstdint>

namespace holdline {

class GameTime {
 public:
  static constexpr int64_t kUnitsPerSecond = 30000;
  static constexpr int64_t kFrameUnits = kUnitsPerSecond / 60;
  static constexpr int64_t kPhysicsUnits = kUnitsPerSecond / 50;

  static int64_t ToUnits(float seconds);
  static float ToSeconds(int64_t units) {
    return static_cast<float>(static_cast<double>(units) / kUnitsPerSecond);
  }

  // Scaled game time in seconds at the start of this frame (at the tick, inside a physics tick).
  float Time() const { return ToSeconds(inPhysicsTick_ ? physicsUnits_ : nowUnits_); }
  // Scaled length of this frame; inside a physics tick, the tick's length (0 while paused).
  float DeltaTime() const;
  float UnscaledDeltaTime() const { return ToSeconds(kFrameUnits); }
  float FixedDeltaTime() const { return ToSeconds(kPhysicsUnits); }
  float TimeScale() const { return timeScale_; }
  // Takes effect from the next frame. Negative values count as 0.
  void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

  int64_t NowUnits() const { return nowUnits_; }
  uint64_t FrameCount() const { return frameCount_; }
  uint64_t PhysicsTickCount() const { return physicsTicks_; }
  // Unscaled seconds since start-up, in whole frames.
  double UnscaledTime() const { return static_cast<double>(frameCount_) / 60.0; }

  // Engine only: starts a frame (advances scaled time by the frame's scaled length).
  void BeginFrame();
  // Engine only: takes one physics tick from the accumulator; false when none is due.
  bool BeginPhysicsTick();
  void EndPhysicsTick() { inPhysicsTick_ = false; }

 private:
  int64_t nowUnits_ = 0;
  int64_t frameUnits_ = 0;
  int64_t accumulator_ = 0;
  int64_t physicsUnits_ = 0;
  uint64_t frameCount_ = 0;
  uint64_t physicsTicks_ = 0;
  float timeScale_ = 1.0f;
  bool inPhysicsTick_ = false;
};

}  // namespace holdline
