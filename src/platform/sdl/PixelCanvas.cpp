#include "platform/sdl/PixelCanvas.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/PixelSpans.h"

namespace holdline {
namespace {

class PixelTexture : public CanvasTexture {
 public:
  // Where a row's pixels are not clear, and the longest run of opaque ones in it: a copy skips
  // the clear ends and copies the opaque run instead of blending it.
  struct RowSpan {
    int begin = 0, end = 0;
    int opaqueBegin = 0, opaqueEnd = 0;
  };

  PixelTexture(int width, int height, std::vector<uint32_t> premultiplied, bool opaque, bool smooth)
      : CanvasTexture(width, height), pixels(std::move(premultiplied)), opaque(opaque), smooth(smooth) {
    spans.resize(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      const uint32_t* row = Row(y);
      RowSpan& r = spans[static_cast<size_t>(y)];
      r.begin = width;
      for (int x = 0; x < width; ++x) {
        if (row[x] == 0) continue;
        r.begin = std::min(r.begin, x);
        r.end = x + 1;
        if (row[x] >> 24 != 255) continue;
        int run = x;
        while (run < width && row[run] >> 24 == 255) ++run;
        if (run - x > r.opaqueEnd - r.opaqueBegin) {
          r.opaqueBegin = x;
          r.opaqueEnd = run;
        }
        r.end = run;
        x = run - 1;
      }
      if (r.end == 0) r.begin = 0;
    }
  }
  const uint32_t* Row(int y) const { return pixels.data() + static_cast<ptrdiff_t>(y) * width(); }

  std::vector<uint32_t> pixels;  // premultiplied
  std::vector<RowSpan> spans;
  bool opaque;
  bool smooth;
};

constexpr int kLongRun = 32;

// A coordinate as a whole pixel, truncated; far beyond any surface (or not a number) held to a
// bound, so the sums of the clipping cannot overflow.
int Whole(float v) {
  constexpr float kFar = 1 << 24;
  return v > -kFar && v < kFar ? static_cast<int>(v) : v >= kFar ? 1 << 24 : -(1 << 24);
}

// The whole pixels SDL's software renderer covers for a float rectangle: its corner and size
// truncated each, as it does.
SDL_Rect Truncated(const SDL_FRect& r) {
  return {Whole(r.x), Whole(r.y), Whole(r.w), Whole(r.h)};
}

// Like SDL's, a fill is at least a pixel across.
SDL_Rect FillRect(const SDL_FRect& r) {
  SDL_Rect out = Truncated(r);
  out.w = std::max(out.w, 1);
  out.h = std::max(out.h, 1);
  return out;
}

SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
  const int x0 = std::max(a.x, b.x);
  const int y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.w, b.x + b.w);
  const int y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

// Where a pixel centre `at` texels into a run of `size` texels samples it: the texel under it
// (nearest), or the two around it and the weight of the second (linear), clamped to the run.
PixelCanvas::Tap TapAt(double at, int size, bool smooth) {
  if (!smooth) {
    // The nudge keeps a centre that lands exactly on a texel edge, as exact scales make it, from
    // rounding down through float error.
    const int x = std::clamp(static_cast<int>(std::floor(at + 1e-7)), 0, size - 1);
    return {x, x, 0};
  }
  const double f = at - 0.5;
  const double whole = std::floor(f);
  const int x = static_cast<int>(whole);
  return {std::clamp(x, 0, size - 1), std::clamp(x + 1, 0, size - 1),
          static_cast<uint32_t>(std::lround((f - whole) * 256.0))};
}

// The texture at a point in texel units of `source`, in premultiplied alpha so clear texels add
// no colour.
uint32_t Sample(const PixelTexture& t, const SDL_Rect& source, double x, double y) {
  const PixelCanvas::Tap tx = TapAt(x, source.w, t.smooth);
  const PixelCanvas::Tap ty = TapAt(y, source.h, t.smooth);
  const uint32_t* r0 = t.Row(source.y + ty.first) + source.x;
  const uint32_t top = pixel_spans::Lerp(r0[tx.first], r0[tx.second], tx.weight);
  if (ty.weight == 0) return top;
  const uint32_t* r1 = t.Row(source.y + ty.second) + source.x;
  return pixel_spans::Lerp(top, pixel_spans::Lerp(r1[tx.first], r1[tx.second], tx.weight), ty.weight);
}

}  // namespace

PixelCanvas::PixelCanvas(SDL_Surface* target, int workers)
    : redLow_(target && RedLow(target->format->format)), bands_(workers) {
  SetTarget(target);
}

