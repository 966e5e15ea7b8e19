// The game's one seedable random generator: xoshiro128** (32-bit output, period 2^128 - 1) with
// its state filled by splitmix64 from a 64-bit seed. Ranges are mapped here rather than by the
// standard library's distributions, whose numbers differ between standard libraries.
#pragma once

#include <array>
#include <cstdint>

namespace holdline {

class Random {
 public:
  explicit Random(uint64_t seed) { Seed(seed); }
  // Restarts the sequence: the same seed always gives the same numbers.
  void Seed(uint64_t seed);
  // The next raw 32 random bits.
  uint32_t NextU32();
  // A whole number in [min, max), unbiased; min when max <= min.
  int Range(int min, int max);
  // A float in [min, max], both ends reachable; the order of the ends does not matter.
  float Range(float min, float max);
  // A float in [0, 1], both ends reachable.
  float Value() { return UnitFromDraw(NextU32()); }

  // The generator's whole state, for saving a game or a replay.
  std::array<uint32_t, 4> SaveState() const { return state_; }
  // Continues from a saved state. An all-zero state (which would repeat 0 forever) is refused:
  // the generator is left unchanged and false returned.
  bool RestoreState(const std::array<uint32_t, 4>& state);

  // The mapping behind Value(): the top 24 bits of a draw over 2^24 - 1, so 0 and 1 are both hit.
  static float UnitFromDraw(uint32_t draw);
  // The mapping behind Range(float, float) for one draw; returns exactly min for a draw of 0 and
  // exactly max for a draw whose top 24 bits are all set.
  static float RangeFromDraw(float min, float max, uint32_t draw);

 private:
  std::array<uint32_t, 4> state_{};
};

}  // namespace holdline
