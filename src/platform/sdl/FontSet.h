// The game's fonts: DejaVu Sans (regular and bold) through SDL2_ttf, opened once per pixel size.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/sdl/SdlHandles.h"

namespace holdline {

struct FontPaths {
  std::string regular;
  std::string bold;  // may be empty: bold text then uses the regular face
};

class FontSet {
 public:
  // Finds DejaVu Sans in the usual folder, else through fc-match; nothing when it is absent.
  static std::optional<FontPaths> Find();
  // Starts SDL_ttf and checks the fonts open; null, with `error` saying what is missing, if not.
  static std::unique_ptr<FontSet> Open(const FontPaths& paths, std::string& error);
  // Find() then Open(); the error names the font and the package that ships it.
  static std::unique_ptr<FontSet> Open(std::string& error);
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The font with this em size in pixels (clamped to 4..512), or null if it cannot be opened.
  TTF_Font* Get(int pixelSize, bool bold = false);

 private:
  explicit FontSet(FontPaths paths) : paths_(std::move(paths)) {}
  FontPaths paths_;
  std::map<std::pair<int, bool>, FontPtr> fonts_;
};

}  // namespace holdline
