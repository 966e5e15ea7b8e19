#include "platform/sdl/PixelCanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/PixelSpans.h"

namespace holdline {
namespace {

namespace spans = pixel_spans;

class PixelTexture : public CanvasTexture {
 public:
  PixelTexture(int width, int height, std::vector<uint32_t> pixels, bool opaque, bool smooth)
      : CanvasTexture(width, height), pixels(std::move(pixels)), opaque(opaque), smooth(smooth) {}
  const uint32_t* Row(int y) const { return pixels.data() + static_cast<ptrdiff_t>(y) * width(); }

  std::vector<uint32_t> pixels;  // premultiplied
  bool opaque;
  bool smooth;
};

// The whole pixels SDL's software renderer covers for a float rectangle: its corner and size
// truncated each, as it does.
SDL_Rect Truncated(const SDL_FRect& r) {
  return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::max(a.x, b.x);
  const int y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w);
  const int y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// The texel at (x, y) of `source`, clamped to its edges.
uint32_t Texel(const PixelTexture& t, const SDL_Rect& source, int x, int y) {
  x = std::clamp(x, source.x, source.x + source.w - 1);
  y = std::clamp(y, source.y, source.y + source.h - 1);
  return t.Row(y)[x];
}

// The texture at a point in texel units (texel centres at .5), linearly filtered between the four
// nearest texels, in premultiplied alpha so clear texels add no colour.
uint32_t Linear(const PixelTexture& t, const SDL_Rect& source, double x, double y) {
  x -= 0.5;
  y -= 0.5;
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const auto wx = static_cast<uint32_t>(std::lround((x - fx) * 256.0));
  const auto wy = static_cast<uint32_t>(std::lround((y - fy) * 256.0));
  const int x0 = static_cast<int>(fx);
  const int y0 = static_cast<int>(fy);
  const uint32_t p00 = Texel(t, source, x0, y0), p10 = Texel(t, source, x0 + 1, y0);
  const uint32_t p01 = Texel(t, source, x0, y0 + 1), p11 = Texel(t, source, x0 + 1, y0 + 1);
  const uint32_t w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy), w01 = (256 - wx) * wy, w11 = wx * wy;
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t c = ((p00 >> shift) & 255) * w00 + ((p10 >> shift) & 255) * w10 +
                       ((p01 >> shift) & 255) * w01 + ((p11 >> shift) & 255) * w11;
    out |= ((c + 32768) >> 16) << shift;
  }
  return out;
}

}  // namespace

bool PixelCanvas::Drawable(Uint32 format) {
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
}

bool PixelCanvas::SetTarget(SDL_Surface* target) {
  target_ = target && Drawable(target->format->format) && target->pitch % 4 == 0 ? target : nullptr;
  return target_ || !target;
}

SDL_Point PixelCanvas::OutputSize() const {
  return target_ ? SDL_Point{target_->w, target_->h} : SDL_Point{0, 0};
}

CanvasTexturePtr PixelCanvas::MakeTexture(int width, int height, std::span<const uint32_t> argb, bool opaque,
                                          bool smooth) {
  if (width <= 0 || height <= 0 || argb.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) {
    SDL_SetError("bad texture size %dx%d", width, height);
    return nullptr;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  std::transform(argb.begin(), argb.begin() + static_cast<ptrdiff_t>(pixels.size()), pixels.begin(),
                 spans::Premultiplied);
  return std::make_unique<PixelTexture>(width, height, std::move(pixels), opaque, smooth);
}

void PixelCanvas::Render(const DrawList& list) {
  if (!target_) return;
  SDL_Surface& s = *target_;
  if (SDL_MUSTLOCK(&s) && SDL_LockSurface(&s) != 0) return;
  const Target target{static_cast<uint32_t*>(s.pixels), s.pitch / 4};
  const SDL_Rect whole{0, 0, s.w, s.h};
  if (!list.CoversOutput(s.w, s.h))
    for (int y = 0; y < s.h; ++y) spans::Fill(target.Row(y), s.w, 0xFF000000u);
  SDL_Rect clip = whole;
  for (const DrawList::Command& c : list.commands()) {
    switch (c.kind) {
      case DrawList::Kind::kClip:
        clip = c.clipped ? Intersection(c.rect, whole) : whole;
        break;
      case DrawList::Kind::kFill:
        Fill(target, c, clip);
        break;
      case DrawList::Kind::kCopy:
        Copy(target, c, clip);
        break;
    }
  }
  if (SDL_MUSTLOCK(&s)) SDL_UnlockSurface(&s);
}

void PixelCanvas::Fill(const Target& target, const DrawList::Command& c, const SDL_Rect& clip) const {
  SDL_Rect r = Truncated(c.dst);
  // Like SDL's, a fill is at least a pixel across.
  r.w = std::max(r.w, 1);
  r.h = std::max(r.h, 1);
  const SDL_Rect shown = Intersection(r, clip);
  const uint32_t straight = static_cast<uint32_t>(c.color.a) << 24 | static_cast<uint32_t>(c.color.r) << 16 |
                            static_cast<uint32_t>(c.color.g) << 8 | c.color.b;
  const uint32_t pixel = c.opaque ? straight : spans::Premultiplied(straight);
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    uint32_t* row = target.Row(y) + shown.x;
    c.opaque ? spans::Fill(row, shown.w, pixel) : spans::BlendFill(row, shown.w, pixel);
  }
}

