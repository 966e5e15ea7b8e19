/*
 * Drives a PhysicsWorld through small hand-placed scenes and checks its contact events, shape
 * queries, change counts and handles. Colliders are mostly made by the fixture's helpers, then
 * moved, resized, switched or destroyed through the world. Contacts pass through two stages: a
 * step finds overlaps and queues begins and ends, and taking the events hands them out and updates
 * what counts as touching. Queries and change counts need neither stage and reflect a change at
 * once.
 */
#include "platform/Physics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace holdline {
namespace {

// GoogleTest builds a new fixture for each test, so layers, slots, pending events and change
// counts never carry over from one test to the next.
class PhysicsTest : public ::testing::Test {
 protected:
  // Leaves desc.shape unset, so it relies on a circle being the default shape of ColliderDesc.
  ColliderId Circle(Vec2 at, float radius, bool trigger, bool dynamic, int layer = 0) {
    ColliderDesc desc;
    desc.radius = radius;
    desc.trigger = trigger;
    desc.dynamic = dynamic;
    desc.layer = layer;
    return world.Create(desc, at, 0.0f);
  }
  // The size is the full width and height, so {2, 2} at the origin reaches from -1 to 1 on each
  // axis. Trigger and dynamic keep their defaults.
  ColliderId Box(Vec2 at, Vec2 size, int layer = 0, float degrees = 0.0f) {
    ColliderDesc desc;
    desc.shape = ColliderShape::kBox;
    desc.size = size;
    desc.layer = layer;
    return world.Create(desc, at, degrees);
  }
  // Runs both contact stages at once. Tests that look at the state between them, or at events
  // queued without a step, call the world directly.
  std::vector<ContactEvent> StepAndTake() {
    world.Step();
    std::vector<ContactEvent> events = world.TakeContacts();
    // A copy goes back, as the scene hands its lists back, so every test also records into
    // room that once held other events.
    world.GiveBack(events);
    return events;
  }
  // True when the event is between x and y, in either order.
  static bool Between(const ContactEvent& e, ColliderId x, ColliderId y) {
    // Which collider comes as a and which as b is left open, so no test depends on that order. The
    // ids are compared whole, so a reused slot with a new generation does not match.
    return (e.a == x && e.b == y) || (e.a == y && e.b == x);
  }

  PhysicsWorld world;
};

TEST_F(PhysicsTest, TeleportedBodyThroughTriggerGivesOneBeginAndOneEnd) {
  const ColliderId trigger = Circle({0, 0}, 1.0f, true, false);
  const ColliderId enemy = Circle({10, 0}, 0.25f, false, true);
  EXPECT_TRUE(StepAndTake().empty());

  // One jump from 10 to 0.5. The centres are then 0.5 apart, less than the radii's sum of 1.25, so
  // the next step must find the overlap.
  world.SetTransform(enemy, {0.5f, 0}, 0.0f);
  std::vector<ContactEvent> events = StepAndTake();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].begin);
  EXPECT_TRUE(Between(events[0], trigger, enemy));
  EXPECT_TRUE(world.IsTouching(trigger, enemy));
  EXPECT_TRUE(world.IsTouching(enemy, trigger));
  // A begin is reported once. Further steps with the overlap unchanged must stay silent.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(StepAndTake().empty());

  world.SetTransform(enemy, {10, 0}, 0.0f);
  events = StepAndTake();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].begin);
  EXPECT_TRUE(Between(events[0], trigger, enemy));
  EXPECT_FALSE(world.IsTouching(trigger, enemy));
  EXPECT_TRUE(StepAndTake().empty());
}

TEST_F(PhysicsTest, TouchingFollowsEventsHandedOutNotTheStep) {
  const ColliderId trigger = Circle({0, 0}, 1.0f, true, false);
  const ColliderId enemy = Circle({0.5f, 0}, 0.25f, false, true);
  world.Step();
  // The step has found the overlap, but the begin is still queued, so game code that has not yet
  // seen the event is not told of the contact either.
  EXPECT_FALSE(world.IsTouching(trigger, enemy));
  ASSERT_EQ(world.TakeContacts().size(), 1u);
  EXPECT_TRUE(world.IsTouching(trigger, enemy));
  EXPECT_TRUE(world.TakeContacts().empty());
}

