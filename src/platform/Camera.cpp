/*
 * Converts points between screen pixels and world units around a given view centre; at size 5 and
 * height 960, one pixel covers 10/960 units on both axes.
 */
#include "platform/Camera.h"

namespace holdline {

Vec2 Camera::ScreenToWorld(Vec2 centre, Vec2 p) const {
  const float unitsPerPixel = 2.0f * orthographicSize / screen.y;
  return {centre.x + (p.x - screen.x * 0.5f) * unitsPerPixel,
          centre.y + (p.y - screen.y * 0.5f) * unitsPerPixel};
}

Vec2 Camera::WorldToScreen(Vec2 centre, Vec2 w) const {
  const float pixelsPerUnit = screen.y / (2.0f * orthographicSize);
  return {screen.x * 0.5f + (w.x - centre.x) * pixelsPerUnit,
          screen.y * 0.5f + (w.y - centre.y) * pixelsPerUnit};
}

}  // namespace holdline
