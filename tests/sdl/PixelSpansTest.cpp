// The software canvas' row kernels: exact premultiplied source-over, the same from the SIMD and
// the scalar code at every length.
#include "platform/sdl/PixelSpans.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace holdline::test {
namespace {

namespace spans = pixel_spans;

TEST(PixelSpansTest, BlendingIsSourceOverRoundedToNearest) {
  struct Case {
    const char* what;
    uint32_t src;  // premultiplied
    uint32_t dst;
    uint32_t tint;
    uint32_t expected;
  };
  const Case cases[] = {
      {"clear leaves the destination", 0x00000000, 0xFF336699, spans::kNoTint, 0xFF336699},
      {"opaque replaces it", 0xFF102030, 0xFF336699, spans::kNoTint, 0xFF102030},
      // 0x80 + 0x99 * 127 / 255 = 128 + 76.2: 0xCC.
      {"half white over a colour", 0x80808080, 0xFF336699, spans::kNoTint, 0xFF99B3CC},
      // A red tint keeps the red channel and clears the others; a half alpha halves all of it.
      {"tinted red", 0xFFFFFFFF, 0xFF000000, spans::Tint(255, 0, 0, 255), 0xFFFF0000},
      {"half alpha over black", 0xFFFFFFFF, 0xFF000000, spans::Tint(255, 255, 255, 128), 0xFF808080},
      {"half alpha over white", 0xFF000000, 0xFFFFFFFF, spans::Tint(255, 255, 255, 128), 0xFF7F7F7F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int n : {1, 4, 7}) {  // alone, a whole step, a step and a tail
      std::vector<uint32_t> src(static_cast<size_t>(n), c.src);
      std::vector<uint32_t> dst(static_cast<size_t>(n), c.dst);
      spans::Blend(dst.data(), src.data(), n, c.tint);
      for (uint32_t d : dst) EXPECT_EQ(d, c.expected) << std::hex << d << " n=" << std::dec << n;
    }
  }
}

TEST(PixelSpansTest, TheFastPathMatchesTheScalarOneAtEveryLength) {
  std::mt19937 random(7);
  auto pixel = [&] {
    // Premultiplied, with clear and opaque runs as pictures have them.
    const uint32_t a = random() % 3 == 0 ? 0 : random() % 3 == 0 ? 255 : random() % 256;
    uint32_t p = a << 24;
    for (int shift = 0; shift < 24; shift += 8) p |= (a ? random() % (a + 1) : 0) << shift;
    return p;
  };
  for (uint32_t tint : {spans::kNoTint, spans::Tint(200, 100, 50, 255), spans::Tint(255, 255, 255, 77),
                        spans::Tint(10, 250, 128, 200)})
    for (int n = 0; n <= 13; ++n) {
      std::vector<uint32_t> src(static_cast<size_t>(n));
      std::vector<uint32_t> under(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        src[static_cast<size_t>(i)] = pixel();
        under[static_cast<size_t>(i)] = 0xFF000000u | (random() & 0xFFFFFFu);
      }
      std::vector<uint32_t> fast = under;
      std::vector<uint32_t> slow = under;
      spans::Blend(fast.data(), src.data(), n, tint);
      spans::BlendScalar(slow.data(), src.data(), n, tint);
      EXPECT_EQ(fast, slow) << "n=" << n << " tint=" << std::hex << tint;
    }
}

TEST(PixelSpansTest, FillsAndCopiesTouchOnlyTheirPixels) {
  std::vector<uint32_t> row(9, 0xFF112233u);
  spans::BlendFill(row.data() + 1, 6, spans::Premultiplied(0x80FFFFFFu));
  const std::vector<uint32_t> src(5, 0xFF204060u);
  spans::Copy(row.data() + 2, src.data(), 5, spans::Tint(255, 0, 255, 255));
  EXPECT_EQ(row[0], 0xFF112233u);
  EXPECT_EQ(row[1], 0xFF889199u);  // 128 + 0x11 * 127 / 255 = 0x88, ...
  EXPECT_EQ(row[2], 0xFF200060u);  // green tinted away
  EXPECT_EQ(row[6], 0xFF200060u);
  EXPECT_EQ(row[7], 0xFF112233u);
  EXPECT_EQ(row[8], 0xFF112233u);
}

}  // namespace
}  // namespace holdline::test
