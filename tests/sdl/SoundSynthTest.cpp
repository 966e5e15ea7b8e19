// The synthesised clips: their lengths, their loudness, and no click at either end.
#include "platform/sdl/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace holdline::test {
namespace {

// Builds a fresh SoundSynth in each test and measures the samples it returns: how many there are,
// how loud they get, and where the first and last ones lie. Peak gives the loudness, over a whole
// clip in one test and second by second in another. Clips are asked for at kRate samples a second,
// apart from the one call that passes a rate of 0.
constexpr int kRate = 22050;

float Peak(const std::vector<float>& s) {
  float peak = 0.0f;
  for (float v : s) peak = std::max(peak, std::abs(v));
  return peak;
}

TEST(SoundSynthTest, EveryGameSoundIsAudibleAtItsLengthAndStartsAndEndsSilent) {
  SoundSynth synth;
  for (const char* name : {"shot", "frost", "rocket", "missile", "quake", "miss", "build", "sell", "music",
                           "frostShot", "rocketLaunch", "missileLaunch", "newTower", "sellTower"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(synth.Has(name));
    for (float asked : {0.0f, 0.8f}) {
      const std::vector<float> clip = synth.Make(name, kRate, asked);
      // Asking for 0 seconds means the sound's own default length; asking for 0.8 must give 0.8 x
      // 22050 = 17640 samples.
      const float length = asked > 0.0f ? asked : synth.DefaultLength(name);
      EXPECT_EQ(clip.size(), static_cast<size_t>(std::lround(length * kRate)));
      EXPECT_GT(Peak(clip), 0.2f);
      EXPECT_LE(Peak(clip), 0.8f);  // headroom for several at once
      EXPECT_LT(std::abs(clip.front()), 0.02f);
      EXPECT_LT(std::abs(clip.back()), 0.02f);
    }
  }
}

TEST(SoundSynthTest, TheMusicLoopJoinsWithoutASeam) {
  SoundSynth synth;
  const std::vector<float> music = synth.Make("music", kRate);
  // On replay the first sample follows the last, so a jump between the two would be heard as a
  // click.
  EXPECT_LT(std::abs(music.back() - music.front()), 0.01f);
  // Audible all through: no second in the loop is silent.
  for (size_t start = 0; start + kRate <= music.size(); start += kRate) {
    // The loop condition keeps both iterators inside the clip; a rest shorter than a second is not
    // measured.
    const std::vector<float> second(music.begin() + static_cast<long>(start),
                                    music.begin() + static_cast<long>(start + kRate));
    EXPECT_GT(Peak(second), 0.05f) << start / kRate;
  }
}

TEST(SoundSynthTest, UnknownNamesAndBadRatesGiveNothingAndNewClipsCanBeAdded) {
  SoundSynth synth;
  EXPECT_TRUE(synth.Make("nope", kRate).empty());
  EXPECT_TRUE(synth.Make("shot", 0).empty());
  EXPECT_EQ(synth.DefaultLength("nope"), 0.0f);
  synth.Register("beep", 0.1f, [](std::span<float> out, int rate) {
    for (size_t i = 0; i < out.size(); ++i)
      out[i] = 0.5f * std::sin(6.2831853f * 440.0f * static_cast<float>(i) / rate);
  });
  EXPECT_EQ(synth.Make("beep", kRate).size(), static_cast<size_t>(kRate / 10));
  // 1000 seconds are cut to 60, which is 60 x 22050 = 1323000 samples.
  EXPECT_EQ(synth.Make("shot", kRate, 1000.0f).size(), static_cast<size_t>(60 * kRate));  // capped
}

}  // namespace
}  // namespace holdline::test
