// Textures of the scene's pictures, rasterised at the size they are drawn at and kept while used.
//
// A GPU renderer turns a texture for free, so a picture is rasterised once per size and turned as
// it is drawn. The software canvas turns a texture by mapping every pixel back into it, so there
// a picture is rasterised already turned, to the nearest of kTurnSteps angles, and copied as it
// is. A sprite's colour (and on the software canvas its opacity, in sixteenths) is baked into its
// texture, made from one white raster of the picture by scaling its channels: a recolour or a fade
// rasterises nothing again. On a GPU the opacity is applied when drawn.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Picture.h"
#include "platform/PictureRaster.h"
#include "platform/sdl/Canvas.h"

namespace holdline {

class PictureCache {
 public:
  static constexpr int kTurnSteps = 128;

  // `turnsTextures`: the canvas turns textures itself (true for GPU renderers).
  PictureCache(Canvas& canvas, bool turnsTextures, int keepFrames = 300);

  struct Texture {
    const CanvasTexture* texture = nullptr;
    uint64_t serial = 0;  // tells this texture apart from every other of the cache's life
    int width = 0;
    int height = 0;
    Vec2 pivotAt;     // where the picture's pivot lies in the texture, pixels from its upper left
    double turn = 0;  // what is left for the renderer to turn, degrees clockwise on the screen
    // The size the picture was rasterised at (on a GPU renderer the nearest rung of a ladder of
    // sizes): the drawer scales the texture by the size it wants over this one.
    Vec2 rasterSize;
    bool opacityBaked = false;  // copy it at full opacity: the tint's is in its pixels
  };
  // The picture drawn `width` x `height` output pixels, turned `turn` degrees counter-clockwise
  // about its point `pivot` (0..1 of its box), coloured by `tint`'s colour (and on the software
  // renderer its opacity). Null when it cannot
  // be made or would not show. Valid until the next EndFrame. `exact`: at exactly that size on a GPU renderer
  // too (UI, whose pixels must match the software renderer's).
  const Texture* Get(std::string_view name, const Picture& picture, float width, float height, Vec2 pivot,
                     float turn, Color tint, bool exact = false);
  void EndFrame();

  // `pixels` on a ladder of sizes about 4 % apart above a few pixels: a picture that grows or
  // shrinks (a burst, a health bar) reuses its textures, scaled the last few percent, instead of
  // one raster a frame.
  static int Rung(float pixels);

  // How many textures were rasterised (for tests and the benchmarks).
  uint64_t rasterised() const { return rasterised_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    CanvasTexturePtr texture;
    Texture shown;
    uint64_t lastUsed = 0;
  };
  // Everything that makes one raster differ from another, the picture by its name's number.
  struct Key {
    uint32_t name = 0;
    int width = 0;
    int height = 0;
    int step = 0;
    uint32_t argb = 0;
    int pivotX = 0;  // thousandths, turned rasters only
    int pivotY = 0;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  uint32_t NameNumber(std::string_view name);
  // A picture's pixels in white at full opacity, trimmed to what shows.
  struct Raster {
    std::vector<uint32_t> pixels;
    PicturePlacement at;  // its size as trimmed
    Vec2 pivotAt;
    bool opaque = false;
    uint64_t lastUsed = 0;
  };
  // Rasters kept for their colours and fades: effects' sizes, not a whole field.
  static constexpr size_t kKeptPixels = 256 * 256;
  Raster Rasterise(const Picture& picture, int w, int h, Vec2 pivot, int step);
  static Raster Tinted(const Raster& white, const uint8_t (&argb)[4]);
  Canvas* canvas_;
  bool turnsTextures_;
  int keepFrames_;
  uint64_t frame_ = 0;
  uint64_t sinceSweep_ = 0;
  uint64_t rasterised_ = 0;
  uint64_t serial_ = 0;
  std::unordered_map<std::string, uint32_t, NameHash, std::equal_to<>> names_;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::unordered_map<Key, Raster, KeyHash> rasters_;
};

}  // namespace holdline
