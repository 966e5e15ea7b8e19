/*
 * Turns each frame into scaled integer units and banks them, so physics ticks can drain the bank
 * after BeginFrame.
 */
#include "platform/GameTime.h"

#include <cmath>

namespace holdline {

int64_t GameTime::ToUnits(float seconds) {
  return static_cast<int64_t>(std::llround(static_cast<double>(seconds) * kUnitsPerSecond));
}

float GameTime::DeltaTime() const {
  // Reads the current scale, so pausing mid-tick gives 0 at once.
  if (inPhysicsTick_) return timeScale_ > 0.0f ? FixedDeltaTime() : 0.0f;
  return ToSeconds(frameUnits_);
}

void GameTime::BeginFrame() {
  frameUnits_ = static_cast<int64_t>(std::llround(static_cast<double>(kFrameUnits) * timeScale_));
  nowUnits_ += frameUnits_;
  accumulator_ += frameUnits_;
  ++frameCount_;
}

bool GameTime::BeginPhysicsTick() {
  // At scale 1 a frame banks 500 units and a tick takes 600: six frames give five ticks, the first
  // none.
  if (accumulator_ < kPhysicsUnits) return false;
  accumulator_ -= kPhysicsUnits;
  physicsUnits_ += kPhysicsUnits;
  ++physicsTicks_;
  inPhysicsTick_ = true;
  return true;
}

}  // namespace holdline
