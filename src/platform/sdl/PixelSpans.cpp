/*
 * Fills, copies, blends and interpolates rows of packed 32-bit pixels. Tinted copies and blends
 * meet in Run, which chooses between Mix, one pixel at a time, and BlendWide, four at a time with
 * SSE2. BlendFill and Lerp carry their own SSE2 loops and finish leftover pixels with scalar code.
 * Nothing is kept between calls. The scalar and wide paths must round alike, so a change to the
 * arithmetic of one belongs in the other too.
 */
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
  // The tint goes first because it scales alpha too, and the inverse below needs the tinted alpha:
  // 128 under a tint alpha of 128 becomes 64, so the inverse is 191.
  if (tint != kNoTint) {
    uint32_t t = 0;
    for (int shift = 0; shift < 32; shift += 8)
      t |= Div255(Channel(s, shift) * Channel(tint, shift)) << shift;
    s = t;
  }
  if (!blend) return s;
  const uint32_t inverse = 255u - (s >> 24);
  uint32_t out = 0;
  // With premultiplied input the sum stays within 255; the clamp matters for a source whose colour
  // exceeds its alpha, which would otherwise carry into the next channel.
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

// The exact rounded x / 255 as (x + 128) * 257 >> 16, for x up to 255 * 255.
inline __m128i Div255(__m128i x) {
  // The sum peaks at 65025 + 128 = 65153, which still fits an unsigned lane. For 200 * 100, 20128
  // * 257 >> 16 gives 78, and 20000 / 255 is 78.43.
  return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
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

// Lanes may pass 255 here; the saturating pack at the end of Four does what std::min does in Mix.
inline __m128i Over(__m128i s, __m128i d) {
  return _mm_add_epi16(s, Times(d, InverseAlpha(s)));
}

// Unaligned, because a row or its overlapping tail can start at any pixel.
inline __m128i Load(const uint32_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(uint32_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Tests whole pixels, not just alpha: zero alpha with some colour still adds to the destination
// and must not be skipped.
inline bool AllZero(__m128i v) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xFFFF;
}

// 0x8888 picks bytes 3, 7, 11 and 15 of the mask, the alpha byte of each pixel.
inline bool AllOpaque(__m128i v) {
  return (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(-1))) & 0x8888) == 0x8888;
}

inline __m128i TintLanes(uint32_t tint) {
  return Widen(_mm_set1_epi32(static_cast<int>(tint))).lo;
}

// Four pixels of the source times the tint, over (or instead of) four of the destination.
template <bool kTinted, bool kBlend>
inline __m128i Four(__m128i s, __m128i d, __m128i t, bool keepsOpaque) {
  if (kBlend && AllZero(s)) return d;
  if (!kTinted && (!kBlend || AllOpaque(s))) return s;
  Wide w = Widen(s);
  if (kTinted) w = {Times(w.lo, t), Times(w.hi, t)};
  // An opaque source under a tint of alpha 255 stays opaque, so its inverse is 0 and the
  // destination would add nothing.
  if (kBlend && !(keepsOpaque && AllOpaque(s))) {
    const Wide under = Widen(d);
    w = {Over(w.lo, under.lo), Over(w.hi, under.hi)};
  }
  return _mm_packus_epi16(w.lo, w.hi);
}

// Four pixels at a time. The last four are worked out first, from the destination
// as it was, and stored last: where they overlap the steps before, they store the same results,
// so a row of any length needs no pixel-at-a-time tail.
// Fewer than four pixels go one at a time through the same lanes.
template <bool kTinted, bool kBlend>
void BlendWide(uint32_t* dst, const uint32_t* src, int n, uint32_t tint) {
  const __m128i t = TintLanes(tint);
  const bool keepsOpaque = (tint >> 24) == 255;
  if (n < 4) {
    for (int i = 0; i < n; ++i) {
      if (kBlend && src[i] == 0) continue;
      // The upper three pixels are zero, so AllOpaque fails and an opaque pixel takes the full
      // blend, with the same result.
      const __m128i s = _mm_cvtsi32_si128(static_cast<int>(src[i]));
      const __m128i d = _mm_cvtsi32_si128(static_cast<int>(dst[i]));
      dst[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(Four<kTinted, kBlend>(s, d, t, keepsOpaque)));
    }
    return;
  }
  // For n = 10, last is 6: the steps store pixels 0-3 and 4-7, then the tail stores 6-9.
  const int last = n - 4;
  const __m128i tail = Four<kTinted, kBlend>(Load(src + last), Load(dst + last), t, keepsOpaque);
  for (int i = 0; i < last; i += 4) {
    const __m128i s = Load(src + i);
    if (kBlend && AllZero(s)) continue;
    // A copy ignores the destination, so `s` merely fills the argument and saves a load.
    Store(dst + i, Four<kTinted, kBlend>(s, kBlend ? Load(dst + i) : s, t, keepsOpaque));
  }
  Store(dst + last, tail);
}
#endif

