// What the front end draws over the world without it being part of the scene: the enemies'
// route, the battlefield's marks (shadows, health rings, gate markers) and its effects (flashes,
// bursts, ripples). The scene stays the game's; the view makes the overlay from it every frame.
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/sdl/OverlayPath.h"

namespace holdline {

// One of the scene's pictures (Scene::SetPicture) placed in the world.
struct OverlayPicture {
  std::string picture;
  Vec2 at;                // world point of the picture's centre
  Vec2 size{1.0f, 1.0f};  // world units
  float turn = 0.0f;      // degrees counter-clockwise
  Color color = Color::White();
  // Drawn among the world's items as a sprite of this layer and order would be, after them.
  std::string sortingLayer = "Effect";
  int order = 0;
  // Its size changes from frame to frame (a growing burst): drawn at the nearest size of a ladder
  // a few percent apart, so the growth reuses a few rasters instead of making one a frame.
  bool grows = false;
};

struct Overlay {
  std::vector<OverlayPath> paths;
  std::vector<OverlayPicture> pictures;
  Vec2 shake{};  // world units the whole world is drawn off its place (a life lost)
};

}  // namespace holdline
