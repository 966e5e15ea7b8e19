// Enemy health: armour, the health bar, death and its rewards, freeze and bash, passengers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EnemyFixture.h"

namespace holdline::test {
namespace {

using EnemyHealthTest = EnemyTest;

// One hit on an enemy: `lost` is `dmg` minus the absorbed part `armor` x `dmg`, rounded to a whole
// number.
struct ArmorCase {
  float armor;
  int dmg;
  int lost;
};

TEST_F(EnemyHealthTest, ArmorAbsorbsItsShareRoundedHalfToEven) {
  // The first two rows pin the rounding down: rounding halves up would absorb 3 of 5 and lose 2,
  // and cutting the fraction off would absorb 1 of 3 and lose 2.
  const ArmorCase cases[] = {
      {0.5f, 5, 3},                  // 2.5 absorbed rounds to 2
      {0.5f, 3, 1},                  // 1.5 rounds to 2
      {0.5f, 4, 2}, {0.25f, 10, 8},  // 2.5 rounds to 2
      {0.0f, 7, 7}, {0.45f, 11, 6},  // 4.95 rounds to 5
  };
  // Raised on the template before any copy is made, so the largest loss, 8, leaves each enemy
  // alive to be read.
  Enemy(walker).hp = 100;
  for (const ArmorCase& c : cases) {
    Game().armor = c.armor;
    EnemyController& e = Spawn(walker, {0.0f, 13.0f});
    e.Health(c.dmg, false, false);
    EXPECT_EQ(e.currentHp, 100 - c.lost) << c.armor << " x " << c.dmg;
    e.DestroyObject(true);
  }
}

TEST_F(EnemyHealthTest, TheHealthBarShowsTheShareOfHealthLeft) {
  EnemyController& e = Spawn(walker, {0.0f, 13.0f});
  // Held as an ObjectRef because the last check asks whether the bar still exists after the kill.
  const ObjectRef bar = e.healthBar;
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->name(), "healthBar");
  EXPECT_FALSE(bar->parent());  // a scene root: it never turns with the enemy
  ASSERT_EQ(bar->children().size(), 2u);
  const GameObject& green = *e.GreenBar().Get();
  const GameObject* red = bar->FindChild("redBar");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(green.name(), "greenBar");
  EXPECT_EQ(red->sprite->sortingLayer, "Enemy");
  EXPECT_EQ(red->sprite->order, 4);
  EXPECT_EQ(green.sprite->order, 5);
  EXPECT_EQ(red->sprite->color, Color::Red());
  EXPECT_EQ(green.sprite->color, (Color{0.0f, 1.0f, 0.0f, 1.0f}));
  // 0.04 units a side at scale 15: 0.6 long, centred 0.33 above the enemy.
  EXPECT_FLOAT_EQ(red->LocalPosition().x, -0.3f);
  EXPECT_FLOAT_EQ(red->LocalPosition().y, 0.33f);
  EXPECT_FLOAT_EQ(red->LocalScale().x, 15.0f);

  e.Health(4, false, false);
  // 6 of 10 hp left: 15 x 0.6 = 9. The position stays at -0.3, so the bar shortens towards its
  // left end.
  EXPECT_FLOAT_EQ(green.LocalScale().x, 9.0f);
  EXPECT_FLOAT_EQ(green.LocalPosition().x, -0.3f);
  EXPECT_FLOAT_EQ(red->LocalScale().x, 15.0f);

  // The bar trails the enemy by one frame.
  Frames(30);
  // The enemy's place after frame 30 is where the bar must stand after frame 31, while the enemy
  // has already moved on.
  const Vec3 before = e.object().Position();
  Frames(1);
  EXPECT_EQ(bar->Position(), before);
  EXPECT_NE(e.object().Position(), before);

