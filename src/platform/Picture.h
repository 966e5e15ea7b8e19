// Pictures drawn by code: filled shapes painted one over the other in a box of `size` units (lower
// left corner at 0, 0, y up). The front end rasterises a picture at the size it is drawn at, so
// it stays sharp on any screen; a sprite or a UI image names it like any other picture.
//
//   Picture p{{1, 1}};
//   p.Add(Circle({0.5f, 0.5f}, 0.4f, kSteel).Shaded(kLight, kDark));
//   p.Add(Box({0.5f, 0.5f}, {0.3f, 0.05f}, 0.02f, kBlack).Outline(0.02f));
#pragma once

#include <vector>

#include "platform/Math.h"

namespace holdline {

struct PictureLayer {
  enum class Shape : unsigned char { kCircle, kBox, kPolygon, kSegment };
  Shape shape = Shape::kCircle;
  Vec2 centre{};             // circle and box
  Vec2 half{};               // box: half width and half height
  float radius = 0.0f;       // circle: radius; box: corner radius; segment: half width
  float turn = 0.0f;         // box: degrees counter-clockwise about its centre
  std::vector<Vec2> points;  // polygon: corners in order; segment: its two ends
  Color color = Color::White();
  // A gradient from `color` to `shade`: top to bottom of the shape's extent, or with `radial`
  // from its centre (a circle's, else its extent's) out to its edge.
  Color shade = Color::White();
  bool shaded = false;
  bool radial = false;
  float line = 0.0f;  // > 0: only a line this wide along the outline
  float soft = 0.0f;  // > 0: the edge fades over this distance (glows, shadows)

  PictureLayer&& Shaded(Color top, Color bottom) && {
    color = top;
    shade = bottom;
    shaded = true;
    return std::move(*this);
  }
  PictureLayer&& Radial(Color inner, Color outer) && {
    color = inner;
    shade = outer;
    shaded = true;
    radial = true;
    return std::move(*this);
  }
  PictureLayer&& Outline(float width) && {
    line = width;
    return std::move(*this);
  }
  PictureLayer&& Soft(float distance) && {
    soft = distance;
    return std::move(*this);
  }
};

struct Picture {
  Vec2 size{1.0f, 1.0f};
  std::vector<PictureLayer> layers;

  Picture& Add(PictureLayer layer) {
    layers.push_back(std::move(layer));
    return *this;
  }
};

PictureLayer Circle(Vec2 centre, float radius, Color color);
PictureLayer Box(Vec2 centre, Vec2 half, float corner, Color color, float turn = 0.0f);
PictureLayer Polygon(std::vector<Vec2> corners, Color color);
// A regular polygon of `sides` corners on a circle of `radius`, the first at `turn` degrees.
PictureLayer RegularPolygon(Vec2 centre, float radius, int sides, float turn, Color color);
// A star of `points` tips between the two radii, the first tip at `turn` degrees.
PictureLayer Star(Vec2 centre, float outer, float inner, int points, float turn, Color color);
// A stroke from a to b, `width` across, with round ends.
PictureLayer Segment(Vec2 a, Vec2 b, float width, Color color);

// Signed distance from p to the layer's shape (negative inside), in picture units.
float ShapeDistance(const PictureLayer& layer, Vec2 p);
// The smallest box holding the shape, its line and its soft edge: lower left, upper right.
void ShapeBounds(const PictureLayer& layer, Vec2& low, Vec2& high);

}  // namespace holdline
