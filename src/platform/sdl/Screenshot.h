// Pictures of a scene as it is now, drawn with the software renderer: no display needed.
#pragma once

#include <memory>
#include <span>
#include <string>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/sdl/ArtLibrary.h"
#include "platform/sdl/FontSet.h"
#include "platform/sdl/OffscreenCanvas.h"
#include "platform/sdl/Overlay.h"

namespace holdline {

class Screenshot {
 public:
  // Opens the fonts; null, with `error` set, when they are missing. The log must outlive it.
  static std::unique_ptr<Screenshot> Create(Log& log, std::string& error);

  // Register more pictures here before drawing.
  ArtLibrary& art() { return art_; }
  // Draws the scene (and the overlay paths over its world) into a new canvas of its logical
  // screen size times `scale` (0.1 to 4).
  std::unique_ptr<OffscreenCanvas> Draw(const Scene& scene, std::string& error, float scale = 1.0f,
                                        const Overlay& overlay = {});
  // Draws the scene into a PNG file; false, with `error` set, when it cannot be written.
  bool Save(const Scene& scene, const std::string& path, std::string& error, float scale = 1.0f,
            const Overlay& overlay = {});

 private:
  explicit Screenshot(Log& log) : log_(&log) {}
  Log* log_;
  ArtLibrary art_;
  std::unique_ptr<FontSet> fonts_;
};

}  // namespace holdline
