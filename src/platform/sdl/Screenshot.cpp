/*
 * Renders a scene into an offscreen canvas and can write that canvas out as a PNG. Save goes
 * through Draw, which relies on the fonts opened by Create.
 */
#include "platform/sdl/Screenshot.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/SceneDrawer.h"

namespace holdline {

std::unique_ptr<Screenshot> Screenshot::Create(Log& log, std::string& error) {
  // std::make_unique cannot reach the private constructor, hence the plain new.
  std::unique_ptr<Screenshot> shot{new Screenshot(log)};
  shot->fonts_ = FontSet::Open(error);
  if (!shot->fonts_) return nullptr;
  return shot;
}

std::unique_ptr<OffscreenCanvas> Screenshot::Draw(const Scene& scene, std::string& error, float scale,
                                                  const Overlay& overlay) {
  scale = std::clamp(scale, 0.1f, 4.0f);
  const Vec2 screen = scene.camera().screen;
  // Rounds to whole pixels: a 1334 x 750 screen at scale 0.1 gives 133 x 75.
  auto canvas = OffscreenCanvas::Create(static_cast<int>(std::lround(screen.x * scale)),
                                        static_cast<int>(std::lround(screen.y * scale)), error);
  if (!canvas) return nullptr;
  // Built anew for each call, so pictures registered since the last one are included and no trail
  // positions carry over.
  SceneDrawer drawer(canvas->canvas(), *fonts_, art_, *log_);
  drawer.Draw(scene, overlay);
  return canvas;
}

bool Screenshot::Save(const Scene& scene, const std::string& path, std::string& error, float scale,
                      const Overlay& overlay) {
  std::unique_ptr<OffscreenCanvas> canvas = Draw(scene, error, scale, overlay);
  return canvas && canvas->SavePng(path, error);
}

}  // namespace holdline
