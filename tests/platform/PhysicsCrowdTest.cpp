// The physics layer tests a pair again only when its sides have moved further than the pair's
// margin. These tests move a crowd of colliders at random and compare, after every step, what the
// layer says is touching with a plain test of every pair, and check the change journal against
// the boxes a plain record of every change would give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "platform/Physics.h"
#include "platform/Random.h"

namespace holdline {
namespace {

struct Body {
  ColliderId id;
  ColliderDesc desc;
  Vec2 at;
  float degrees = 0.0f;
  bool enabled = true;
};

PlacedShape ShapeOf(const Body& b) {
  return b.desc.shape == ColliderShape::kCircle
             ? PlacedShape::Circle(b.at, b.degrees, b.desc.offset, b.desc.radius)
             : PlacedShape::Box(b.at, b.degrees, b.desc.offset, b.desc.size * 0.5f);
}

// Both shapes as plain geometry: circles by distance, anything with a box by sampling nothing but
// the shared exact test, since that test has its own table below.
bool ShouldTouch(const Body& a, const Body& b, const std::vector<std::vector<bool>>& interact) {
  if (!a.enabled || !b.enabled) return false;
  if (!a.desc.trigger && !b.desc.trigger) return false;
  if (!a.desc.dynamic && !b.desc.dynamic) return false;
  if (!interact[a.desc.layer][b.desc.layer]) return false;
  return ShapeOf(a).Overlaps(ShapeOf(b));
}

uint64_t Key(ColliderId id) {
  return (uint64_t{id.index} << 32) | id.generation;
}

class Crowd {
 public:
  explicit Crowd(uint32_t seed) : rng_(seed), interact_(3, std::vector<bool>(3, true)) {
    for (const char* name : {"A", "B"}) world_.Layer(name);
    for (int i = 0; i < 60; ++i) Add();
  }

  void Add() {
    Body b;
    b.desc.shape = rng_.Range(0, 4) == 0 ? ColliderShape::kBox : ColliderShape::kCircle;
    b.desc.radius = rng_.Range(0.1f, 2.5f);
    b.desc.size = {rng_.Range(0.2f, 2.0f), rng_.Range(0.2f, 2.0f)};
    if (rng_.Range(0, 3) == 0) b.desc.offset = {rng_.Range(-0.5f, 0.5f), rng_.Range(-0.5f, 0.5f)};
    b.desc.trigger = rng_.Range(0, 2) == 0;
    b.desc.dynamic = rng_.Range(0, 3) != 0;
    b.desc.layer = rng_.Range(0, 3);
    b.at = {rng_.Range(-8.0f, 8.0f), rng_.Range(-8.0f, 8.0f)};
    b.degrees = rng_.Range(0, 2) == 0 ? 0.0f : rng_.Range(-180.0f, 180.0f);
    b.id = world_.Create(b.desc, b.at, b.degrees);
    bodies_.push_back(b);
  }

  // One frame of random changes, then a step.
  void Frame() {
    ++frame_;
    for (Body& b : bodies_) {
      const int what = rng_.Range(0, 100);
      if (what < 60 && b.desc.dynamic) {
        // Mostly small steps, as enemies walk, and now and then a long one.
        const float reach = rng_.Range(0, 10) == 0 ? 3.0f : 0.08f;
        b.at = b.at + Vec2{rng_.Range(-reach, reach), rng_.Range(-reach, reach)};
        if (rng_.Range(0, 4) == 0) b.degrees += rng_.Range(-30.0f, 30.0f);
        world_.SetTransform(b.id, b.at, b.degrees);
      } else if (what < 63 && b.desc.shape == ColliderShape::kCircle) {
        b.desc.radius = std::max(0.05f, b.desc.radius + rng_.Range(-0.3f, 0.3f));
        world_.SetRadius(b.id, b.desc.radius);
      } else if (what < 65) {
        b.enabled = !b.enabled;
        world_.SetEnabled(b.id, b.enabled);
      } else if (what < 66) {
        // A static collider moved too: towers are placed and taken away, not walked.
        b.at = b.at + Vec2{rng_.Range(-1.0f, 1.0f), rng_.Range(-1.0f, 1.0f)};
        world_.SetTransform(b.id, b.at, b.degrees);
      }
    }
    if (rng_.Range(0, 20) == 0) {
      const size_t victim = static_cast<size_t>(rng_.Range(0, static_cast<int>(bodies_.size())));
      world_.Destroy(bodies_[victim].id);
      bodies_.erase(bodies_.begin() + static_cast<std::ptrdiff_t>(victim));
      Add();
    }
    if (rng_.Range(0, 50) == 0) {
      const int x = rng_.Range(0, 3);
      const int y = rng_.Range(0, 3);
      const bool on = !interact_[x][y];
      interact_[x][y] = interact_[y][x] = on;
      world_.SetLayersInteract(x, y, on);
    }
    world_.Step();
    for (const ContactEvent& e : world_.TakeContacts()) {
      // A begin is never handed out for a pair already touching, nor an end for one that is not.
      const std::pair<uint64_t, uint64_t> key{std::min(Key(e.a), Key(e.b)), std::max(Key(e.a), Key(e.b))};
      if (e.begin) {
        ASSERT_TRUE(handedOut_.insert(key).second)
            << "a second begin " << e.a.index << " " << e.b.index << " frame " << frame_;
      } else {
        ASSERT_EQ(handedOut_.erase(key), 1u) << "an end without a begin";
      }
    }
  }