bool PixelCanvas::Drawable(Uint32 format) {
  return format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888 ||
         format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_BGR888;
}

bool PixelCanvas::RedLow(Uint32 format) {
  return format == SDL_PIXELFORMAT_ABGR8888 || format == SDL_PIXELFORMAT_BGR888;
}

uint32_t PixelCanvas::Ordered(uint32_t argb) const {
  if (!redLow_) return argb;
  return (argb & 0xFF00FF00u) | (argb >> 16 & 0xFFu) | (argb & 0xFFu) << 16;
}

uint32_t PixelCanvas::TintOf(SDL_Color color) const {
  return redLow_ ? pixel_spans::Tint(color.b, color.g, color.r, color.a)
                 : pixel_spans::Tint(color.r, color.g, color.b, color.a);
}

bool PixelCanvas::SetTarget(SDL_Surface* target) {
  target_ = target && DrawsInto(target->format->format) && target->pitch % 4 == 0 ? target : nullptr;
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
                 [this](uint32_t p) { return pixel_spans::Premultiplied(Ordered(p)); });
  return std::make_unique<PixelTexture>(width, height, std::move(pixels), opaque, smooth);
}

void PixelCanvas::Render(const DrawList& list) {
  if (!target_) return;
  SDL_Surface& s = *target_;
  if (SDL_MUSTLOCK(&s) && SDL_LockSurface(&s) != 0) return;
  const Target target{static_cast<uint32_t*>(s.pixels), s.pitch / 4};
  const int bands = bands_.Workers() > 1 && s.h >= 2 * kBandRows ? (s.h + kBandRows - 1) / kBandRows : 1;
  const int bandRows = bands > 1 ? kBandRows : s.h;
  const bool covered = list.CoversOutput(s.w, s.h);
  scratch_.resize(static_cast<size_t>(bands_.Workers()));
  bands_.Run(bands, [&](int band, int worker) {
    const int top = band * bandRows;
    RenderBand(target, list, covered, {0, top, s.w, std::min(bandRows, s.h - top)},
               scratch_[static_cast<size_t>(worker)]);
  });
  if (SDL_MUSTLOCK(&s)) SDL_UnlockSurface(&s);
}

void PixelCanvas::RenderBand(const Target& target, const DrawList& list, bool covered, const SDL_Rect& band,
                             Scratch& scratch) const {
  if (!covered)
    for (int y = band.y; y < band.y + band.h; ++y) pixel_spans::Fill(target.Row(y), band.w, 0xFF000000u);
  const std::span<const DrawList::Command> commands = list.commands();
  SDL_Rect clip = band;
  for (size_t i = 0; i < commands.size(); ++i) {
    const DrawList::Command& c = commands[i];
    switch (c.kind) {
      case DrawList::Kind::kClip:
        clip = c.clipped ? Intersection(c.rect, band) : band;
        break;
      case DrawList::Kind::kFill:
        Fill(target, c, clip, c.opaque ? NextOverwrite(commands.subspan(i + 1), clip, band) : SDL_Rect{});
        break;
      case DrawList::Kind::kCopy:
        Copy(target, c, clip, scratch);
        break;
    }
  }
}

// A frame fills its background and then copies the opaque ground over most of it: the part the
// next command overwrites anyway is not filled first.
SDL_Rect PixelCanvas::NextOverwrite(std::span<const DrawList::Command> after, SDL_Rect clip,
                                    const SDL_Rect& area) {
  for (const DrawList::Command& c : after) {
    if (c.kind == DrawList::Kind::kClip) {
      clip = c.clipped ? Intersection(c.rect, area) : area;
      continue;
    }
    if (c.kind == DrawList::Kind::kFill) return c.opaque ? Intersection(FillRect(c.dst), clip) : SDL_Rect{};
    const auto& texture = static_cast<const PixelTexture&>(*c.texture);
    const SDL_Rect dst = Truncated(c.dst);
    if (!texture.opaque || c.color.a != 255 || c.angle != 0.0 || c.flip != SDL_FLIP_NONE || c.sourced ||
        dst.w != texture.width() || dst.h != texture.height())
      return {};
    return Intersection(dst, clip);
  }
  return {};
}

