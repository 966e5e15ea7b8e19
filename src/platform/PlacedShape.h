// A collider's shape where it stands in the world: a circle or a rotated box, with the exact
// overlap tests the physics layer uses for queries and for trigger contacts alike. Touching edges
// count as overlapping, so a point on a box's edge is inside it.
#pragma once

#include <cmath>
#include <numbers>

#include "platform/Math.h"

namespace holdline {

// An axis-aligned box, `min` to `max` inclusive.
struct Bounds {
  Vec2 min;
  Vec2 max;
  bool Overlaps(const Bounds& other) const {
    return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y;
  }
  bool Contains(Vec2 p) const { return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y; }
  bool Encloses(const Bounds& b) const { return Contains(b.min) && Contains(b.max); }
};

struct PlacedShape {
  // `offset` turns with the body, as the shape does; `halfSize` is used by boxes only. A circle is
  // placed at every move of a collider, so it is made here, where the caller can keep it in
  // registers rather than read it back through memory.
  static PlacedShape Circle(Vec2 position, float degrees, Vec2 offset, float radius) {
    // A circle on its body's centre looks the same however the body turns.
    const bool turns = offset.x != 0.0f || offset.y != 0.0f;
    PlacedShape shape = Placed(position, turns ? degrees : 0.0f, offset);
    shape.radius = radius;
    return shape;
  }
  static PlacedShape Box(Vec2 position, float degrees, Vec2 offset, Vec2 halfSize);

  bool Contains(Vec2 point) const;
  bool Overlaps(const PlacedShape& other) const;
  // A distance the two may move (together, at any of their points) without Overlaps changing its
  // answer. Never more than the truth; zero where no cheap bound is known (two boxes).
  float Margin(const PlacedShape& other) const;
  // Overlaps() and Margin() at once, for a pair test that needs both; two circles, the common
  // case, share one distance.
  struct Relation {
    bool overlaps;
    float margin;
  };
  Relation RelationTo(const PlacedShape& other) const {
    if (circle && other.circle) {
      const float reach = radius + other.radius;
      const float squared = (other.centre - centre).SqrMagnitude();
      return {squared <= reach * reach, std::fabs(std::sqrt(squared) - reach)};
    }
    return {Overlaps(other), Margin(other)};
  }
  // How far any point of the shape can be from where it was in `before`.
  float Travel(const PlacedShape& before) const;
  Bounds BoundingBox() const {
    if (circle) return {centre - Vec2{radius, radius}, centre + Vec2{radius, radius}};
    return BoxBounds();
  }

  bool circle = true;
  Vec2 centre;
  float cos = 1.0f;  // the box's rotation
  float sin = 0.0f;
  float radius = 0.0f;
  Vec2 halfSize;

 private:
  // The shape of a body at `position` turned `degrees`, its centre `offset` away (turned too).
  static PlacedShape Placed(Vec2 position, float degrees, Vec2 offset) {
    PlacedShape shape;
    if (degrees != 0.0f) {
      const float radians = degrees * (std::numbers::pi_v<float> / 180.0f);
      shape.cos = std::cos(radians);
      shape.sin = std::sin(radians);
    }
    shape.centre = position + Vec2{shape.cos * offset.x - shape.sin * offset.y,
                                   shape.sin * offset.x + shape.cos * offset.y};
    return shape;
  }
  Bounds BoxBounds() const;
};

}  // namespace holdline
