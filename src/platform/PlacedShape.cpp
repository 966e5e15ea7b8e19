// Circle tests are distance tests. A circle against a box clamps the circle's centre into the box
// in the box's own frame. Two boxes are apart exactly when one of their four edge directions
// separates their projections.
#include "platform/PlacedShape.h"

#include <algorithm>
#include <cmath>

namespace holdline {
namespace {

float Dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}

// `p` in the box's own frame, relative to its centre.
Vec2 ToLocal(const PlacedShape& box, Vec2 p) {
  const Vec2 d = p - box.centre;
  return {box.cos * d.x + box.sin * d.y, -box.sin * d.x + box.cos * d.y};
}

// From the circle's centre to the nearest point of the box, squared.
float SqrDistanceToBox(const PlacedShape& box, Vec2 p) {
  const Vec2 local = ToLocal(box, p);
  const Vec2 nearest{std::clamp(local.x, -box.halfSize.x, box.halfSize.x),
                     std::clamp(local.y, -box.halfSize.y, box.halfSize.y)};
  return (local - nearest).SqrMagnitude();
}

bool CircleTouchesBox(const PlacedShape& circle, const PlacedShape& box) {
  return SqrDistanceToBox(box, circle.centre) <= circle.radius * circle.radius;
}

// Distances to a circle's centre or to a box change no faster than the shapes move, so the
// margin is how far that distance is from the radius. A centre inside the box stays within the
// radius of it for at least the radius.
float CircleBoxMargin(const PlacedShape& circle, const PlacedShape& box) {
  const float distance = std::sqrt(SqrDistanceToBox(box, circle.centre));
  return distance == 0.0f ? circle.radius : std::fabs(distance - circle.radius);
}

// Half the length of the box's projection on the unit direction `axis`.
float Reach(const PlacedShape& box, Vec2 axis) {
  return box.halfSize.x * std::fabs(Dot({box.cos, box.sin}, axis)) +
         box.halfSize.y * std::fabs(Dot({-box.sin, box.cos}, axis));
}

bool BoxesTouch(const PlacedShape& a, const PlacedShape& b) {
  const Vec2 between = b.centre - a.centre;
  for (const Vec2 axis : {Vec2{a.cos, a.sin}, Vec2{-a.sin, a.cos}, Vec2{b.cos, b.sin}, Vec2{-b.sin, b.cos}}) {
    if (std::fabs(Dot(between, axis)) > Reach(a, axis) + Reach(b, axis)) return false;
  }
  return true;
}

}  // namespace

PlacedShape PlacedShape::Box(Vec2 position, float degrees, Vec2 offset, Vec2 halfSize) {
  PlacedShape shape = Placed(position, degrees, offset);
  shape.circle = false;
  shape.halfSize = halfSize;
  return shape;
}

bool PlacedShape::Contains(Vec2 point) const {
  if (circle) return (point - centre).SqrMagnitude() <= radius * radius;
  const Vec2 local = ToLocal(*this, point);
  return std::fabs(local.x) <= halfSize.x && std::fabs(local.y) <= halfSize.y;
}

bool PlacedShape::Overlaps(const PlacedShape& other) const {
  if (circle && other.circle) {
    const float reach = radius + other.radius;
    return (other.centre - centre).SqrMagnitude() <= reach * reach;
  }
  if (circle) return CircleTouchesBox(*this, other);
  if (other.circle) return CircleTouchesBox(other, *this);
  return BoxesTouch(*this, other);
}

float PlacedShape::Margin(const PlacedShape& other) const {
  if (circle && other.circle) return RelationTo(other).margin;  // the one formula for two circles
  if (circle) return CircleBoxMargin(*this, other);
  if (other.circle) return CircleBoxMargin(other, *this);
  return 0.0f;
}

float PlacedShape::Travel(const PlacedShape& before) const {
  float travel = (centre - before.centre).Magnitude() + std::fabs(radius - before.radius);
  if (!circle) {
    // A turn by an angle moves no point of the box further than that arc at its corners.
    const float turn =
        std::fabs(std::atan2(before.cos * sin - before.sin * cos, before.cos * cos + before.sin * sin));
    travel += turn * halfSize.Magnitude() + (halfSize - before.halfSize).Magnitude();
  }
  return travel;
}

Bounds PlacedShape::BoxBounds() const {
  const Vec2 reach{halfSize.x * std::fabs(cos) + halfSize.y * std::fabs(sin),
                   halfSize.x * std::fabs(sin) + halfSize.y * std::fabs(cos)};
  return {centre - reach, centre + reach};
}

}  // namespace holdline
