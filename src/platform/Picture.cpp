// Distances are the usual signed-distance formulas of 2D shapes: a box's with rounded corners,
// a polygon's from its nearest edge with the sign of the winding number, a segment's capsule.
#include "platform/Picture.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace holdline {
namespace {

// Builders fill in a plain PictureLayer, and two functions that change nothing measure it: one
// gives the distance to the filled shape, the other a box around it. Regular polygons and stars
// are turned into corner lists and share the polygon's distance. The rasteriser takes the box
// first to clip a layer, then asks for distances by tile and pixel. Outline width and softness
// widen the box only; the distance ignores them, so its caller applies them.
constexpr float kDegToRad = 3.14159265f / 180.0f;

float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

Vec2 Turned(Vec2 v, float degrees) {
  const float c = std::cos(degrees * kDegToRad);
  const float s = std::sin(degrees * kDegToRad);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

PictureLayer Layer(PictureLayer::Shape shape, Color color) {
  PictureLayer l;
  l.shape = shape;
  l.color = color;
  return l;
}

// Works in squared distances and takes one root at the end. Fewer than three corners enclose
// nothing, so every point counts as far outside.
float PolygonDistance(const std::vector<Vec2>& v, Vec2 p) {
  if (v.size() < 3) return 1e9f;
  float d = Dot(p - v[0], p - v[0]);
  float sign = 1.0f;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
    const Vec2 e = v[j] - v[i];
    const Vec2 w = p - v[i];
    // The clamp keeps the nearest point on the edge itself: past either end, the distance is to
    // that corner.
    const Vec2 b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
    d = std::min(d, Dot(b, b));
    const bool c1 = p.y >= v[i].y;
    const bool c2 = p.y < v[j].y;
    const bool c3 = e.x * w.y > e.y * w.x;
    // Flips the sign for each edge crossed to the right of p; an odd count means inside. One end's
    // height counts and the other's does not, so a corner level with p is not counted twice.
    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
  }
  return sign * std::sqrt(d);
}

}  // namespace

PictureLayer Circle(Vec2 centre, float radius, Color color) {
  PictureLayer l = Layer(PictureLayer::Shape::kCircle, color);
  l.centre = centre;
  l.radius = radius;
  return l;
}

PictureLayer Box(Vec2 centre, Vec2 half, float corner, Color color, float turn) {
  PictureLayer l = Layer(PictureLayer::Shape::kBox, color);
  l.centre = centre;
  l.half = half;
  // A corner can't exceed the smaller half: half {0.3, 0.05} with corner 0.2 gets 0.05, making the
  // short ends round.
  l.radius = std::min({corner, half.x, half.y});
  l.turn = turn;
  return l;
}

PictureLayer Polygon(std::vector<Vec2> corners, Color color) {
  PictureLayer l = Layer(PictureLayer::Shape::kPolygon, color);
  l.points = std::move(corners);
  return l;
}

PictureLayer RegularPolygon(Vec2 centre, float radius, int sides, float turn, Color color) {
  std::vector<Vec2> corners;
  for (int i = 0; i < sides; ++i)
    corners.push_back(centre + Turned({radius, 0.0f}, turn + 360.0f * static_cast<float>(i) / sides));
  PictureLayer l = Polygon(std::move(corners), color);
  // The distance ignores a polygon's centre, but a radial gradient starts from it.
  l.centre = centre;
  return l;
}

PictureLayer Star(Vec2 centre, float outer, float inner, int points, float turn, Color color) {
  std::vector<Vec2> corners;
  // Even corners are tips, odd ones notches: 5 points give 10 corners, 36 degrees apart.
  for (int i = 0; i < points * 2; ++i)
    corners.push_back(centre + Turned({i % 2 == 0 ? outer : inner, 0.0f},
                                      turn + 180.0f * static_cast<float>(i) / static_cast<float>(points)));
  PictureLayer l = Polygon(std::move(corners), color);
  l.centre = centre;
  return l;
}

PictureLayer Segment(Vec2 a, Vec2 b, float width, Color color) {
  PictureLayer l = Layer(PictureLayer::Shape::kSegment, color);
  l.points = {a, b};
  l.radius = width * 0.5f;
  l.centre = (a + b) * 0.5f;
  return l;
}

float ShapeDistance(const PictureLayer& l, Vec2 p) {
  switch (l.shape) {
    case PictureLayer::Shape::kCircle:
      return (p - l.centre).Magnitude() - l.radius;
    case PictureLayer::Shape::kBox: {
      // Turning the point back by the box's angle lets the rest treat the box as upright.
      const Vec2 q = l.turn == 0.0f ? p - l.centre : Turned(p - l.centre, -l.turn);
      const float dx = std::abs(q.x) - l.half.x + l.radius;
      const float dy = std::abs(q.y) - l.half.y + l.radius;
      // Beside an edge (not off a corner) the distance out is one of the two: what hypot gives
      // exactly, without its cost.
      const float ox = std::max(dx, 0.0f);
      const float oy = std::max(dy, 0.0f);
      const float out = ox == 0.0f ? oy : oy == 0.0f ? ox : std::hypot(ox, oy);
      // With half {0.3, 0.05} and radius 0.02, q = (0.31, 0) gives dx 0.03, dy -0.03 and a
      // distance of 0.01; the centre gives -0.05 through the min term.
      return out + std::min(std::max(dx, dy), 0.0f) - l.radius;
    }
    case PictureLayer::Shape::kPolygon:
      return PolygonDistance(l.points, p);
    case PictureLayer::Shape::kSegment: {
      if (l.points.size() < 2) return 1e9f;
      const Vec2 pa = p - l.points[0];
      const Vec2 ba = l.points[1] - l.points[0];
      const float len = Dot(ba, ba);
      // Equal ends would divide by zero; with h = 0 the stroke becomes a disc.
      const float h = len > 0.0f ? std::clamp(Dot(pa, ba) / len, 0.0f, 1.0f) : 0.0f;
      return (pa - ba * h).Magnitude() - l.radius;
    }
  }
  return 1e9f;
}

void ShapeBounds(const PictureLayer& l, Vec2& low, Vec2& high) {
  // An outline straddles the edge, so only half its width lies outside.
  float reach = l.line * 0.5f + l.soft;
  switch (l.shape) {
    case PictureLayer::Shape::kCircle:
      reach += l.radius;
      low = l.centre - Vec2{reach, reach};
      high = l.centre + Vec2{reach, reach};
      return;
    case PictureLayer::Shape::kBox: {
      // Half the diagonal holds the box at any angle, though loosely: half {0.3, 0.4} reaches 0.5
      // each way.
      const float r = std::hypot(l.half.x, l.half.y) + reach;
      const Vec2 h = l.turn == 0.0f ? l.half + Vec2{reach, reach} : Vec2{r, r};
      low = l.centre - h;
      high = l.centre + h;
      return;
    }
    case PictureLayer::Shape::kPolygon:
    case PictureLayer::Shape::kSegment: {
      if (l.shape == PictureLayer::Shape::kSegment) reach += l.radius;
      low = {1e9f, 1e9f};
      high = {-1e9f, -1e9f};
      for (Vec2 v : l.points) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y)};
      }
      low = low - Vec2{reach, reach};
      high = high + Vec2{reach, reach};
      return;
    }
  }
}

}  // namespace holdline
