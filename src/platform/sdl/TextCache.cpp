/*
 * Get renders a string into a texture once per distinct key and afterwards hands back the stored
 * one. Fit chooses a size and wrap width for a box, remembers the choice in a second map, and gets
 * the texture through Get. Both stamp what they use with the current frame number. EndFrame drops
 * what has gone unstamped too long and then advances that number.
 */
#include "platform/sdl/TextCache.h"

#include <algorithm>

namespace holdline {

TextCache::TextCache(Canvas& canvas, FontSet& fonts, int keepFrames)
    : canvas_(&canvas), fonts_(&fonts), keepFrames_(std::max(keepFrames, 1)) {}

const TextCache::Text* TextCache::Get(std::string_view text, int pixelSize, bool bold, int wrapWidth) {
  if (text.empty()) return nullptr;
  wrapWidth = std::max(wrapWidth, 0);
  std::string key(text);
  // The NUL keeps the text apart from the numbers: "A1" at size 2 and "A" at size 12 would
  // otherwise share a key.
  key += '\0';
  key += std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapWidth);
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    TTF_Font* font = fonts_->Get(pixelSize, bold);
    if (!font) return nullptr;
    const std::string copy(text);
    constexpr SDL_Color kWhite{255, 255, 255, 255};
    ++renders_;
    // The wrapped renderer also honours explicit line breaks; width 0 breaks only at them.
    SurfacePtr surface{
        TTF_RenderUTF8_Blended_Wrapped(font, copy.c_str(), kWhite, static_cast<Uint32>(wrapWidth))};
    if (!surface) return nullptr;
    Entry entry;
    entry.texture = canvas_->MakeTexture(*surface, false);
    if (!entry.texture) return nullptr;
    entry.text = Text{entry.texture.get(), surface->w, surface->h, renders_};
    it = entries_.emplace(std::move(key), std::move(entry)).first;
  }
  it->second.lastUsed = frame_;
  // Rehashing an unordered_map does not move its elements, so this pointer survives later
  // insertions and ends only with its entry.
  return &it->second.text;
}

const TextCache::Text* TextCache::Fit(std::string_view text, int pixelSize, bool bold, int maxWidth,
                                      int maxHeight) {
  if (text.empty()) return nullptr;
  if (maxWidth <= 0) return Get(text, pixelSize, bold);
  std::string key(text);
  key += '\0';
  key += std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(maxWidth) + "x" +
         std::to_string(maxHeight);
  if (auto it = fits_.find(key); it != fits_.end()) {
    it->second.lastUsed = frame_;
    return Get(text, it->second.pixelSize, bold, it->second.wrapWidth);
  }
  TTF_Font* font = fonts_->Get(pixelSize, bold);
  if (!font) return nullptr;
  const std::string copy(text);
  const int smallest = std::max(pixelSize / 2, 4);
  Fitting fit{pixelSize, 0, frame_};
  int w = 0;
  int h = 0;
  const bool lines = copy.find('\n') != std::string::npos;
  if (!lines && TTF_SizeUTF8(font, copy.c_str(), &w, &h) == 0 && w <= maxWidth) {
    // One line at the size asked for.
  } else if (!lines && copy.find(' ') == std::string::npos && w > 0) {
    // Width grows about evenly with size: a word 200 pixels wide at size 40, for a box of 150,
    // gets 40 * 150 / 200 = 30. The floor wins over the fit.
    fit.pixelSize = std::max(smallest, pixelSize * maxWidth / w);
  } else {
    fit.wrapWidth = maxWidth;
    // Each try is about an eighth smaller: 40, 35, 30, 26, 22, then 19 is under the floor of 20.
    // If none fits, the last one tried stays.
    for (int size = pixelSize; size >= smallest; size = std::min(size - 1, size * 7 / 8)) {
      fit.pixelSize = size;
      const Text* t = Get(text, size, bold, maxWidth);
      if (!t || maxHeight <= 0 || t->height <= maxHeight) break;
    }
  }
  fits_.emplace(std::move(key), fit);
  return Get(text, fit.pixelSize, bold, fit.wrapWidth);
}

void TextCache::EndFrame() {
  const uint64_t keep = static_cast<uint64_t>(keepFrames_);
  // Something used in this frame has age 0 and stays, as keepFrames_ is at least 1. With 120, an
  // entry last used in frame 5 goes at the end of frame 125.
  std::erase_if(entries_, [&](const auto& kv) { return frame_ - kv.second.lastUsed >= keep; });
  std::erase_if(fits_, [&](const auto& kv) { return frame_ - kv.second.lastUsed >= keep; });
  ++frame_;
}

}  // namespace holdline
