/*
 * Flies projectiles at enemies in a scene stepped frame by frame, then checks who is hurt, what
 * stays behind and when objects disappear. A flight test builds a template, places enemies,
 * launches an instance and runs frames until its id no longer resolves. Arrival destroys the
 * projectile, so its id is saved beforehand and results are read from the enemies' hit points and
 * the impact count.
 */
#include "towers/TowerFixture.h"

namespace holdline::test {
namespace {

class BulletTest : public TowerTest {
 protected:
  // Sets target and damage on the new instance before any frame runs, since a projectile with no
  // target is gone at its first tick. A null `target` leaves the reference unset on purpose.
  BulletController& Launch(ObjectId tmpl, Vec2 from, const EnemyController* target, int damage = 10) {
    GameObject& o = scene.Instantiate(tmpl, Vec3(from), Quat::Identity());
    BulletController& b = *o.Get<BulletController>();
    if (target) b.targetPosition = ObjectRef(target->object());
    b.damage = damage;
    return b;
  }
  int Impacts() {
    int n = 0;
    for (ObjectId id : scene.Objects())
      if (scene.Get(id)->name() == "impact") ++n;
    return n;
  }
};

// A rocket's splash hurts every enemy of its own kind around the arrival point, its target
// included or not, and nobody of the other kind.
TEST_F(BulletTest, RocketSplashHurtsOnlyItsKind) {
  struct Case {
    bool antiAir;
    bool targetAir;
  };
  // In the two mixed cases the rocket flies at an enemy it cannot hurt, so the target must keep
  // its 1000 points while neighbours of the rocket's kind lose theirs.
  for (const Case c : {Case{false, false}, Case{true, true}, Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(testing::Message() << "antiAir " << c.antiAir << ", target air " << c.targetAir);
    BulletSpec setup;
    setup.rocket = true;
    setup.antiAir = c.antiAir;
    const ObjectId tmpl = BulletTemplate(setup);
    EnemyController& target = Enemy({3.0f, 0.0f}, c.targetAir);
    // About 0.71 from the target, and the flyer below is 0.5 away; `groundFar`, at 3.0, must stay
    // outside the splash.
    EnemyController& groundNear = Enemy({3.5f, 0.5f});
    EnemyController& airNear = Enemy({3.0f, -0.5f}, true);
    EnemyController& groundFar = Enemy({6.0f, 0.0f});
    BulletController& rocket = Launch(tmpl, {0.0f, 0.0f}, &target);
    // Both ids are taken before the flight, as `rocket` dangles once the object is destroyed.
    const ObjectId rocketId = rocket.id();
    const ObjectId trail = rocket.object().children().front();
    ASSERT_TRUE(RunUntil([&] { return scene.Get(rocketId) == nullptr; }));

    const int hurt = 1000 - 10;
    EXPECT_EQ(target.currentHp, target.air == c.antiAir ? hurt : 1000);
    EXPECT_EQ(groundNear.currentHp, c.antiAir ? 1000 : hurt);
    EXPECT_EQ(airNear.currentHp, c.antiAir ? hurt : 1000);
    EXPECT_EQ(groundFar.currentHp, 1000);
    // The trail is left behind, stopped, at the scene root.
    ASSERT_NE(scene.Get(trail), nullptr);
    EXPECT_FALSE(scene.Get(trail)->parent());
    EXPECT_FALSE(scene.Get(trail)->particles->playing);
    // The cases share one scene, so leftovers would stand in the next rocket's splash; the extra
    // frame lets the removals take effect.
    for (EnemyController* e : {&target, &groundNear, &airNear, &groundFar}) scene.Destroy(e->id());
    scene.Destroy(trail);
    Frames(1);
  }
}

TEST_F(BulletTest, RocketGainsSpeedAndTurnsOntoItsLine) {
  BulletSpec setup;
  setup.rocket = true;
  setup.speed = 2.0f;
  EnemyController& target = Enemy({0.0f, 4.0f});
  GameObject& o = scene.Instantiate(BulletTemplate(setup), {0.0f, 0.0f, 0.0f}, Quat::Identity());
  BulletController& rocket = *o.Get<BulletController>();
  rocket.targetPosition = ObjectRef(target.object());
  // Half the flight time (1 s of 2) covers a quarter of the line.
  Seconds(1.0f);
  // 4 units at speed 2 take 2 s; progress is squared, so (1/2)² × 4 = 1, where steady speed would
  // give 2.
  EXPECT_NEAR(o.Position().y, 1.0f, 0.15f);
  EXPECT_GT(o.Rotation().EulerZ(), 30.0f);
  EXPECT_LT(o.Rotation().EulerZ(), 90.0f);
  const ObjectId id = o.id();
  ASSERT_TRUE(RunUntil([&] { return scene.Get(id) == nullptr; }, 80));
}

TEST_F(BulletTest, StraightShotHitsOnlyItsTargetAndFreezes) {
  BulletSpec setup;
  setup.frost = true;
  const ObjectId tmpl = BulletTemplate(setup);
  EnemyController& target = Enemy({2.0f, 0.0f});
  // Only 0.2 behind the target, so splash damage would show here.
  EnemyController& beside = Enemy({2.2f, 0.0f});
  const ObjectId shot = Launch(tmpl, {0.0f, 0.0f}, &target, 25).id();
  ASSERT_TRUE(RunUntil([&] { return scene.Get(shot) == nullptr; }));
  EXPECT_EQ(target.currentHp, 975);
  EXPECT_TRUE(target.Frozen());
  EXPECT_EQ(beside.currentHp, 1000);
  EXPECT_EQ(Impacts(), 1);
}

TEST_F(BulletTest, ShotWhoseTargetVanishedFliesOnAndHitsNothing) {
  const ObjectId tmpl = BulletTemplate();
  EnemyController& target = Enemy({3.0f, 0.0f});
  EnemyController& standIn = Enemy({3.0f, 0.0f});  // right where the target was
  BulletController& shot = Launch(tmpl, {0.0f, 0.0f}, &target);
  const ObjectId id = shot.id();
  // These frames let the shot see its target first; otherwise it would end like the blind one
  // below.
  Frames(6);
  scene.Destroy(target.id());
  ASSERT_TRUE(RunUntil([&] { return scene.Get(id) == nullptr; }));
  EXPECT_EQ(standIn.currentHp, 1000);
  EXPECT_EQ(Impacts(), 1);  // it still arrived

  // One that never saw a target goes at its first tick, without an effect.
  const ObjectId blind = Launch(tmpl, {0.0f, 0.0f}, nullptr).id();
  Frames(2);
  EXPECT_EQ(scene.Get(blind), nullptr);
  EXPECT_EQ(Impacts(), 1);
}

TEST_F(BulletTest, ImpactEffectRemovesItselfAfterItsLifetime) {
  scene.Instantiate(impact, {}, Quat::Identity());
  Frames(1);
  EXPECT_EQ(Impacts(), 1);
  // With the first frame this makes about 0.47 s, and the next step about 0.57 s, so the lifetime
  // must end between them.
  Seconds(0.45f);
  EXPECT_EQ(Impacts(), 1);
  Seconds(0.1f);
  EXPECT_EQ(Impacts(), 0);
}

}  // namespace
}  // namespace holdline::test
