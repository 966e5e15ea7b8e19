// Colours are blended premultiplied in floats, then written straight: the renderers' blending
// expects straight alpha.
#include "platform/PictureRaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace holdline {
namespace {

constexpr float kDegToRad = 3.14159265f / 180.0f;
// Pixels a side of the blocks whose distance is looked at once (see RasterisePicture).
constexpr int kTile = 8;
// Rows of the bands a large picture is painted in, a whole number of tiles.
constexpr int kBandRows = 64;

Vec2 Turned(Vec2 v, float c, float s) {
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

PicturePlacement FitPicture(const Picture& picture, int width, int height) {
  PicturePlacement at;
  at.width = std::max(width, 1);
  at.height = std::max(height, 1);
  at.unitsPerPixel = picture.size.x / static_cast<float>(at.width);
  at.unitsPerPixelY = picture.size.y / static_cast<float>(at.height);
  at.origin = {0.0f, picture.size.y};
  return at;
}

PicturePlacement TurnedPicture(const Picture& picture, float width, float height, Vec2 pivot, float turn,
                               Vec2& pivotAt) {
  PicturePlacement at;
  const float ux = picture.size.x / std::max(width, 1e-3f);
  const float uy = picture.size.y / std::max(height, 1e-3f);
  at.unitsPerPixel = ux;
  at.unitsPerPixelY = uy;
  at.turn = turn;
  at.pivot = {pivot.x * picture.size.x, pivot.y * picture.size.y};
  const float c = std::cos(turn * kDegToRad);
  const float s = std::sin(turn * kDegToRad);
  Vec2 low{1e9f, 1e9f};
  Vec2 high{-1e9f, -1e9f};
  for (Vec2 corner : {Vec2{0, 0}, Vec2{picture.size.x, 0}, Vec2{0, picture.size.y}, picture.size}) {
    const Vec2 p = at.pivot + Turned(corner - at.pivot, c, s);
    low = {std::min(low.x, p.x), std::min(low.y, p.y)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y)};
  }
  // Whole pixels around the pivot, so the block lands on whole pixels where the pivot does.
  const float left = std::ceil((at.pivot.x - low.x) / ux);
  const float right = std::ceil((high.x - at.pivot.x) / ux);
  const float up = std::ceil((high.y - at.pivot.y) / uy);
  const float down = std::ceil((at.pivot.y - low.y) / uy);
  at.width = std::max(static_cast<int>(left + right), 1);
  at.height = std::max(static_cast<int>(up + down), 1);
  at.origin = {at.pivot.x - left * ux, at.pivot.y + up * uy};
  pivotAt = {left, up};
  return at;
}

bool RasterisePicture(const Picture& picture, const PicturePlacement& at, std::span<uint32_t> out,
                      Color tint) {
  const int w = at.width;
  const int h = at.height;
  if (w <= 0 || h <= 0 || out.size() < static_cast<size_t>(w) * static_cast<size_t>(h)) return false;
  const float ux = at.unitsPerPixel;
  const float uy = at.unitsPerPixelY;
  const float pixel = std::min(ux, uy);
  const bool turned = at.turn != 0.0f;
  const float c = std::cos(at.turn * kDegToRad);
  const float s = std::sin(at.turn * kDegToRad);
  // Picture point shown at the centre of pixel (x, y).
  auto point = [&](int x, int y) {
    const Vec2 shown{at.origin.x + (static_cast<float>(x) + 0.5f) * ux,
                     at.origin.y - (static_cast<float>(y) + 0.5f) * uy};
    return turned ? at.pivot + Turned(shown - at.pivot, c, -s) : shown;
  };

  // What each layer needs to be painted, worked out once.
  struct Pass {
    const PictureLayer* layer;
    int ix0, ix1, iy0, iy1;  // its box in pixels of the block
    float edge;
    Vec2 middle;  // gradient: a radial one from the middle to `reach`, a vertical one from `top` over `span`
    float reach, top, span;
  };
  std::vector<Pass> passes;
  passes.reserve(picture.layers.size());
  for (const PictureLayer& layer : picture.layers) {
    Vec2 low;
    Vec2 high;
    ShapeBounds(layer, low, high);
    // The layer's box in pixels of the block (turned with the picture).
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (Vec2 corner : {low, high, Vec2{low.x, high.y}, Vec2{high.x, low.y}}) {
      const Vec2 shown = turned ? at.pivot + Turned(corner - at.pivot, c, s) : corner;
      const float px = (shown.x - at.origin.x) / ux;
      const float py = (at.origin.y - shown.y) / uy;
      x0 = std::min(x0, px);
      x1 = std::max(x1, px);
      y0 = std::min(y0, py);
      y1 = std::max(y1, py);
    }
    Pass pass{&layer,
              std::max(static_cast<int>(std::floor(x0)) - 1, 0),
              std::min(static_cast<int>(std::ceil(x1)) + 1, w),
              std::max(static_cast<int>(std::floor(y0)) - 1, 0),
              std::min(static_cast<int>(std::ceil(y1)) + 1, h),
              std::max(pixel, layer.soft),
              {},
              0.0f,
              0.0f,
              0.0f};
    if (pass.ix0 >= pass.ix1 || pass.iy0 >= pass.iy1) continue;
    Vec2 shapeLow;
    Vec2 shapeHigh;
    PictureLayer bare = layer;
    bare.line = 0.0f;
    bare.soft = 0.0f;
    ShapeBounds(bare, shapeLow, shapeHigh);
    // A polygon from Polygon() has no centre of its own: its box's middle stands in.
    const bool centred = layer.shape != PictureLayer::Shape::kPolygon || !(layer.centre == Vec2{});
    pass.middle = centred ? layer.centre : (shapeLow + shapeHigh) * 0.5f;
    pass.reach = layer.shape == PictureLayer::Shape::kCircle
                     ? layer.radius
                     : std::max((shapeHigh - shapeLow).Magnitude() * 0.5f, 1e-6f);
    pass.top = shapeHigh.y;
    pass.span = std::max(shapeHigh.y - shapeLow.y, 1e-6f);
    passes.push_back(pass);
  }

  // Paints pixel (x, y) of `row` with the pass's layer at `cover`, or with the cover its distance
  // gives when `cover` < 0.
  auto paint = [&](const Pass& pass, int x, int y, float* row, float cover) {
    const PictureLayer& layer = *pass.layer;
    const Vec2 p = point(x, y);
    if (cover < 0.0f) {
      float d = ShapeDistance(layer, p);
      if (layer.line > 0.0f) d = std::abs(d) - layer.line * 0.5f;
      cover = std::clamp(0.5f - d / pass.edge, 0.0f, 1.0f);
      if (cover <= 0.0f) return;
    }
    Color col = layer.color;
    if (layer.shaded) {
      const float t = layer.radial ? std::min((p - pass.middle).Magnitude() / pass.reach, 1.0f)
                                   : std::clamp((pass.top - p.y) / pass.span, 0.0f, 1.0f);
      col = Mix(layer.color, layer.shade, t);
    }
    const float a = col.a * cover;
    float* px = row + static_cast<size_t>(x) * 4;
    const float keep = 1.0f - a;
    px[0] = col.r * a + px[0] * keep;
    px[1] = col.g * a + px[1] * keep;
    px[2] = col.b * a + px[2] * keep;
    px[3] = a + px[3] * keep;
  };
  // A shape's distance changes by at most the distance moved, so one distance at a tile's middle
  // tells when the whole tile lies clear of the edge's fade: wholly outside (skipped) or wholly
  // inside (covered, no distance per pixel). A small slack keeps rounding on the safe side;
  // tiles near the edge are done pixel by pixel.
  const float tileReach = std::hypot(kTile * 0.5f * ux, kTile * 0.5f * uy);
  auto paintRows = [&](const Pass& pass, int y0, int y1, float* band, int bandTop) {
    const PictureLayer& layer = *pass.layer;
    const float slack = 1e-3f * pass.edge + 1e-4f;
    for (int ty = y0; ty < y1; ty += kTile)
      for (int tx = pass.ix0; tx < pass.ix1; tx += kTile) {
        const int ex = std::min(tx + kTile, pass.ix1);
        const int ey = std::min(ty + kTile, y1);
        const Vec2 mid = point(tx, ty) + (point(tx + kTile - 1, ty + kTile - 1) - point(tx, ty)) * 0.5f;
        float d = ShapeDistance(layer, mid);
        if (layer.line > 0.0f) d = std::abs(d) - layer.line * 0.5f;
        if (d - tileReach >= 0.5f * pass.edge + slack) continue;
        const float cover = d + tileReach <= -0.5f * pass.edge - slack ? 1.0f : -1.0f;
        if (cover > 0.0f && (!layer.shaded || (!turned && !layer.radial))) {
          // Wholly covered in one colour, or unturned in a vertical gradient: a row's colour is
          // one, so the row is a plain blend.
          for (int y = ty; y < ey; ++y) {
            float* row = band + static_cast<size_t>(y - bandTop) * static_cast<size_t>(w) * 4;
            const Color col = layer.shaded
                                  ? Mix(layer.color, layer.shade,
                                        std::clamp((pass.top - point(tx, y).y) / pass.span, 0.0f, 1.0f))
                                  : layer.color;
            const float a = col.a * cover;
            const float keep = 1.0f - a;
            for (float* px = row + static_cast<size_t>(tx) * 4; px < row + static_cast<size_t>(ex) * 4;
                 px += 4) {
              px[0] = col.r * a + px[0] * keep;
              px[1] = col.g * a + px[1] * keep;
              px[2] = col.b * a + px[2] * keep;
              px[3] = a + px[3] * keep;
            }
          }
          continue;
        }
        for (int y = ty; y < ey; ++y) {
          float* row = band + static_cast<size_t>(y - bandTop) * static_cast<size_t>(w) * 4;
          for (int x = tx; x < ex; ++x) paint(pass, x, y, row, cover);
        }
      }
  };

  // lround's result without its call: a float's value plus a half is exact in a double, and
  // truncation rounds it down as the value is never negative.
  auto byte = [](float v) {
    return static_cast<uint32_t>(static_cast<double>(std::clamp(v, 0.0f, 1.0f) * 255.0f) + 0.5);
  };
  // A large picture is painted a band of rows at a time, every layer over the band before the
  // next: the band's colours stay in the processor's cache instead of a whole field's.
  const int bandRows = std::min(h, kBandRows);
  std::vector<float> band(static_cast<size_t>(w) * static_cast<size_t>(bandRows) * 4);
  bool opaque = true;
  for (int top = 0; top < h; top += bandRows) {
    const int bottom = std::min(top + bandRows, h);
    std::fill(band.begin(), band.end(), 0.0f);
    for (const Pass& pass : passes) {
      const int y0 = std::max(pass.iy0, top);
      const int y1 = std::min(pass.iy1, bottom);
      if (y0 < y1) paintRows(pass, y0, y1, band.data(), top);
    }
    const size_t first = static_cast<size_t>(top) * static_cast<size_t>(w);
    const size_t count = static_cast<size_t>(bottom - top) * static_cast<size_t>(w);
    for (size_t i = 0; i < count; ++i) {
      const float* px = band.data() + i * 4;
      if (px[3] <= 0.0f) {
        out[first + i] = 0;
        opaque = false;
        continue;
      }
      const float a = px[3] * tint.a;
      const float inv = px[3] == 1.0f ? 1.0f : 1.0f / px[3];
      const uint32_t alpha = byte(a);
      if (alpha != 255) opaque = false;
      out[first + i] = alpha << 24 | byte(px[0] * inv * tint.r) << 16 | byte(px[1] * inv * tint.g) << 8 |
                       byte(px[2] * inv * tint.b);
    }
  }
  return opaque;
}

}  // namespace holdline