// Tint and blend are settled once per row here, as template arguments, rather than at each step.
// Without SSE2, `wide` has no effect.
void Run(uint32_t* dst, const uint32_t* src, int n, uint32_t tint, bool blend, bool wide) {
#if defined(__SSE2__)
  if (wide) {
    const bool tinted = tint != kNoTint;
    if (blend)
      tinted ? BlendWide<true, true>(dst, src, n, tint) : BlendWide<false, true>(dst, src, n, tint);
    else
      tinted ? BlendWide<true, false>(dst, src, n, tint) : BlendWide<false, false>(dst, src, n, tint);
    return;
  }
#else
  (void)wide;
#endif
  // A zero source leaves a blended pixel as it was, but a copy has to write it.
  for (int i = 0; i < n; ++i)
    if (!blend || src[i] != 0) dst[i] = Mix(src[i], dst[i], tint, blend);
}

}  // namespace

// Half-opaque red 0x80FF0000 becomes 0x80800000. The loop stops short of the top byte, so alpha is
// not multiplied by itself.
uint32_t Premultiplied(uint32_t argb) {
  const uint32_t a = argb >> 24;
  if (a == 255) return argb;
  uint32_t out = a << 24;
  for (int shift = 0; shift < 24; shift += 8) out |= Div255(Channel(argb, shift) * a) << shift;
  return out;
}

// Opaque white yields exactly kNoTint and so takes the untinted paths; white at 128 yields
// 0x80808080, which fades all four channels alike.
uint32_t Tint(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  return Premultiplied(static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 |
                       static_cast<uint32_t>(g) << 8 | b);
}

void Fill(uint32_t* dst, int n, uint32_t pixel) {
  std::fill_n(dst, std::max(n, 0), pixel);
}

void BlendFill(uint32_t* dst, int n, uint32_t pixel) {
  // One source colour means one inverse for the whole row; at 0 the destination drops out and a
  // plain fill is enough.
  const uint32_t inverse = 255u - (pixel >> 24);
  if (inverse == 0) return Fill(dst, n, pixel);
  int i = 0;
#if defined(__SSE2__)
  const __m128i s = TintLanes(pixel);
  const __m128i k = _mm_set1_epi16(static_cast<short>(inverse));
  // Blending happens in place, so no pixel may be visited twice: `i` carries on into the scalar
  // loop, which takes pixels 8 and 9 when n is 10.
  for (; i + 4 <= n; i += 4) {
    const Wide d = Widen(Load(dst + i));
    Store(dst + i, _mm_packus_epi16(_mm_add_epi16(s, Times(d.lo, k)), _mm_add_epi16(s, Times(d.hi, k))));
  }
#endif
  for (; i < n; ++i) dst[i] = Mix(pixel, dst[i], kNoTint, true);
}

// `weight` must lie in 0 to 256, or 256 - weight wraps. At 64, channels 100 and 200 give (19200 +
// 12800 + 128) >> 8 = 125.
void Lerp(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t weight) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i wb = _mm_set1_epi16(static_cast<short>(weight));
  const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - weight));
  const __m128i half = _mm_set1_epi16(128);
  // The weights add up to 256, so a lane peaks at 255 * 256 + 128 = 65408 and never overflows; the
  // shift must be the logical one, as such sums have the top bit set.
  auto mix = [&](__m128i x, __m128i y) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(x, wa), _mm_mullo_epi16(y, wb)), half),
                          8);
  };
  for (; i + 4 <= n; i += 4) {
    const Wide x = Widen(Load(a + i));
    const Wide y = Widen(Load(b + i));
    Store(out + i, _mm_packus_epi16(mix(x.lo, y.lo), mix(x.hi, y.hi)));
  }
#endif
  for (; i < n; ++i) out[i] = Lerp(a[i], b[i], weight);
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
