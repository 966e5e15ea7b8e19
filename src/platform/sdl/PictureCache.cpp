#include "platform/sdl/PictureCache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/PictureRaster.h"

namespace holdline {
namespace {

uint8_t Byte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Crops `pixels` (width x height) to the smallest block holding every pixel not fully clear,
// moving `pivotAt` with it; at least one pixel stays.
void Trim(std::vector<uint32_t>& pixels, int& width, int& height, Vec2& pivotAt) {
  int x0 = width, y0 = height, x1 = -1, y1 = -1;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] >> 24) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) x0 = y0 = x1 = y1 = 0;
  if (x0 == 0 && y0 == 0 && x1 == width - 1 && y1 == height - 1) return;
  const int w = x1 - x0 + 1;
  const int h = y1 - y0 + 1;
  std::vector<uint32_t> kept(static_cast<size_t>(w) * static_cast<size_t>(h));
  for (int y = 0; y < h; ++y)
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>((y + y0) * width + x0), w,
                kept.begin() + static_cast<std::ptrdiff_t>(y * w));
  pixels = std::move(kept);
  width = w;
  height = h;
  pivotAt = pivotAt - Vec2{static_cast<float>(x0), static_cast<float>(y0)};
}

}  // namespace

size_t PictureCache::KeyHash::operator()(const Key& k) const {
  // The fields in three words, each stirred in by a multiply and a shift: cheap, and neighbouring
  // sizes and turn steps spread over the whole table.
  uint64_t h = k.name;
  for (uint64_t v :
       {static_cast<uint64_t>(static_cast<uint32_t>(k.width)) << 32 | static_cast<uint32_t>(k.height),
        static_cast<uint64_t>(static_cast<uint32_t>(k.step)) << 32 | k.argb,
        static_cast<uint64_t>(static_cast<uint32_t>(k.pivotX)) << 32 | static_cast<uint32_t>(k.pivotY)}) {
    h = (h ^ v) * 0x9e3779b97f4a7c15ull;
    h ^= h >> 29;
  }
  return static_cast<size_t>(h);
}

uint32_t PictureCache::NameNumber(std::string_view name) {
  if (auto it = names_.find(name); it != names_.end()) return it->second;
  const auto number = static_cast<uint32_t>(names_.size());
  names_.emplace(std::string(name), number);
  return number;
}

int PictureCache::Rung(float pixels) {
  constexpr float kExact = 12.0f;
  if (pixels <= kExact) return std::max(static_cast<int>(std::lround(pixels)), 1);
  const float step = std::log(1.04f);
  return static_cast<int>(
      std::lround(kExact * std::exp(std::round(std::log(pixels / kExact) / step) * step)));
}

PictureCache::PictureCache(Canvas& canvas, bool turnsTextures, int keepFrames)
    : canvas_(&canvas), turnsTextures_(turnsTextures), keepFrames_(std::max(keepFrames, 1)) {}

PictureCache::Raster PictureCache::Rasterise(const Picture& picture, int w, int h, Vec2 pivot, int step) {
  Raster raster;
  const float bakedTurn = static_cast<float>(step) * 360.0f / kTurnSteps;
  PicturePlacement& at = raster.at;
  if (bakedTurn != 0.0f) {
    at = TurnedPicture(picture, static_cast<float>(w), static_cast<float>(h), pivot, bakedTurn,
                       raster.pivotAt);
  } else {
    at = FitPicture(picture, w, h);
    raster.pivotAt = {pivot.x * static_cast<float>(w), (1.0f - pivot.y) * static_cast<float>(h)};
  }
  raster.pixels.resize(static_cast<size_t>(at.width) * static_cast<size_t>(at.height));
  raster.opaque = RasterisePicture(picture, at, raster.pixels);
  ++rasterised_;
  // Clear margins cost a software blit as much as what shows (a turned square's corners most):
  // the texture keeps only the block that holds something.
  if (!raster.opaque) Trim(raster.pixels, at.width, at.height, raster.pivotAt);
  return raster;
}

PictureCache::Raster PictureCache::Tinted(const Raster& white, const uint8_t (&argb)[4]) {
  Raster tinted = white;
  tinted.opaque = white.opaque && argb[0] == 255;
  auto scale = [](uint32_t v, uint32_t by) { return (v * by + 127) / 255; };
  for (uint32_t& px : tinted.pixels)
    px = scale(px >> 24, argb[0]) << 24 | scale(px >> 16 & 0xffu, argb[1]) << 16 |
         scale(px >> 8 & 0xffu, argb[2]) << 8 | scale(px & 0xffu, argb[3]);
  return tinted;
}