  // 4 + 6 uses up exactly the 10 hp, so reaching zero is enough to kill.
  e.Health(6, false, false);
  Frames(1);
  EXPECT_FALSE(bar);
}

TEST_F(EnemyHealthTest, AKillPaysScoreThenMoneyOnceAndAPassengerPaysNothing) {
  // Money is announced after the score has grown.
  struct Watcher : BehaviourOf<Watcher> {
    Ref<GameController> game;
    std::vector<int> scores;
    void Money() { scores.push_back(game->score); }
  };
  Watcher& watcher = scene.Create("watcher").Add<Watcher>();
  watcher.game = game;
  // The handler stores the score as it stands when the money event arrives, so its list shows both
  // the order and the number of payments.
  Game().SubscribeNewCurrentMoney(watcher, &Watcher::Money);

  Enemy(walker).reward = 7;
  EnemyController& e = Spawn(walker, {0.0f, 13.0f});
  Frames(10);
  const Vec3 at = e.object().Position();
  e.Health(10, false, false);
  // Removal waits for the end of the frame, so the dead enemy can still be hit; a second payment
  // would make the score 14.
  e.Health(10, false, false);  // a second projectile in the same frame
  EXPECT_EQ(Game().score, 7);
  EXPECT_EQ(Game().currentMoney, 7);
  EXPECT_EQ(watcher.scores, std::vector<int>{7});
  EXPECT_EQ(FloatingTexts(), std::vector<std::string>{"+7"});
  int explosions = 0;
  for (ObjectId id : scene.Objects())
    if (scene.Get(id)->name() == "explosion") {
      ++explosions;
      EXPECT_EQ(scene.Get(id)->Position(), at);
    }
  EXPECT_EQ(explosions, 1);

  // A reward above zero, so that unchanged totals come from the passenger flag and not from an
  // empty reward.
  Enemy(hatchling).reward = 5;
  Spawn(hatchling, {1.0f, 13.0f}).Health(10, false, false);
  EXPECT_EQ(Game().score, 7);
  EXPECT_EQ(Game().currentMoney, 7);
  EXPECT_EQ(FloatingTexts().size(), 1u);
}

TEST_F(EnemyHealthTest, AKillingHitStartsNoFreezeOrBash) {
  EnemyController& e = Spawn(walker, {0.0f, 13.0f});
  const GameObject& frost = *e.freezeEffect.Get();
  e.Health(3, false, false);
  // Taken after a harmless hit, with the bar at 7 of 10 hp, so an update by the killing hit would
  // show as a different scale.
  const float greenScale = e.GreenBar()->LocalScale().x;
  e.Health(50, true, true);
  EXPECT_FALSE(e.Frozen());
  EXPECT_FALSE(e.Bashed());
  EXPECT_FALSE(frost.ActiveSelf());
  EXPECT_FLOAT_EQ(e.GreenBar()->LocalScale().x, greenScale);  // the bar is not updated either
}

TEST_F(EnemyHealthTest, ASecondFreezingHitExtendsTheFreeze) {
  EnemyController& e = Spawn(walker, {0.0f, 13.0f});
  // The copy shows its own effect child, not the template's.
  const ObjectRef frost = e.freezeEffect;
  ASSERT_EQ(frost->parent(), e.id());
  e.Health(1, true, false);
  EXPECT_TRUE(e.Frozen());
  EXPECT_TRUE(frost->ActiveSelf());
  // A freeze lasts 2 s. The first would end at 2 s, but the hit at 1.5 s moves the end to 3.5 s,
  // between the checks at 3.4 s and 3.6 s.
  Frames(90);  // 1.5 s
  e.Health(1, true, false);
  Frames(114);  // 3.4 s: 0.1 s before the second freeze ends
  EXPECT_TRUE(e.Frozen());
  EXPECT_TRUE(frost->ActiveSelf());
  Frames(12);
  EXPECT_FALSE(e.Frozen());
  EXPECT_FALSE(frost->ActiveSelf());
  EXPECT_FALSE(e.Bashed());
  EXPECT_FALSE(e.bashEffect->ActiveSelf());
}

TEST_F(EnemyHealthTest, AKilledCarrierReleasesThreePassengersWithHalfItsFullHealth) {
  // An odd number, hit once before the kill: half of the full 7 cut down is 3, whereas half of the
  // 5 left would give 2.
  Enemy(carrier).hp = 7;
  EnemyController& c = Spawn(carrier, {0.0f, 13.0f});
  Frames(100);
  c.Health(2, false, false);
  Frames(1);
  // Read before the killing hit, with no frame between, so it is the exact place the passengers
  // are measured from.
  const Vec3 at = c.object().Position();
  c.Health(5, false, false);
  EXPECT_TRUE(scene.routines().Running(Game().spawnPassangersCor));
  std::vector<ObjectId> seen;
  for (int frame = 0; frame < 5; ++frame) {
    Frames(1);
    for (ObjectId id : scene.FindAllWithTag("Enemy")) {
      // Passengers may appear on different frames and walk on afterwards, so each one is checked
      // only on the frame it is first seen.
      if (std::find(seen.begin(), seen.end(), id) != seen.end()) continue;
      seen.push_back(id);
      const EnemyController& p = *scene.Get(id)->Get<EnemyController>();
      EXPECT_TRUE(p.passenger);
      EXPECT_EQ(p.hp, 3);
      EXPECT_EQ(p.currentHp, 3);
      // Made at the carrier's position plus its offset, which is also its path deviation; it is
      // shown there on its first frame.
      EXPECT_LE(std::max(std::fabs(p.deviationVector.x), std::fabs(p.deviationVector.y)), 0.32f);
      EXPECT_NEAR(p.object().Position().x, at.x + p.deviationVector.x, 1e-5f);
      EXPECT_NEAR(p.object().Position().y, at.y + p.deviationVector.y, 1e-5f);
      EXPECT_EQ(p.WayPoints().front(), (Vec2{0.0f, -4.0f} + p.deviationVector));
    }
  }
  EXPECT_EQ(seen.size(), 3u);
}

enum class Leave { kKilled, kArrives, kReset, kBlockedAtStart, kBlockedOnTheWay };

// One way for a carrier to leave. `start` decides how much route is left: from (0, -3) the only
// segment is already the last one.
struct ReleaseCase {
  const char* name;
  Vec2 start;
  Leave leave;
  bool releases;
};

// A release is recognised by the controller's routine handle changing, so the cases need not count
// passengers.
TEST_F(EnemyHealthTest, OnlyACarrierThatLeavesBeforeItsLastSegmentWithoutAResetReleases) {
  const ReleaseCase cases[] = {
      {"killed on its way", {0.0f, 13.0f}, Leave::kKilled, true},
      {"killed on its last segment", {0.0f, -3.0f}, Leave::kKilled, false},
      {"arriving at the target", {0.0f, -3.0f}, Leave::kArrives, false},
      {"cleared by a reset", {0.0f, 13.0f}, Leave::kReset, false},
      {"blocked at its first activation", {0.0f, 13.0f}, Leave::kBlockedAtStart, false},
      {"blocked after a tower change", {0.0f, -1.0f}, Leave::kBlockedOnTheWay, true},
  };
  for (const ReleaseCase& c : cases) {
    std::vector<ObjectId> towers;
    // The wall must stand before the spawn, because the first activation inside Spawn already
    // searches the route.
    if (c.leave == Leave::kBlockedAtStart)
      for (int x = -4; x <= 4; ++x) towers.push_back(Tower({static_cast<float>(x), 0.0f}));
    EnemyController& e = Spawn(carrier, c.start);
    const ObjectRef o = e.object();
    const RoutineHandle before = Game().spawnPassangersCor;
    // Ten frames cover a sixth of a unit, so no carrier has reached a way point when the switch
    // acts.
    Frames(10);
    switch (c.leave) {
      case Leave::kKilled:
        e.Health(100, false, false);
        break;
      case Leave::kArrives:
        RunUntil([&] { return Gone(o); });
        break;
      case Leave::kReset:
        e.DestroyObject(true);
        break;
      case Leave::kBlockedAtStart:
        break;
      case Leave::kBlockedOnTheWay:
        // These cells close off the target at (0, -4). The carrier finishes its segment to (0,
        // -2), searches there and finds no route, with its last segment still ahead.
        for (Vec2 cell : {Vec2{-1.0f, -4.0f}, Vec2{1.0f, -4.0f}, Vec2{0.0f, -3.0f}})
          towers.push_back(Tower(cell));
        e.ChangePath(false);
        RunUntil([&] { return Gone(o); });
        break;
    }
    EXPECT_TRUE(Gone(o)) << c.name;
    EXPECT_EQ(Game().spawnPassangersCor != before, c.releases) << c.name;
    // Gives a started release time to make its passengers, so they can be cleared here and not
    // turn up in the next case.
    Frames(5);
    for (EnemyController* p : Enemies()) p->DestroyObject(true);
    for (ObjectId id : towers) scene.Destroy(id);
    // Destroyed objects go at the end of a frame; without this one the old towers could still
    // block the next case's route.
    Frames(1);
  }
}

}  // namespace
}  // namespace holdline::test
