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

// Sizes on a ladder about 4 % apart above a few pixels: a picture that grows or shrinks (a burst,
// a health bar) reuses its textures, scaled the last few percent, instead of one raster a frame.
int Rung(float pixels) {
  constexpr float kExact = 12.0f;
  if (pixels <= kExact) return std::max(static_cast<int>(std::lround(pixels)), 1);
  const float step = std::log(1.04f);
  return static_cast<int>(
      std::lround(kExact * std::exp(std::round(std::log(pixels / kExact) / step) * step)));
}

}  // namespace

PictureCache::PictureCache(SDL_Renderer& renderer, bool turnsTextures, int keepFrames)
    : renderer_(&renderer), turnsTextures_(turnsTextures), keepFrames_(std::max(keepFrames, 1)) {}

const PictureCache::Texture* PictureCache::Get(std::string_view name, const Picture& picture, float width,
                                               float height, Vec2 pivot, float turn, Color tint, bool exact) {
  // The software renderer copies a texture fast only at its own size: there it is exact.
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
  std::string key(name);
  key += '\0';
  key += std::to_string(w) + "x" + std::to_string(h) + "@" + std::to_string(step) + "#" +
         std::to_string(r << 16 | g << 8 | b);
  if (!turnsTextures_ && step != 0)
    key +=
        "p" + std::to_string(std::lround(pivot.x * 1000)) + "," + std::to_string(std::lround(pivot.y * 1000));
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    const float bakedTurn = static_cast<float>(step) * 360.0f / kTurnSteps;
    Vec2 pivotAt{};
    PicturePlacement at;
    if (bakedTurn != 0.0f) {
      at = TurnedPicture(picture, static_cast<float>(w), static_cast<float>(h), pivot, bakedTurn, pivotAt);
    } else {
      at = FitPicture(picture, w, h);
      pivotAt = {pivot.x * static_cast<float>(w), (1.0f - pivot.y) * static_cast<float>(h)};
    }
    std::vector<uint32_t> pixels(static_cast<size_t>(at.width) * static_cast<size_t>(at.height));
    const bool opaque = RasterisePicture(picture, at, pixels,
                                         {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                                          static_cast<float>(b) / 255.0f, 1.0f});
    ++rasterised_;
    Entry entry;
    entry.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                          at.width, at.height));
    if (!entry.texture) return nullptr;
    SDL_UpdateTexture(entry.texture.get(), nullptr, pixels.data(), at.width * 4);
    // An opaque picture (a ground) is copied, not blended: on the software renderer a plain copy.
    SDL_SetTextureBlendMode(entry.texture.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(entry.texture.get(), SDL_ScaleModeLinear);
    entry.shown = {entry.texture.get(),
                   ++serial_,
                   at.width,
                   at.height,
                   pivotAt,
                   0.0,
                   {static_cast<float>(w), static_cast<float>(h)}};
    it = entries_.emplace(std::move(key), std::move(entry)).first;
  }
  it->second.lastUsed = frame_;
  Texture& t = it->second.shown;
  // The world turns counter-clockwise with y up; SDL turns clockwise with y down.
  t.turn = turnsTextures_ ? -static_cast<double>(turn) : 0.0;
  return &t;
}

void PictureCache::EndFrame() {
  const uint64_t keep = static_cast<uint64_t>(keepFrames_);
  std::erase_if(entries_, [&](const auto& kv) { return frame_ - kv.second.lastUsed >= keep; });
  ++frame_;
}

}  // namespace holdline
