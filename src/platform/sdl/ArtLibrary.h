// The pictures the game draws, made by code: a registry from a picture name to a function that
// draws it into a surface. The front end turns every registered picture into a texture at
// start-up; the scene only names them (Sprite::image, UiElement::image).
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sdl/SdlHandles.h"

namespace holdline {

class ArtLibrary {
 public:
  // Draws a picture into a blank (fully transparent) RGBA32 surface of the registered size.
  using Generator = std::function<void(SDL_Surface& surface)>;

  // Registers the engine's "white" (4 x 4) and the generic shapes "circle", "square", "rounded",
  // "triangle" (pointing up), "diamond", "hexagon" (flat top), "ring", "glow" (a soft radial
  // fade), "range" (a thin circle line over a faint disc, for a tower's reach) and "frame" (a
  // rounded rectangle's outline, for a highlight), all white so a sprite's colour tints them.
  ArtLibrary();

  // Adds or replaces a picture. `smooth` pictures are scaled with filtering, others keep hard
  // pixel edges (right for flat fills such as "white").
  void Register(std::string name, int width, int height, Generator draw, bool smooth = true);
  bool Has(std::string_view name) const { return entries_.find(name) != entries_.end(); }
  bool Smooth(std::string_view name) const;
  std::vector<std::string> Names() const;
  // A new surface with the picture drawn, or null for an unknown name or a failed allocation.
  SurfacePtr Make(std::string_view name) const;

  // Writes white pixels whose alpha is coverage(u, v) (0..1, from the lower left corner) into
  // an RGBA32 surface; the shape generators are built on it.
  static void FillCoverage(SDL_Surface& surface, const std::function<float(float u, float v)>& coverage);

 private:
  struct Entry {
    int width;
    int height;
    Generator draw;
    bool smooth;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace holdline