TEST_F(PhysicsTest, DestroyingABodyInsideATriggerEndsItsContact) {
  const ColliderId trigger = Circle({0, 0}, 1.0f, true, false);
  const ColliderId enemy = Circle({0.5f, 0}, 0.25f, false, true);
  // The begin is taken here so that only the end can be pending after the destroy.
  ASSERT_EQ(StepAndTake().size(), 1u);

  world.Destroy(enemy);
  // A new collider reusing the slot must not be confused with the stale side of the event.
  const ColliderId reused = Circle({20, 0}, 0.25f, false, true);
  // The test means something only if the slot is really reused; the two ids then differ in
  // generation alone.
  ASSERT_EQ(reused.index, enemy.index);
  // Touching stops at once for a destroyed collider, even while its end event still waits to be
  // taken.
  EXPECT_FALSE(world.IsTouching(trigger, enemy));

  const std::vector<ContactEvent> events = world.TakeContacts();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].begin);
  // The end carries the destroyed collider's old id, so a listener can match it with the begin it
  // received earlier.
  EXPECT_TRUE(Between(events[0], trigger, enemy));
  EXPECT_FALSE(world.IsTouching(trigger, enemy));
  EXPECT_FALSE(world.IsTouching(trigger, reused));
  EXPECT_TRUE(StepAndTake().empty());
}

TEST_F(PhysicsTest, BeginAndEndBothPendingWhenDestroyedBeforeTaking) {
  const ColliderId trigger = Circle({0, 0}, 1.0f, true, false);
  const ColliderId enemy = Circle({0.5f, 0}, 0.25f, false, true);
  world.Step();
  // Destroyed while the begin is still queued. The two events do not cancel out: both come, begin
  // first, so listeners see a matched pair.
  world.Destroy(enemy);
  const std::vector<ContactEvent> events = world.TakeContacts();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].begin);
  EXPECT_FALSE(events[1].begin);
  EXPECT_TRUE(Between(events[0], trigger, enemy));
  EXPECT_TRUE(Between(events[1], trigger, enemy));
  EXPECT_FALSE(world.IsTouching(trigger, enemy));
}

TEST_F(PhysicsTest, DisablingEndsContactsAndEnablingFindsThemAgain) {
  const ColliderId trigger = Circle({0, 0}, 1.0f, true, false);
  const ColliderId enemy = Circle({0.5f, 0}, 0.25f, false, true);
  ASSERT_EQ(StepAndTake().size(), 1u);

  world.SetEnabled(enemy, false);
  // Taken without a step: disabling queues the end by itself.
  std::vector<ContactEvent> events = world.TakeContacts();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].begin);
  EXPECT_FALSE(world.IsTouching(trigger, enemy));
  EXPECT_TRUE(StepAndTake().empty());

  world.SetEnabled(enemy, true);
  // Nothing has moved since the contact ended, yet this step must test the pair afresh and report
  // a new begin.
  events = StepAndTake();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].begin);
  EXPECT_TRUE(world.IsTouching(trigger, enemy));
}

TEST_F(PhysicsTest, SolidCollidersNeverMakeContactsNorPush) {
  // Dynamic against dynamic and dynamic against static, all overlapping.
  const ColliderId a = Circle({0, 0}, 1.0f, false, true);
  const ColliderId b = Circle({0.2f, 0}, 1.0f, false, true);
  const ColliderId wall = Box({0, 0}, {2, 2});
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(StepAndTake().empty());
  EXPECT_FALSE(world.IsTouching(a, b));
  EXPECT_FALSE(world.IsTouching(a, wall));
  // Nobody moved: each still covers only the points around its own centre.
  EXPECT_TRUE(world.OverlapPoint(a, {-0.95f, 0}));
  // Circle a covers x from -1 to 1 and b from -0.8 to 1.2, so each of the four points lies 0.05
  // inside or outside an edge.
  EXPECT_FALSE(world.OverlapPoint(a, {1.05f, 0}));
  EXPECT_TRUE(world.OverlapPoint(b, {1.15f, 0}));
  EXPECT_FALSE(world.OverlapPoint(b, {-0.85f, 0}));
}

