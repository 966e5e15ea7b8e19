// A dotted path the front end draws over the world without it being part of the scene (the
// enemies' route while the player builds): the scene stays the game's, and the drawing stays the
// front end's.
#pragma once

#include <string>
#include <vector>

#include "platform/Math.h"

namespace holdline {

struct OverlayPath {
  std::vector<Vec2> points;  // world units, in walking order
  Color color;
  float dotRadius = 0.06f;  // world units
  float spacing = 0.25f;    // world units between two dots along the path
  // Distance of the first dot from the first point (0..spacing); moving it makes the dots run.
  float offset = 0.0f;
  // Drawn among the world's items as a sprite of this layer and order would be, after them.
  std::string sortingLayer = "Default";
  int order = 0;
};

}  // namespace holdline