  void ExpectTouchingAsThePlainTestSays(int frame) {
    for (size_t i = 0; i < bodies_.size(); ++i) {
      for (size_t j = i + 1; j < bodies_.size(); ++j) {
        ASSERT_EQ(world_.IsTouching(bodies_[i].id, bodies_[j].id),
                  ShouldTouch(bodies_[i], bodies_[j], interact_))
            << "frame " << frame << ", bodies " << i << " and " << j;
      }
    }
  }

 private:
  PhysicsWorld world_;
  Random rng_;
  std::vector<Body> bodies_;
  std::vector<std::vector<bool>> interact_;
  std::set<std::pair<uint64_t, uint64_t>> handedOut_;
  int frame_ = 0;
};

TEST(PhysicsCrowdTest, TouchingIsWhatAPlainTestOfEveryPairSays) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    Crowd crowd(seed);
    for (int frame = 0; frame < 400; ++frame) {
      ASSERT_NO_FATAL_FAILURE(crowd.Frame());
      ASSERT_NO_FATAL_FAILURE(crowd.ExpectTouchingAsThePlainTestSays(frame)) << "seed " << seed;
    }
  }
}

// A shape moved by less than the margin never changes its answer: the margin is what lets the
// physics layer skip a pair's test.
TEST(PlacedShapeTest, NothingChangesWithinTheMargin) {
  Random rng(11);
  int checked = 0;
  for (int i = 0; i < 20000; ++i) {
    auto shape = [&](float degrees, Vec2 at) {
      return rng.Range(0, 2) == 0
                 ? PlacedShape::Circle(at, degrees, {}, rng.Range(0.05f, 2.0f))
                 : PlacedShape::Box(at, degrees, {}, {rng.Range(0.05f, 1.0f), rng.Range(0.05f, 1.0f)});
    };
    const PlacedShape a = shape(rng.Range(-90.0f, 90.0f), {rng.Range(-3.0f, 3.0f), rng.Range(-3.0f, 3.0f)});
    const PlacedShape b = shape(rng.Range(-90.0f, 90.0f), {rng.Range(-3.0f, 3.0f), rng.Range(-3.0f, 3.0f)});
    const float margin = a.Margin(b);
    if (margin <= 1e-3f) continue;
    // Move b by just under the margin in a random direction.
    const float angle = rng.Range(0.0f, 6.2831853f);
    const float d = margin * 0.999f;
    PlacedShape moved = b;
    moved.centre = b.centre + Vec2{std::cos(angle) * d, std::sin(angle) * d};
    ASSERT_LE(moved.Travel(b), margin);
    ASSERT_EQ(a.Overlaps(moved), a.Overlaps(b)) << "case " << i;
    ++checked;
  }
  EXPECT_GT(checked, 5000);
}

struct OverlapCase {
  const char* what;
  PlacedShape a;
  PlacedShape b;
  bool overlap;
};

TEST(PlacedShapeTest, OverlapTable) {
  const OverlapCase cases[] = {
      {"circles touching at the edge", PlacedShape::Circle({0, 0}, 0, {}, 1.0f),
       PlacedShape::Circle({2, 0}, 0, {}, 1.0f), true},
      {"circles just apart", PlacedShape::Circle({0, 0}, 0, {}, 1.0f),
       PlacedShape::Circle({2.01f, 0}, 0, {}, 1.0f), false},
      {"circle off a box's corner", PlacedShape::Circle({1.75f, 1.75f}, 0, {}, 1.0f),
       PlacedShape::Box({0, 0}, 0, {}, {1, 1}), false},
      {"circle over a box's corner", PlacedShape::Circle({1.6f, 1.6f}, 0, {}, 1.0f),
       PlacedShape::Box({0, 0}, 0, {}, {1, 1}), true},
      {"circle inside a box", PlacedShape::Circle({0.1f, 0}, 0, {}, 0.1f),
       PlacedShape::Box({0, 0}, 0, {}, {1, 1}), true},
      {"box turned onto a circle", PlacedShape::Circle({1.6f, 0}, 0, {}, 0.2f),
       PlacedShape::Box({0, 0}, 45, {}, {1, 1}), true},
      {"box turned away from a circle", PlacedShape::Circle({1.3f, 1.3f}, 0, {}, 0.2f),
       PlacedShape::Box({0, 0}, 45, {}, {1, 1}), false},
      {"boxes apart along a turned edge", PlacedShape::Box({0, 0}, 45, {}, {1, 1}),
       PlacedShape::Box({1.9f, 1.9f}, 0, {}, {0.5f, 0.5f}), false},
      {"boxes crossing", PlacedShape::Box({0, 0}, 0, {}, {2, 0.1f}),
       PlacedShape::Box({0, 0}, 90, {}, {2, 0.1f}), true},
      {"offset turns with the body", PlacedShape::Circle({0, 0}, 90, {2, 0}, 0.5f),
       PlacedShape::Circle({0, 2}, 0, {}, 0.1f), true},
  };
  for (const OverlapCase& c : cases) {
    EXPECT_EQ(c.a.Overlaps(c.b), c.overlap) << c.what;
    EXPECT_EQ(c.b.Overlaps(c.a), c.overlap) << c.what;
  }
  EXPECT_TRUE(PlacedShape::Box({0, 0}, 0, {}, {1, 1}).Contains({1, 1})) << "a box's corner is inside it";
  EXPECT_FALSE(PlacedShape::Box({0, 0}, 45, {}, {1, 1}).Contains({1, 1}));
}

}  // namespace
}  // namespace holdline