TEST_F(PhysicsTest, LayersThatDoNotInteractMakeNoContacts) {
  const int enemyLayer = world.Layer("Enemy");
  const int rangeLayer = world.Layer("Range");
  // Switched off as (range, enemy) and on again below as (enemy, range): the setting holds for the
  // pair in both orders.
  world.SetLayersInteract(rangeLayer, enemyLayer, false);
  const ColliderId trigger = Circle({0, 0}, 1.0f, true, false, rangeLayer);
  const ColliderId enemy = Circle({0.5f, 0}, 0.25f, false, true, enemyLayer);
  // On a layer that still interacts, to show that the trigger works and only the enemy's layer is
  // shut out.
  const ColliderId other = Circle({-0.5f, 0}, 0.25f, false, true, 0);
  std::vector<ContactEvent> events = StepAndTake();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(Between(events[0], trigger, other));

  world.SetLayersInteract(enemyLayer, rangeLayer, true);
  // No collider moved, so the step has to notice the layer change itself and may not skip the pair
  // as unmoved.
  events = StepAndTake();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].begin);
  EXPECT_TRUE(Between(events[0], trigger, enemy));

  // Switching off a pair that touches ends the contact at the next step.
  world.SetLayersInteract(enemyLayer, rangeLayer, false);
  events = StepAndTake();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].begin);
  EXPECT_TRUE(Between(events[0], trigger, enemy));
}

TEST_F(PhysicsTest, RadiusChangeKeepsContactsUntilTheStepDecides) {
  const ColliderId trigger = Circle({0, 0}, 1.0f, true, false);
  const ColliderId near = Circle({0.8f, 0}, 0.1f, false, true);
  const ColliderId far = Circle({2.5f, 0}, 0.1f, false, true);
  // At radius 1 the trigger reaches centres up to 1.1 away, so it touches near at 0.8 but not far
  // at 2.5.
  ASSERT_EQ(StepAndTake().size(), 1u);

  // Growing keeps the near contact (no end and begin again) and finds the far one.
  world.SetRadius(trigger, 3.0f);
  // The new radius can be read at once; only the contacts wait for the step.
  EXPECT_EQ(world.Radius(trigger), 3.0f);
  std::vector<ContactEvent> events = StepAndTake();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].begin);
  EXPECT_TRUE(Between(events[0], trigger, far));
  EXPECT_TRUE(world.IsTouching(trigger, near));

  // A shrink that still covers the near one keeps it and ends only the far one.
  world.SetRadius(trigger, 1.0f);
  events = StepAndTake();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].begin);
  EXPECT_TRUE(Between(events[0], trigger, far));
  EXPECT_TRUE(world.IsTouching(trigger, near));

  // The upgrade shrink to 0.1 separates everything; restoring finds both again.
  world.SetRadius(trigger, 0.1f);
  events = StepAndTake();
  // One end, not two: far had already ended at the previous shrink. Near is 0.8 away, beyond the
  // radii's sum of 0.2.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_FALSE(events[0].begin);
  EXPECT_FALSE(world.IsTouching(trigger, near));
  world.SetRadius(trigger, 3.0f);
  events = StepAndTake();
  // A reach of 3.1 covers both 0.8 and 2.5. The order of the two begins is not checked.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].begin && events[1].begin);
}

