// Row kernels of the software canvas: runs of 32-bit premultiplied ARGB pixels (alpha in the top
// byte) filled, copied or blended source-over into a row of the target.
//
// Blending is premultiplied source-over, d = s + d * (255 - sa) / 255 per channel, and every
// division by 255 is rounded to nearest. A tint multiplies the source: it is given premultiplied
// (Tint()), so a tinted copy costs one more multiply a channel. SSE2 does four pixels a step
// where the compiler offers it; the scalar code does the rest and every other target, with the
// same results to the bit.
#pragma once

#include <cstdint>

namespace holdline::pixel_spans {

// White at full opacity: a tint that changes nothing.
constexpr uint32_t kNoTint = 0xFFFFFFFFu;

// x / 255 rounded to nearest, for x up to 255 * 255 + 127.
constexpr uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}
// Straight ARGB as premultiplied: each colour channel times alpha.
uint32_t Premultiplied(uint32_t argb);
// A tint of colour (r, g, b) at opacity a as the premultiplied multiplier of a source pixel.
uint32_t Tint(uint8_t r, uint8_t g, uint8_t b, uint8_t a);

// The pixel `weight` / 256 of the way from `a` to `b`, each channel rounded.
constexpr uint32_t Lerp(uint32_t a, uint32_t b, uint32_t weight) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= ((((a >> shift) & 255u) * (256u - weight) + ((b >> shift) & 255u) * weight + 128u) >> 8) << shift;
  return out;
}
// `n` pixels, each Lerp(a[i], b[i], weight).
void Lerp(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, uint32_t weight);

// `n` pixels set to `pixel`.
void Fill(uint32_t* dst, int n, uint32_t pixel);
// `n` pixels under the premultiplied colour `pixel`.
void BlendFill(uint32_t* dst, int n, uint32_t pixel);
// `n` source pixels times `tint` written over the destination as they are (no blending).
void Copy(uint32_t* dst, const uint32_t* src, int n, uint32_t tint);
// `n` source pixels times `tint` blended over the destination.
void Blend(uint32_t* dst, const uint32_t* src, int n, uint32_t tint);
// Blend without SIMD: the reference the fast path must equal.
void BlendScalar(uint32_t* dst, const uint32_t* src, int n, uint32_t tint);

}  // namespace holdline::pixel_spans