void PixelCanvas::Copy(const Target& target, const DrawList::Command& c, const SDL_Rect& clip) {
  const auto& texture = static_cast<const PixelTexture&>(*c.texture);
  const SDL_Rect all{0, 0, texture.width(), texture.height()};
  const SDL_Rect source = c.sourced ? Intersection(c.rect, all) : all;
  if (source.w <= 0 || source.h <= 0) return;
  const SDL_Rect dst = Truncated(c.dst);
  if (c.angle != 0.0 || c.flip != SDL_FLIP_NONE) {
    CopyMapped(target, c, c.dst, source, clip);
    return;
  }
  if (dst.w <= 0 || dst.h <= 0) return;
  if (dst.w != source.w || dst.h != source.h) {
    CopyMapped(target, c,
               {static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.w),
                static_cast<float>(dst.h)},
               source, clip);
    return;
  }
  const SDL_Rect shown = Intersection(dst, clip);
  const uint32_t tint = spans::Tint(c.color.r, c.color.g, c.color.b, c.color.a);
  const bool copies = texture.opaque && c.color.a == 255;
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    const uint32_t* from = texture.Row(source.y + y - dst.y) + source.x + (shown.x - dst.x);
    uint32_t* to = target.Row(y) + shown.x;
    copies ? spans::Copy(to, from, shown.w, tint) : spans::Blend(to, from, shown.w, tint);
  }
}

// Each output pixel's centre is turned back about the copy's centre, unflipped and scaled into
// the source rectangle; pixels whose centre falls outside the copy's rectangle are left alone.
void PixelCanvas::CopyMapped(const Target& target, const DrawList::Command& c, const SDL_FRect& dst,
                             const SDL_Rect& source, const SDL_Rect& clip) {
  if (!(dst.w > 0.0f) || !(dst.h > 0.0f)) return;
  const auto& texture = static_cast<const PixelTexture&>(*c.texture);
  const double radians = c.angle * 3.14159265358979323846 / 180.0;
  const double cosine = std::cos(radians);
  const double sine = std::sin(radians);
  const double cx = dst.x + (c.centred ? c.centre.x : dst.w * 0.5);
  const double cy = dst.y + (c.centred ? c.centre.y : dst.h * 0.5);
  // The turned rectangle's bounds.
  double left = cx, right = cx, top = cy, bottom = cy;
  for (const auto& [u, v] :
       {std::pair{0.0, 0.0}, {double{dst.w}, 0.0}, {0.0, double{dst.h}}, {double{dst.w}, double{dst.h}}}) {
    const double dx = dst.x + u - cx;
    const double dy = dst.y + v - cy;
    const double x = cx + dx * cosine - dy * sine;
    const double y = cy + dx * sine + dy * cosine;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  const SDL_Rect bounds{static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)),
                        static_cast<int>(std::ceil(right) - std::floor(left)),
                        static_cast<int>(std::ceil(bottom) - std::floor(top))};
  const SDL_Rect shown = Intersection(bounds, clip);
  if (shown.w <= 0 || shown.h <= 0) return;
  const double kx = source.w / static_cast<double>(dst.w);
  const double ky = source.h / static_cast<double>(dst.h);
  const bool flipX = (c.flip & SDL_FLIP_HORIZONTAL) != 0;
  const bool flipY = (c.flip & SDL_FLIP_VERTICAL) != 0;
  // Nearest sampling picks the texel under the pixel's centre; the nudge keeps a centre that lands
  // exactly on a texel edge, as exact scales make it, from rounding down through float error.
  constexpr double kNudge = 1e-7;
  const uint32_t tint = spans::Tint(c.color.r, c.color.g, c.color.b, c.color.a);
  row_.resize(static_cast<size_t>(shown.w));
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    int first = shown.w;
    int last = -1;
    for (int i = 0; i < shown.w; ++i) {
      const double dx = shown.x + i + 0.5 - cx;
      const double dy = y + 0.5 - cy;
      double u = cx + dx * cosine + dy * sine - dst.x;
      double v = cy - dx * sine + dy * cosine - dst.y;
      uint32_t& out = row_[static_cast<size_t>(i)];
      out = 0;
      if (u < 0.0 || v < 0.0 || u >= dst.w || v >= dst.h) continue;
      if (flipX) u = dst.w - u;
      if (flipY) v = dst.h - v;
      const double tx = source.x + u * kx;
      const double ty = source.y + v * ky;
      out = texture.smooth ? Linear(texture, source, tx, ty)
                           : Texel(texture, source, static_cast<int>(std::floor(tx + kNudge)),
                                   static_cast<int>(std::floor(ty + kNudge)));
      first = std::min(first, i);
      last = i;
    }
    if (last >= first)
      spans::Blend(target.Row(y) + shown.x + first, row_.data() + first, last - first + 1, tint);
  }
}

}  // namespace holdline
