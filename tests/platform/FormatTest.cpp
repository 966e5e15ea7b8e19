/*
 * Checks how numbers and outside strings become text: floats must be short yet read back to the
 * same value, whole numbers are plain decimal, and long strings are cut at a byte limit.
 */
#include "platform/Format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

namespace holdline {
namespace {

TEST(FormatTest, ShortestFloatTable) {
  struct Case {
    float value;
    const char* text;
  };
  // The switch to an exponent is held from both sides: 1e-5 and 1234567 stay in plain digits, 1e-6
  // and 1e8 do not.
  const Case cases[] = {{7.0f, "7"},     {2.5f, "2.5"},      {0.1f, "0.1"},         {0.19f, "0.19"},
                        {1.75f, "1.75"}, {-3.0f, "-3"},      {100.0f, "100"},       {0.01f, "0.01"},
                        {0.0f, "0"},     {1e-5f, "0.00001"}, {100000.0f, "100000"}, {1234567.0f, "1234567"},
                        {0.3f, "0.3"},   {-0.25f, "-0.25"},  {1e-6f, "1e-06"},      {1e8f, "1e+08"}};
  for (const Case& c : cases) EXPECT_EQ(ShortestFloat(c.value), c.text) << c.text;
}

TEST(FormatTest, ShortestFloatReadsBackExactly) {
  const float values[] = {0.1f, 1.0f / 3.0f, 123.456f, 9999999.0f, 16777215.0f, 3.4e38f, 1.4e-45f, -7.7e-7f};
  for (float v : values) {
    EXPECT_EQ(std::strtof(ShortestFloat(v).c_str(), nullptr), v) << ShortestFloat(v);
  }
  // NaN is unequal even to itself, so the read-back check could not pass for it.
  EXPECT_EQ(ShortestFloat(NAN), "nan");
  EXPECT_EQ(ShortestFloat(-INFINITY), "-inf");
}

TEST(FormatTest, IntText) {
  EXPECT_EQ(IntText(0), "0");
  EXPECT_EQ(IntText(-42), "-42");
  EXPECT_EQ(IntText(1000000), "1000000");
  // Negating LLONG_MIN overflows, so its digits need separate care.
  EXPECT_EQ(IntText(LLONG_MIN), "-9223372036854775808");
}

TEST(FormatTest, QuotesOfOutsideTextAreCutAtAnExcerptWithTheirLength) {
  const std::string limit(kExcerptBytes, 'k');
  const std::string huge(5'000'000, 'k');
  // "é" is two bytes; here its first byte is the last one the excerpt may keep.
  const std::string accent = std::string(kExcerptBytes - 1, 'a') + "\u00e9" + "tail";
  // The limit is 200 bytes: 200 pass whole, 201 are cut. The length given is that of the whole
  // text; for the accent, 199 + 2 + 4 = 205, and the cut drops back to 199.
  const struct {
    std::string text;
    std::string excerpt;
    std::string quoted;
  } cases[] = {
      {"", "", "\"\""},
      {"Start", "Start", "\"Start\""},
      {limit, limit, '"' + limit + '"'},
      {limit + "!", limit + "\u2026 (201 bytes)", '"' + limit + "\u2026\" (201 bytes)"},
      {huge, limit + "\u2026 (5000000 bytes)", '"' + limit + "\u2026\" (5000000 bytes)"},
      {accent, std::string(kExcerptBytes - 1, 'a') + "\u2026 (205 bytes)",
       '"' + std::string(kExcerptBytes - 1, 'a') + "\u2026\" (205 bytes)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Excerpt(c.text), c.excerpt) << c.text.size();
    EXPECT_EQ(Quoted(c.text), c.quoted) << c.text.size();
  }
}

}  // namespace
}  // namespace holdline