const PictureCache::Texture* PictureCache::Get(std::string_view name, const Picture& picture, float width,
                                               float height, Vec2 pivot, float turn, Color tint, bool exact) {
  // The software canvas copies a texture fastest at its own size: there it is exact.
  const bool rungs = turnsTextures_ && !exact;
  const int w = rungs ? Rung(width) : std::max(static_cast<int>(std::lround(width)), 1);
  const int h = rungs ? Rung(height) : std::max(static_cast<int>(std::lround(height)), 1);
  if (w > 8192 || h > 8192) return nullptr;
  int step = 0;
  if (!turnsTextures_) {
    const float steps = turn / 360.0f * kTurnSteps;
    step = static_cast<int>(std::lround(steps)) % kTurnSteps;
    if (step < 0) step += kTurnSteps;
  }
  const uint8_t r = Byte(tint.r), g = Byte(tint.g), b = Byte(tint.b);
  // On the software canvas the opacity, in sixteenths, is baked in too: a texture is copied as it is.
  const uint8_t a = turnsTextures_ ? 255 : Byte(std::round(std::clamp(tint.a, 0.0f, 1.0f) * 16.0f) / 16.0f);
  if (a == 0) return nullptr;
  Key key{NameNumber(name), w, h, step, static_cast<uint32_t>(a) << 24 | r << 16 | g << 8 | b, 0, 0};
  if (!turnsTextures_ && step != 0) {
    key.pivotX = static_cast<int>(std::lround(pivot.x * 1000));
    key.pivotY = static_cast<int>(std::lround(pivot.y * 1000));
  }
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    // Every colour and fade of a picture shares the raster of its shapes in white at full
    // opacity: a tint only scales its channels, off by a rounding at most.
    Key white = key;
    white.argb = 0xffffffffu;
    auto kept = rasters_.find(white);
    Raster own;
    if (kept == rasters_.end()) {
      own = Rasterise(picture, w, h, pivot, step);
      if (own.pixels.size() <= kKeptPixels) kept = rasters_.emplace(white, std::move(own)).first;
    }
    const Raster& full = kept == rasters_.end() ? own : kept->second;
    if (kept != rasters_.end()) kept->second.lastUsed = frame_;
    Raster tinted;
    if (key.argb != white.argb) tinted = Tinted(full, {a, r, g, b});
    const Raster& made = key.argb == white.argb ? full : tinted;
    const std::vector<uint32_t>& pixels = made.pixels;
    const PicturePlacement& at = made.at;
    const Vec2 pivotAt = made.pivotAt;
    const bool opaque = made.opaque;
    Entry entry;
    // An opaque picture (a ground) is copied, not blended.
    entry.texture = canvas_->MakeTexture(at.width, at.height, pixels, opaque, true);
    if (!entry.texture) return nullptr;
    entry.shown = {entry.texture.get(),
                   ++serial_,
                   at.width,
                   at.height,
                   pivotAt,
                   0.0,
                   {static_cast<float>(w), static_cast<float>(h)},
                   !turnsTextures_};
    it = entries_.emplace(std::move(key), std::move(entry)).first;
  }
  it->second.lastUsed = frame_;
  Texture& t = it->second.shown;
  // The world turns counter-clockwise with y up; SDL turns clockwise with y down.
  t.turn = turnsTextures_ ? -static_cast<double>(turn) : 0.0;
  return &t;
}

void PictureCache::EndFrame() {
  // A sweep walks every entry: done every eighth of the keeping time, entries outlive it by
  // that much at most.
  const uint64_t keep = static_cast<uint64_t>(keepFrames_);
  if (++sinceSweep_ < std::max<uint64_t>(keep / 8, 1)) {
    ++frame_;
    return;
  }
  sinceSweep_ = 0;
  std::erase_if(entries_, [&](const auto& kv) { return frame_ - kv.second.lastUsed >= keep; });
  std::erase_if(rasters_, [&](const auto& kv) { return frame_ - kv.second.lastUsed >= keep; });
  ++frame_;
}

}  // namespace holdline
