// Text textures, rendered once per distinct text and reused until unused for a while.
//
// Glyphs are rendered white and tinted when drawn (texture colour and alpha modulation), so a
// fading or recoloured text costs no new render: the key is (text, pixel size, bold, wrap width).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/sdl/Canvas.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/SdlHandles.h"

namespace holdline {

class TextCache {
 public:
  // A text texture and its size in pixels; valid until the next EndFrame. `serial` tells this
  // render apart from every other one of the cache's life (a texture's address may be reused).
  struct Text {
    const CanvasTexture* texture = nullptr;
    int width = 0;
    int height = 0;
    uint64_t serial = 0;
  };

  // Both must outlive the cache. An entry not used for `keepFrames` frames is dropped.
  TextCache(Canvas& canvas, FontSet& fonts, int keepFrames = 120);

  // The texture of `text` in white; lines longer than `wrapWidth` pixels (0: never) are broken at
  // spaces and centred. Null for an empty text or when rendering fails.
  const Text* Get(std::string_view text, int pixelSize, bool bold = false, int wrapWidth = 0);
  // The texture of `text` fitted into a box of maxWidth x maxHeight pixels, at `pixelSize` where it
  // fits on one line; a single word too wide is drawn smaller, several words are wrapped at the
  // box's width and made smaller while their lines are too high for it (never below half size).
  // The choice is made once per text and box.
  const Text* Fit(std::string_view text, int pixelSize, bool bold, int maxWidth, int maxHeight);
  // Ends a drawn frame: drops the entries not used recently.
  void EndFrame();

  // How many times a text was rendered (for tests and the benchmarks).
  uint64_t renders() const { return renders_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    CanvasTexturePtr texture;
    Text text;
    uint64_t lastUsed = 0;
  };
  Canvas* canvas_;
  FontSet* fonts_;
  int keepFrames_;
  uint64_t frame_ = 0;
  uint64_t renders_ = 0;
  struct Fitting {
    int pixelSize = 0;
    int wrapWidth = 0;
    uint64_t lastUsed = 0;
  };
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_map<std::string, Fitting> fits_;
};

}  // namespace holdline
