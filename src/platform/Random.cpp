#include "platform/Random.h"

#include <algorithm>

namespace holdline {
namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}

bool AllZero(const std::array<uint32_t, 4>& s) {
  return (s[0] | s[1] | s[2] | s[3]) == 0;
}

}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  const uint64_t a = SplitMix64(x);
  const uint64_t b = SplitMix64(x);
  state_ = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
            static_cast<uint32_t>(b >> 32)};
  // Two consecutive zero outputs of splitmix64 do not occur in practice; the guard keeps the
  // generator out of its one fixed point regardless.
  if (AllZero(state_)) state_[0] = 1;
}

uint32_t Random::NextU32() {
  const uint32_t result = Rotl(state_[1] * 5u, 7) * 9u;
  const uint32_t t = state_[1] << 9;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = Rotl(state_[3], 11);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  // Draws below 2^32 mod span would make the low results more likely than the rest; skip them.
  const uint32_t threshold = static_cast<uint32_t>(-span) % span;
  uint32_t draw = NextU32();
  while (draw < threshold) draw = NextU32();
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(draw % span));
}

float Random::Range(float min, float max) {
  return RangeFromDraw(min, max, NextU32());
}

bool Random::RestoreState(const std::array<uint32_t, 4>& state) {
  if (AllZero(state)) return false;
  state_ = state;
  return true;
}

float Random::UnitFromDraw(uint32_t draw) {
  constexpr float kTop = 16777215.0f;  // 2^24 - 1, exact in single precision
  return static_cast<float>(draw >> 8) / kTop;
}

float Random::RangeFromDraw(float min, float max, uint32_t draw) {
  const float unit = UnitFromDraw(draw);
  // min + (max - min) * 1 can round off max; the ends are promised exactly.
  if (unit == 1.0f) return max;
  const float value = min + (max - min) * unit;
  return std::clamp(value, std::min(min, max), std::max(min, max));
}

}  // namespace holdline