void PixelCanvas::Fill(const Target& target, const DrawList::Command& c, const SDL_Rect& clip,
                       const SDL_Rect& skipped) const {
  const SDL_Rect shown = Intersection(FillRect(c.dst), clip);
  const SDL_Rect hole = Intersection(skipped, shown);
  const uint32_t straight =
      Ordered(static_cast<uint32_t>(c.color.a) << 24 | static_cast<uint32_t>(c.color.r) << 16 |
              static_cast<uint32_t>(c.color.g) << 8 | c.color.b);
  const uint32_t pixel = c.opaque ? straight : pixel_spans::Premultiplied(straight);
  auto fill = [&](uint32_t* row, int n) {
    c.opaque ? pixel_spans::Fill(row, n, pixel) : pixel_spans::BlendFill(row, n, pixel);
  };
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    uint32_t* row = target.Row(y);
    if (hole.w > 0 && y >= hole.y && y < hole.y + hole.h) {
      fill(row + shown.x, hole.x - shown.x);
      fill(row + hole.x + hole.w, shown.x + shown.w - hole.x - hole.w);
    } else {
      fill(row + shown.x, shown.w);
    }
  }
}

void PixelCanvas::Copy(const Target& target, const DrawList::Command& c, const SDL_Rect& clip,
                       Scratch& scratch) const {
  const auto& texture = static_cast<const PixelTexture&>(*c.texture);
  const SDL_Rect all{0, 0, texture.width(), texture.height()};
  const SDL_Rect source = c.sourced ? Intersection(c.rect, all) : all;
  if (source.w <= 0 || source.h <= 0) return;
  if (c.angle != 0.0) {
    CopyTurned(target, c, source, clip, scratch);
    return;
  }
  const SDL_Rect dst = Truncated(c.dst);
  if (dst.w <= 0 || dst.h <= 0) return;
  if (dst.w != source.w || dst.h != source.h || c.flip != SDL_FLIP_NONE) {
    CopyScaled(target, c, dst, source, clip, scratch);
    return;
  }
  const SDL_Rect shown = Intersection(dst, clip);
  const uint32_t tint = TintOf(c.color);
  const bool keepsOpaque = c.color.a == 255;
  // The shown columns in texture coordinates.
  const int left = source.x + (shown.x - dst.x);
  const int right = left + shown.w;
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    const int row = source.y + y - dst.y;
    const uint32_t* from = texture.Row(row);
    uint32_t* to = target.Row(y) + shown.x;
    if (texture.opaque && keepsOpaque) {
      pixel_spans::Copy(to, from + left, shown.w, tint);
      continue;
    }
    const PixelTexture::RowSpan& span = texture.spans[static_cast<size_t>(row)];
    const int begin = std::max(left, span.begin);
    const int end = std::min(right, span.end);
    if (begin >= end) continue;
    // An opaque pixel times a tint at full opacity covers what is under it: a long run of them is
    // copied (a short one is not worth the extra calls).
    const int opaqueBegin = keepsOpaque ? std::clamp(span.opaqueBegin, begin, end) : end;
    const int opaqueEnd = keepsOpaque ? std::clamp(span.opaqueEnd, opaqueBegin, end) : end;
    if (opaqueEnd - opaqueBegin < kLongRun) {
      pixel_spans::Blend(to + (begin - left), from + begin, end - begin, tint);
      continue;
    }
    pixel_spans::Blend(to + (begin - left), from + begin, opaqueBegin - begin, tint);
    pixel_spans::Copy(to + (opaqueBegin - left), from + opaqueBegin, opaqueEnd - opaqueBegin, tint);
    pixel_spans::Blend(to + (opaqueEnd - left), from + opaqueEnd, end - opaqueEnd, tint);
  }
}

