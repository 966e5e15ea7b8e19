#include "platform/FloatChars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/StdBackport.h"

namespace holdline {
namespace {

template <class T>
T Parse(const std::string& text) {
  if constexpr (std::is_same_v<T, float>) {
    return std::strtof(text.c_str(), nullptr);
  } else {
    return std::strtod(text.c_str(), nullptr);
  }
}

// Where shortest texts are hard to get right: zeros, the ends of the range, every power of two
// (the gap below is half the gap above), every power of ten, whole numbers where the fixed form
// must show the exact value, and the neighbours of all of these; then the same negated.
template <class T>
std::vector<T> EdgeValues() {
  using Limits = std::numeric_limits<T>;
  std::vector<T> values = {0,
                           Limits::denorm_min(),
                           Limits::min(),
                           Limits::max(),
                           Limits::epsilon(),
                           Limits::infinity(),
                           Limits::quiet_NaN(),
                           static_cast<T>(1e-5),
                           static_cast<T>(1e7),
                           static_cast<T>(0.1),
                           static_cast<T>(1.0 / 3.0),
                           static_cast<T>(123456789.0),
                           static_cast<T>(1e23),
                           std::ldexp(T{1}, Limits::digits) + 2,
                           std::ldexp(T{1}, Limits::digits) - 1};
  for (T p = Limits::denorm_min(); p < Limits::infinity(); p *= 2) values.push_back(p);
  for (int e = Limits::min_exponent10 - Limits::digits10 - 2; e <= Limits::max_exponent10; ++e) {
    values.push_back(Parse<T>("1e" + std::to_string(e)));
  }
  for (std::size_t i = 0, n = values.size(); i < n; ++i) {
    values.push_back(std::nextafter(values[i], T{0}));
    values.push_back(std::nextafter(values[i], Limits::infinity()));
  }
  for (std::size_t i = 0, n = values.size(); i < n; ++i) values.push_back(-values[i]);
  return values;
}

// The edge values, random bit patterns (every exponent alike) and random short decimals (the
// values a game writes, whose shortest texts have few digits). The generator's raw output is the
// same in every standard library, unlike its distributions.
template <class T>
std::vector<T> Sample(int randomCount) {
  using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
  std::vector<T> values = EdgeValues<T>();
  std::mt19937_64 random(20240611);
  for (int i = 0; i < randomCount; ++i) values.push_back(BitCast<T>(static_cast<Bits>(random())));
  for (int i = 0; i < randomCount / 4; ++i) {
    const uint64_t r = random();
    const auto exponent = static_cast<int>(r % 24) - 14;
    values.push_back(Parse<T>(std::to_string(r / 24 % 100000) + "e" + std::to_string(exponent)));
  }
  return values;
}

template <class T>
std::string Text(T value, FloatStyle style) {
  char buffer[512];
  char* end = FloatToChars(buffer, buffer + sizeof buffer, value, style);
  return end ? std::string(buffer, end) : "<does not fit>";
}

template <class T>
std::string PortableText(T value, FloatStyle style) {
  char buffer[512];
  char* end = FloatToCharsPortable(buffer, buffer + sizeof buffer, value, style);
  return end ? std::string(buffer, end) : "<does not fit>";
}

constexpr FloatStyle kStyles[] = {FloatStyle::Shortest, FloatStyle::Fixed};

TEST(FloatCharsTest, KnownTexts) {
  struct Case {
    double value;
    bool single;  // written as a float rather than a double
    FloatStyle style;
    const char* text;
  };
  const Case cases[] = {
      {2.5, true, FloatStyle::Shortest, "2.5"},
      {0.1, true, FloatStyle::Shortest, "0.1"},
      {0.1, false, FloatStyle::Shortest, "0.1"},
      {100, true, FloatStyle::Shortest, "100"},
      {1e-6, true, FloatStyle::Shortest, "1e-06"},
      {1e-5, true, FloatStyle::Fixed, "0.00001"},
      {1e7, true, FloatStyle::Shortest, "1e+07"},
      {12345678, true, FloatStyle::Shortest, "12345678"},
      // The shortest digits are 12345679, but a whole number is written with all its digits.
      {123456792, true, FloatStyle::Shortest, "123456792"},
      {1e23, false, FloatStyle::Fixed, "99999999999999991611392"},
      {1e23, false, FloatStyle::Shortest, "1e+23"},
      {1e-300, false, FloatStyle::Shortest, "1e-300"},
      {3.4028234663852886e38, true, FloatStyle::Shortest, "3.4028235e+38"},
      {1.401298464324817e-45, true, FloatStyle::Shortest, "1e-45"},
      {-0.0, true, FloatStyle::Shortest, "-0"},
      {-0.0, true, FloatStyle::Fixed, "-0"},
      {-std::numeric_limits<double>::infinity(), true, FloatStyle::Fixed, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), false, FloatStyle::Shortest, "nan"},
      {-std::numeric_limits<double>::quiet_NaN(), true, FloatStyle::Shortest, "-nan"},
  };
  for (const Case& c : cases) {
    const std::string text = c.single ? Text(static_cast<float>(c.value), c.style) : Text(c.value, c.style);
    EXPECT_EQ(text, c.text) << c.value;
  }
}

TEST(FloatCharsTest, TextThatDoesNotFitIsRefused) {
  char buffer[16];
  for (FloatStyle style : kStyles) {
    EXPECT_EQ(FloatToChars(buffer, buffer + 3, 123.25f, style), nullptr);
    EXPECT_EQ(FloatToCharsPortable(buffer, buffer + 5, 123.25f, style), nullptr);
    EXPECT_EQ(FloatToCharsPortable(buffer, buffer + 6, 123.25f, style), buffer + 6);
    EXPECT_EQ(FloatToCharsPortable(buffer, buffer, -0.0, style), nullptr);
  }
  EXPECT_EQ(FloatToCharsPortable(buffer, buffer + sizeof buffer, 1e300, FloatStyle::Fixed), nullptr);
}

// Every text reads back to its value: what the game writes, it can read again.
template <class T>
void ExpectReadsBack(const std::vector<T>& values) {
  int failures = 0;
  for (T value : values) {
    if (!std::isfinite(value)) continue;
    for (FloatStyle style : kStyles) {
      const std::string text = Text(value, style);
      if (Parse<T>(text) != value && ++failures <= 10) ADD_FAILURE() << text << " does not read back";
    }
  }
}

TEST(FloatCharsTest, TextsReadBack) {
  ExpectReadsBack(Sample<float>(20000));
  ExpectReadsBack(Sample<double>(20000));
}

// The portable path is what the web build runs: here it is held against the native library.
template <class T>
void ExpectPortableMatchesStandard(const std::vector<T>& values) {
  int mismatches = 0;
  for (T value : values) {
    for (FloatStyle style : kStyles) {
      const std::string expected = Text(value, style);
      const std::string portable = PortableText(value, style);
      if (portable != expected && ++mismatches <= 10) {
        ADD_FAILURE() << "portable " << portable << ", standard " << expected
                      << " (fixed: " << (style == FloatStyle::Fixed) << ")";
      }
    }
  }
}

TEST(FloatCharsTest, PortablePathMatchesStandardLibrary) {
#if defined(__cpp_lib_to_chars)
  ExpectPortableMatchesStandard(Sample<float>(100000));
  ExpectPortableMatchesStandard(Sample<double>(40000));
#else
  GTEST_SKIP() << "this standard library has no floating-point std::to_chars to compare with";
#endif
}

// A digest of the texts of a fixed sample, taken from the native standard library: a build whose
// texts differ in one byte anywhere in the sample fails here, also where no std::to_chars exists.
template <class T>
uint64_t Digest(const std::vector<T>& values) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (T value : values) {
    for (FloatStyle style : kStyles) {
      for (char c : Text(value, style) + ' ')
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
  }
  return hash;
}

TEST(FloatCharsTest, SameTextsInEveryBuild) {
  EXPECT_EQ(Digest(Sample<float>(20000)), 5861937263661559958u);
  EXPECT_EQ(Digest(Sample<double>(20000)), 7016564260826125736u);
}

}  // namespace
}  // namespace holdline
