#include "platform/sdl/PixelSpans.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace holdline::pixel_spans {
namespace {

constexpr uint32_t Channel(uint32_t pixel, int shift) {
  return (pixel >> shift) & 255u;
}

// One pixel times a premultiplied tint, then over `d` (or copied when `blend` is false).
inline uint32_t Mix(uint32_t s, uint32_t d, uint32_t tint, bool blend) {
  if (tint != kNoTint) {
    uint32_t t = 0;
    for (int shift = 0; shift < 32; shift += 8)
      t |= Div255(Channel(s, shift) * Channel(tint, shift)) << shift;
    s = t;
  }
  if (!blend) return s;
  const uint32_t inverse = 255u - (s >> 24);
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= std::min(Channel(s, shift) + Div255(Channel(d, shift) * inverse), 255u) << shift;
  return out;
}

#if defined(__SSE2__)
// Four pixels' channels as 16-bit lanes, two pixels a register.
struct Wide {
  __m128i lo, hi;
};

inline Wide Widen(__m128i v) {
  const __m128i zero = _mm_setzero_si128();
  return {_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero)};
}

inline __m128i Div255(__m128i x) {
  x = _mm_add_epi16(x, _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

inline __m128i Times(__m128i a, __m128i b) {
  return Div255(_mm_mullo_epi16(a, b));
}

// 255 - alpha, in every lane of its pixel.
inline __m128i InverseAlpha(__m128i v) {
  const __m128i a =
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  return _mm_sub_epi16(_mm_set1_epi16(255), a);
}

inline __m128i Over(__m128i s, __m128i d) {
  return _mm_add_epi16(s, Times(d, InverseAlpha(s)));
}

inline __m128i Load(const uint32_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(uint32_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

inline bool AllZero(__m128i v) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xFFFF;
}

inline bool AllOpaque(__m128i v) {
  return (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(-1))) & 0x8888) == 0x8888;
}

inline __m128i TintLanes(uint32_t tint) {
  return Widen(_mm_set1_epi32(static_cast<int>(tint))).lo;
}

// Blends (or copies) four pixels at a time; returns how many it did, a multiple of four.
int BlendWide(uint32_t* dst, const uint32_t* src, int n, uint32_t tint, bool blend) {
  const bool tinted = tint != kNoTint;
  const bool keepsOpaque = (tint >> 24) == 255;
  const __m128i t = TintLanes(tint);
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i s = Load(src + i);
    if (blend && AllZero(s)) continue;
    if (!tinted && (!blend || AllOpaque(s))) {
      Store(dst + i, s);
      continue;
    }
    Wide w = Widen(s);
    if (tinted) w = {Times(w.lo, t), Times(w.hi, t)};
    if (!blend || (keepsOpaque && AllOpaque(s))) {
      Store(dst + i, _mm_packus_epi16(w.lo, w.hi));
      continue;
    }
    const Wide d = Widen(Load(dst + i));
    Store(dst + i, _mm_packus_epi16(Over(w.lo, d.lo), Over(w.hi, d.hi)));
  }
  return i;
}
#endif

void Run(uint32_t* dst, const uint32_t* src, int n, uint32_t tint, bool blend, bool wide) {
  int i = 0;
#if defined(__SSE2__)
  if (wide) i = BlendWide(dst, src, n, tint, blend);
#else
  (void)wide;
#endif
  for (; i < n; ++i)
    if (!blend || src[i] != 0) dst[i] = Mix(src[i], dst[i], tint, blend);
}

}  // namespace

uint32_t Premultiplied(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) out |= Div255(Channel(argb, shift) * a) << shift;
  return out;
}

uint32_t Tint(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return Premultiplied(static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
                       static_cast<uint32_t>(g) << 8 | b);
}

void Fill(uint32_t* dst, int n, uint32_t pixel) {
  std::fill_n(dst, std::max(n, 0), pixel);
}

void BlendFill(uint32_t* dst, int n, uint32_t pixel) {
  const uint32_t inverse = 255u - (pixel >> 24);
  if (inverse == 0) return Fill(dst, n, pixel);
  int i = 0;
#if defined(__SSE2__)
  const __m128i s = TintLanes(pixel);
  const __m128i k = _mm_set1_epi16(static_cast<short>(inverse));
  for (; i + 4 <= n; i += 4) {
    const Wide d = Widen(Load(dst + i));
    Store(dst + i, _mm_packus_epi16(_mm_add_epi16(s, Times(d.lo, k)), _mm_add_epi16(s, Times(d.hi, k))));
  }
#endif
  for (; i < n; ++i) dst[i] = Mix(pixel, dst[i], kNoTint, true);
}

void Copy(uint32_t* dst, const uint32_t* src, int n, uint32_t tint) {
  if (tint == kNoTint) {
    std::copy_n(src, std::max(n, 0), dst);
    return;
  }
  Run(dst, src, n, tint, false, true);
}

void Blend(uint32_t* dst, const uint32_t* src, int n, uint32_t tint) {
  Run(dst, src, n, tint, true, true);
}

void BlendScalar(uint32_t* dst, const uint32_t* src, int n, uint32_t tint) {
  Run(dst, src, n, tint, true, false);
}

}  // namespace holdline::pixel_spans