TEST_F(PhysicsTest, QueriesSeeThisFramesCollidersInCreationOrder) {
  const int tower = world.Layer("Tower");
  const int enemy = world.Layer("Enemy");
  const ColliderId gone = Box({0, 0}, {1, 1}, tower);
  const ColliderId first = Box({0, 0}, {2, 2}, tower);
  world.Destroy(gone);
  // Reuses the lower slot, yet was created later: it must come after `first`.
  const ColliderId second = Circle({0.2f, 0}, 0.5f, true, false, tower);
  // Guards the setup: without a lower slot for second, slot order and creation order would agree
  // and the checks below could not tell them apart.
  ASSERT_LT(second.index, first.index);
  const ColliderId enemyHere = Circle({0, 0}, 0.5f, false, true, enemy);
  const ColliderId disabled = Box({0, 0}, {1, 1}, tower);
  world.SetEnabled(disabled, false);

  const LayerMask towers = world.Mask({"Tower"});
  // No step has run in this test, so the queries answer from the colliders as they stand now. The
  // disabled box is left out.
  EXPECT_EQ(world.QueryPoint({0, 0}, towers), (std::vector<ColliderId>{first, second}));
  EXPECT_EQ(world.QueryCircle({0, 0}, 0.1f, towers), (std::vector<ColliderId>{first, second}));
  EXPECT_EQ(world.QueryPoint({0, 0}, world.Mask({"Tower", "Enemy"})),
            (std::vector<ColliderId>{first, second, enemyHere}));
  EXPECT_TRUE(world.QueryPoint({0, 0}, world.Mask({"Ground"})).empty());
  EXPECT_TRUE(world.AnyAtPoint({0, 0}, towers));
  EXPECT_FALSE(world.AnyAtPoint({0, 0}, world.Mask({"Ground"})));
  EXPECT_FALSE(world.OverlapPoint(disabled, {0, 0}));

  // Moved colliders answer at their new place, still without a step.
  world.SetTransform(first, {10, 10}, 0.0f);
  EXPECT_EQ(world.QueryPoint({0, 0}, towers), (std::vector<ColliderId>{second}));
  // The box now covers 9 to 11 on both axes, so this point lies just inside its corner.
  EXPECT_EQ(world.QueryPoint({10.9f, 10.9f}, towers), (std::vector<ColliderId>{first}));
  EXPECT_FALSE(world.AnyAtPoint({5, 5}, towers));
  world.SetEnabled(disabled, true);
  // Enabling does not count as creation: the box keeps the place it got when it was made.
  EXPECT_EQ(world.QueryPoint({0, 0}, towers), (std::vector<ColliderId>{second, disabled}));
}