// Scaled and flipped copies are separable: each output column samples the same source columns
// in every row, and each output row is a mix of at most two source rows resampled across, which
// the next output row mostly shares.
void PixelCanvas::CopyScaled(const Target& target, const DrawList::Command& c, const SDL_Rect& dst,
                             const SDL_Rect& source, const SDL_Rect& clip, Scratch& scratch) const {
  const SDL_Rect shown = Intersection(dst, clip);
  if (shown.w <= 0 || shown.h <= 0) return;
  const auto& texture = static_cast<const PixelTexture&>(*c.texture);
  const bool flipX = (c.flip & SDL_FLIP_HORIZONTAL) != 0;
  const bool flipY = (c.flip & SDL_FLIP_VERTICAL) != 0;
  const bool sameColumns = source.w == dst.w && !flipX;
  const double kx = source.w / static_cast<double>(dst.w);
  const double ky = source.h / static_cast<double>(dst.h);
  std::vector<Tap>& columns = scratch.columns;
  columns.resize(static_cast<size_t>(shown.w));
  for (int i = 0; i < shown.w; ++i) {
    const double u = shown.x + i + 0.5 - dst.x;
    columns[static_cast<size_t>(i)] = TapAt((flipX ? dst.w - u : u) * kx, source.w, texture.smooth);
  }
  const size_t n = static_cast<size_t>(shown.w);
  for (Resampled& r : scratch.resampled) {
    r.row = -1;
    r.pixels.resize(n);
  }
  scratch.mixed.resize(n);
  // Source row `row` (of the texture) resampled to the shown columns; `keep` is a row not to evict.
  auto across = [&](int row, int keep) -> const uint32_t* {
    const uint32_t* line = texture.Row(row) + source.x;
    if (sameColumns) return line + (shown.x - dst.x);
    for (Resampled& r : scratch.resampled)
      if (r.row == row) return r.pixels.data();
    Resampled& r = scratch.resampled[0].row == keep ? scratch.resampled[1] : scratch.resampled[0];
    r.row = row;
    for (size_t i = 0; i < n; ++i)
      r.pixels[i] = pixel_spans::Lerp(line[columns[i].first], line[columns[i].second], columns[i].weight);
    return r.pixels.data();
  };
  const uint32_t tint = TintOf(c.color);
  const bool copies = texture.opaque && c.color.a == 255;
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    const double v = y + 0.5 - dst.y;
    const Tap t = TapAt((flipY ? dst.h - v : v) * ky, source.h, texture.smooth);
    const int first = source.y + t.first;
    const int second = source.y + t.second;
    const uint32_t* row = across(first, second);
    if (t.weight != 0) {
      const uint32_t* next = across(second, first);
      pixel_spans::Lerp(scratch.mixed.data(), row, next, shown.w, t.weight);
      row = scratch.mixed.data();
    }
    uint32_t* to = target.Row(y) + shown.x;
    copies ? pixel_spans::Copy(to, row, shown.w, tint) : pixel_spans::Blend(to, row, shown.w, tint);
  }
}

// Each output pixel's centre is turned back about the copy's centre, unflipped and scaled into
// the source rectangle; pixels whose centre falls outside the copy's rectangle are left alone.
void PixelCanvas::CopyTurned(const Target& target, const DrawList::Command& c, const SDL_Rect& source,
                             const SDL_Rect& clip, Scratch& scratch) const {
  const SDL_FRect& dst = c.dst;
  if (!(dst.w > 0.0f) || !(dst.h > 0.0f) || !std::isfinite(c.angle) || !std::isfinite(dst.x) ||
      !std::isfinite(dst.y) || !std::isfinite(dst.w) || !std::isfinite(dst.h))
    return;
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
  const SDL_Rect reach = Truncated({static_cast<float>(std::floor(left)), static_cast<float>(std::floor(top)),
                                    static_cast<float>(std::ceil(right) - std::floor(left)),
                                    static_cast<float>(std::ceil(bottom) - std::floor(top))});
  const SDL_Rect shown = Intersection(reach, clip);
  if (shown.w <= 0 || shown.h <= 0) return;
  const double kx = source.w / static_cast<double>(dst.w);
  const double ky = source.h / static_cast<double>(dst.h);
  const bool flipX = (c.flip & SDL_FLIP_HORIZONTAL) != 0;
  const bool flipY = (c.flip & SDL_FLIP_VERTICAL) != 0;
  const uint32_t tint = TintOf(c.color);
  scratch.mixed.resize(static_cast<size_t>(shown.w));
  for (int y = shown.y; y < shown.y + shown.h; ++y) {
    int first = shown.w;
    int last = -1;
    for (int i = 0; i < shown.w; ++i) {
      const double dx = shown.x + i + 0.5 - cx;
      const double dy = y + 0.5 - cy;
      double u = cx + dx * cosine + dy * sine - dst.x;
      double v = cy - dx * sine + dy * cosine - dst.y;
      uint32_t& out = scratch.mixed[static_cast<size_t>(i)];
      out = 0;
      if (u < 0.0 || v < 0.0 || u >= dst.w || v >= dst.h) continue;
      if (flipX) u = dst.w - u;
      if (flipY) v = dst.h - v;
      out = Sample(texture, source, u * kx, v * ky);
      first = std::min(first, i);
      last = i;
    }
    if (last >= first)
      pixel_spans::Blend(target.Row(y) + shown.x + first, scratch.mixed.data() + first, last - first + 1,
                         tint);
  }
}

}  // namespace holdline
