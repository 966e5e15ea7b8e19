#include "platform/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace holdline {
namespace {

std::vector<uint32_t> Draws(Random& random, int count) {
  std::vector<uint32_t> out;
  for (int i = 0; i < count; ++i) out.push_back(random.NextU32());
  return out;
}

TEST(RandomTest, SameSeedSameSequence) {
  Random a(42);
  Random b(42);
  Random c(43);
  const auto first = Draws(a, 100);
  EXPECT_EQ(first, Draws(b, 100));
  EXPECT_NE(first, Draws(c, 100));
  a.Seed(42);
  EXPECT_EQ(first, Draws(a, 100));
  // Seed 0 must not be the generator's stuck all-zero state.
  Random zero(0);
  const auto fromZero = Draws(zero, 8);
  EXPECT_NE(fromZero, std::vector<uint32_t>(8, 0u));
}

TEST(RandomTest, KnownSequenceForSeed) {
  // Pins the generator and its seeding: saved replays depend on these numbers never changing.
  Random random(1);
  const std::array<uint32_t, 4> state = random.SaveState();
  // splitmix64 of 1 starts 0x910A2DEC89025CC1, 0xBEEB8DA1658EEC67.
  EXPECT_EQ(state, (std::array<uint32_t, 4>{0x89025CC1u, 0x910A2DECu, 0x658EEC67u, 0xBEEB8DA1u}));
  // xoshiro128** from that state, worked out independently of this code.
  EXPECT_EQ(Draws(random, 4), (std::vector<uint32_t>{0x650941BAu, 0x54D30301u, 0x25D2F321u, 0x3FABDCA9u}));
}

TEST(RandomTest, SaveAndRestoreContinueTheSequence) {
  Random random(7);
  Draws(random, 10);
  const auto saved = random.SaveState();
  const auto expected = Draws(random, 20);
  Random other(99);
  ASSERT_TRUE(other.RestoreState(saved));
  EXPECT_EQ(Draws(other, 20), expected);
  // An all-zero state would repeat 0 forever; it is refused and the generator carries on.
  const auto before = other.SaveState();
  EXPECT_FALSE(other.RestoreState({0, 0, 0, 0}));
  EXPECT_EQ(other.SaveState(), before);
}

TEST(RandomTest, IntRangeExcludesMaxAndCoversEveryValue) {
  Random random(5);
  std::array<int, 6> hits{};
  for (int i = 0; i < 6000; ++i) {
    const int v = random.Range(-2, 4);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 4);
    ++hits[static_cast<std::size_t>(v + 2)];
  }
  // Each value is expected 1000 times; a broken mapping skews far outside this band.
  for (int count : hits) {
    EXPECT_GT(count, 850);
    EXPECT_LT(count, 1150);
  }
  EXPECT_EQ(random.Range(3, 3), 3);
  EXPECT_EQ(random.Range(5, 1), 5);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(random.Range(7, 8), 7);
  // The widest span does not overflow.
  for (int i = 0; i < 100; ++i) {
    const int v = random.Range(INT32_MIN, INT32_MAX);
    EXPECT_LT(v, INT32_MAX);
  }
}

TEST(RandomTest, FloatMappingReachesBothEnds) {
  EXPECT_EQ(Random::UnitFromDraw(0u), 0.0f);
  EXPECT_EQ(Random::UnitFromDraw(0xFFu), 0.0f);  // only the top 24 bits count
  EXPECT_EQ(Random::UnitFromDraw(0xFFFFFFFFu), 1.0f);
  EXPECT_EQ(Random::UnitFromDraw(0xFFFFFF00u), 1.0f);
  EXPECT_LT(Random::UnitFromDraw(0xFFFFFE00u), 1.0f);
  EXPECT_NEAR(Random::UnitFromDraw(0x80000000u), 0.5f, 1e-6f);

  struct Case {
    float min;
    float max;
  };
  // Ends whose difference rounds: min + (max - min) would not land on max by itself.
  const Case cases[] = {{0.1f, 0.3f}, {-1.0f, 1.0f}, {0.7f, 1e7f}, {-0.3f, 0.1f}, {2.0f, 2.0f}, {5.0f, 1.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(Random::RangeFromDraw(c.min, c.max, 0u), c.min) << c.min << ".." << c.max;
    EXPECT_EQ(Random::RangeFromDraw(c.min, c.max, 0xFFFFFFFFu), c.max) << c.min << ".." << c.max;
    const float lo = std::min(c.min, c.max);
    const float hi = std::max(c.min, c.max);
    for (uint32_t draw : {0x00000100u, 0x7FFFFFFFu, 0xFFFFFE00u}) {
      const float v = Random::RangeFromDraw(c.min, c.max, draw);
      EXPECT_GE(v, lo);
      EXPECT_LE(v, hi);
    }
  }
  Random random(3);
  EXPECT_EQ(random.Range(0.0f, 0.0f), 0.0f);
}

TEST(RandomTest, FloatDrawsSpreadOverTheRange) {
  Random random(11);
  std::array<int, 10> buckets{};
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 10000; ++i) {
    const float v = random.Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    ++buckets[std::min<std::size_t>(static_cast<std::size_t>(v * 10.0f), 9)];
  }
  for (int count : buckets) {
    EXPECT_GT(count, 850);
    EXPECT_LT(count, 1150);
  }
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
  for (int i = 0; i < 1000; ++i) {
    const float v = random.Range(-2.0f, 3.0f);
    ASSERT_GE(v, -2.0f);
    ASSERT_LE(v, 3.0f);
  }
}

}  // namespace
}  // namespace holdline