TEST_F(PhysicsTest, CircleQueryIsExactNotBoundingBox) {
  const ColliderId box = Box({2, 2}, {1, 1});  // nearest corner at (1.5, 1.5), 2.1213 from the origin
  const ColliderId circle = Circle({3, 0}, 0.5f, false, false);  // 2.5 from the origin
  struct Case {
    float radius;
    std::vector<ColliderId> expected;
  };
  // A radius of 2.0 already reaches past 1.5 on each axis, so a bounding box test would report the
  // box, whose corner is really 2.1213 away. The last two radii lie on either side of the circle's
  // 2.5.
  const Case cases[] = {
      {2.0f, {}},
      {2.2f, {box}},
      {2.45f, {box}},
      {2.55f, {box, circle}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(world.QueryCircle({0, 0}, c.radius, ~LayerMask{0}), c.expected) << "radius " << c.radius;
  }
  EXPECT_TRUE(world.QueryCircle({0, 0}, -1.0f, ~LayerMask{0}).empty());
}

TEST_F(PhysicsTest, RotationAndOffsetPlaceTheShape) {
  // Turned by 90 degrees, the bar reaches 2 along y and only 0.25 along x.
  const ColliderId bar = Box({0, 0}, {4, 0.5f}, 0, 90.0f);
  EXPECT_TRUE(world.OverlapPoint(bar, {0, 1.5f}));
  EXPECT_FALSE(world.OverlapPoint(bar, {1.5f, 0}));

  ColliderDesc desc;
  desc.radius = 0.25f;
  desc.offset = {1, 0};
  const ColliderId turned = world.Create(desc, {5, 5}, 90.0f);
  // The offset (1, 0) turns with the body to (0, 1), which puts the circle's centre at (5, 6).
  EXPECT_TRUE(world.OverlapPoint(turned, {5, 6}));
  EXPECT_FALSE(world.OverlapPoint(turned, {6, 5}));
}

TEST_F(PhysicsTest, ChangeCountMovesOnlyForRealChangesOnTheLayerConcerned) {
  const int tower = world.Layer("Tower");
  const int enemy = world.Layer("Enemy");
  const LayerMask towers = LayerMask{1} << tower;
  const LayerMask enemies = LayerMask{1} << enemy;
  const ColliderId t = Circle({0, 0}, 0.5f, false, false, tower);
  const ColliderId e = Circle({5, 0}, 0.5f, false, true, enemy);
  const ColliderId dead = Circle({9, 9}, 0.5f, false, false, tower);
  // Destroyed before any count is read, so that the stale cases below have a dead handle and this
  // change is not counted in them.
  world.Destroy(dead);

  struct Case {
    const char* what;
    std::function<void()> change;
    int towerMoves;
    int enemyMoves;
  };
  // The cases run in order on the same colliders and build on each other: "same transform" repeats
  // what "rotate" set, and "disable again" needs "disable" before it. Moving a case can change the
  // counts expected of others.
  const std::vector<Case> cases = {
      {"create",
       [&] {
         Circle({1, 1}, 0.5f, false, false, tower);
       },
       1, 0},
      {"move",
       [&] {
         world.SetTransform(e, {6, 0}, 0.0f);
       },
       0, 1},
      {"rotate",
       [&] {
         world.SetTransform(e, {6, 0}, 45.0f);
       },
       0, 1},
      {"same transform",
       [&] {
         world.SetTransform(e, {6, 0}, 45.0f);
       },
       0, 0},
      {"resize", [&] { world.SetRadius(t, 0.75f); }, 1, 0},
      {"same radius", [&] { world.SetRadius(t, 0.75f); }, 0, 0},
      {"disable", [&] { world.SetEnabled(e, false); }, 0, 1},
      {"disable again", [&] { world.SetEnabled(e, false); }, 0, 0},
      {"enable", [&] { world.SetEnabled(e, true); }, 0, 1},
      {"stale destroy", [&] { world.Destroy(dead); }, 0, 0},
      {"stale move",
       [&] {
         world.SetTransform(dead, {3, 3}, 0.0f);
       },
       0, 0},
      {"step", [&] { StepAndTake(); }, 0, 0},
      {"destroy", [&] { world.Destroy(t); }, 1, 0},
  };
  for (const Case& c : cases) {
    // Only differences are compared, so the changes made during setup do not matter.
    const uint64_t towersBefore = world.ChangeCount(towers);
    const uint64_t enemiesBefore = world.ChangeCount(enemies);
    const uint64_t bothBefore = world.ChangeCount(towers | enemies);
    c.change();
    EXPECT_EQ(world.ChangeCount(towers) - towersBefore, uint64_t(c.towerMoves)) << c.what;
    EXPECT_EQ(world.ChangeCount(enemies) - enemiesBefore, uint64_t(c.enemyMoves)) << c.what;
    // A mask of several layers gives the sum of their changes.
    EXPECT_EQ(world.ChangeCount(towers | enemies) - bothBefore, uint64_t(c.towerMoves + c.enemyMoves))
        << c.what;
  }
}

TEST_F(PhysicsTest, StaleHandleAfterReuseAnswersNothing) {
  // A default id names no collider, and destroying it must do nothing.
  EXPECT_FALSE(world.Alive(ColliderId{}));
  world.Destroy(ColliderId{});

  ColliderDesc desc;
  desc.owner = 7;
  const ColliderId old = world.Create(desc, {0, 0}, 0.0f);
  EXPECT_TRUE(old);
  world.Destroy(old);
  desc.owner = 8;
  desc.radius = 1.0f;
  const ColliderId fresh = world.Create(desc, {0, 0}, 0.0f);
  // Both ids must share a slot, or the stale calls below could never reach the new collider by
  // mistake.
  ASSERT_EQ(fresh.index, old.index);
  EXPECT_NE(fresh, old);

  EXPECT_FALSE(world.Alive(old));
  EXPECT_FALSE(world.Enabled(old));
  // Reads through a stale handle give false or zero, not the values of the collider now in the
  // slot.
  EXPECT_EQ(world.Owner(old), 0u);
  EXPECT_EQ(world.Radius(old), 0.0f);
  EXPECT_FALSE(world.OverlapPoint(old, {0, 0}));
  // If any of these calls reached the slot's new collider, it would be dead, moved to (50, 50),
  // shrunk to 0.1 or disabled, and a check below would fail.
  world.Destroy(old);
  world.SetTransform(old, {50, 50}, 0.0f);
  world.SetRadius(old, 0.1f);
  world.SetEnabled(old, false);

  EXPECT_TRUE(world.Alive(fresh));
  EXPECT_TRUE(world.Enabled(fresh));
  EXPECT_EQ(world.Owner(fresh), 8u);
  EXPECT_EQ(world.Desc(fresh).owner, 8u);
  EXPECT_EQ(world.Radius(fresh), 1.0f);
  // Inside a radius of 1.0 at the origin, but outside one of 0.1.
  EXPECT_TRUE(world.OverlapPoint(fresh, {0.9f, 0}));
}

TEST_F(PhysicsTest, LayersAreNamedOnceAndMaskTheirBits) {
  // Layer 0 carries this name from the start, so Enemy and Tower take 1 and 2 and the loop below
  // goes on at 3.
  EXPECT_EQ(world.Layer("Default"), 0);
  const int enemy = world.Layer("Enemy");
  const int tower = world.Layer("Tower");
  EXPECT_EQ(world.Layer("Enemy"), enemy);
  EXPECT_NE(enemy, tower);
  EXPECT_EQ(world.LayerName(tower), "Tower");
  EXPECT_EQ(world.Mask({"Tower", "Enemy"}), (LayerMask{1} << enemy) | (LayerMask{1} << tower));
  for (int i = 3; i < 32; ++i) EXPECT_EQ(world.Layer("L" + std::to_string(i)), i);
  // Layer 31 uses the highest of the 32 bits, where a signed shift or a narrower mask would go
  // wrong.
  const ColliderId top = Circle({0, 0}, 1.0f, false, false, 31);
  EXPECT_EQ(world.QueryPoint({0, 0}, LayerMask{1} << 31), (std::vector<ColliderId>{top}));
}

TEST_F(PhysicsTest, ChangeJournalGivesTheBoxesChangedSinceTheWatchLastLooked) {
  const int towers = world.Layer("Tower");
  const int enemies = world.Layer("Enemy");
  const LayerMask mask = LayerMask{1} << towers;
  ChangeWatch watch;
  std::vector<Bounds> areas;
  const ColliderId tower = Box({2, 3}, {1, 1}, towers);
  // The first look returns false but sets the watch's starting point, so the box's creation is not
  // reported by the next look.
  EXPECT_FALSE(world.TakeChanges(watch, mask, areas)) << "a first look knows nothing yet";

  world.SetTransform(tower, {4, 3}, 0.0f);
  Circle({0, 0}, 0.5f, false, true, enemies);  // another layer: not in this watch's news
  ASSERT_TRUE(world.TakeChanges(watch, mask, areas));
  // One move gives two boxes, the old place and then the new one, since both areas may now look
  // different to a reader.
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_TRUE(areas[0].Contains({2, 3}) && !areas[0].Contains({4, 3})) << "where it stood";
  EXPECT_TRUE(areas[1].Contains({4, 3}) && !areas[1].Contains({2, 3})) << "where it stands";

  areas.clear();
  world.SetEnabled(tower, false);
  world.Destroy(tower);  // a switched-off collider leaves no area behind
  ASSERT_TRUE(world.TakeChanges(watch, mask, areas));
  EXPECT_EQ(areas.size(), 1u);

  // More changes than the world remembers: the watch must start over.
  const ColliderId busy = Box({0, 0}, {1, 1}, towers);
  for (int i = 1; i <= 100; ++i) world.SetTransform(busy, {0, static_cast<float>(i)}, 0.0f);
  areas.clear();
  // False means the news is incomplete and the caller must rebuild from scratch. The same call
  // brings the watch up to date, so the next look succeeds with nothing to report.
  EXPECT_FALSE(world.TakeChanges(watch, mask, areas));
  EXPECT_TRUE(world.TakeChanges(watch, mask, areas));
  EXPECT_TRUE(areas.empty());
}

}  // namespace
}  // namespace holdline
