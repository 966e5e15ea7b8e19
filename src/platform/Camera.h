// The main camera: orthographic, looking down the z axis, over a logical screen.
// It exists headless too, so screen-to-world conversions give the same numbers with a window.
#pragma once

#include "platform/Math.h"
#include "platform/ObjectId.h"

namespace holdline {

struct Camera {
  ObjectId object;                // the camera's scene object (its position is the view centre)
  float orthographicSize = 5.0f;  // half the view height in world units
  Vec2 screen{540.0f, 960.0f};    // logical screen size in pixels

  float Aspect() const { return screen.x / screen.y; }
  // View centre given; screen points in pixels from the lower left corner.
  Vec2 ScreenToWorld(Vec2 centre, Vec2 screenPoint) const;
  Vec2 WorldToScreen(Vec2 centre, Vec2 world) const;
};

// The logical screen a game is built for on an output of `output` pixels: 540 wide and 960 tall,
// or taller on an output taller than 9:16, so a tall phone or window shows more of the map between
// the HUD and the shop instead of bars. A wider output keeps 540 x 960, pillarboxed.
Vec2 LogicalScreen(Vec2 output);

// A ray through a screen point: an orthographic camera's ray runs along z from the near plane,
// so its origin's x and y are the world point under the screen point.
struct Ray {
  Vec3 origin;
  Vec3 direction{0.0f, 0.0f, 1.0f};
};

}  // namespace holdline
