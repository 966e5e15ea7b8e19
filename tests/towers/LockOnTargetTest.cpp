#include <gmock/gmock.h>

#include <cmath>

#include "towers/TowerFixture.h"

namespace holdline::test {
namespace {

using ::testing::ElementsAre;

std::vector<ObjectId> Ids(const std::vector<ObjectRef>& refs) {
  std::vector<ObjectId> ids;
  for (const ObjectRef& r : refs) ids.push_back(r.id());
  return ids;
}

TEST_F(TowerTest, NewcomersAreOnlyAppendedAndTheOldestTakesOverWhateverTheDistance) {
  TowerController& tower = Place(TowerTemplate({}), {0.0f, 0.0f});
  LockOnTarget& lock = *tower.lockOnTarget.Get();
  EnemyController& first = Enemy({1.5f, 0.0f});
  Frames(2);
  ASSERT_TRUE(lock.targetDetected);
  EXPECT_EQ(lock.currentTarget.id(), first.id());

  EnemyController& second = Enemy({0.0f, 1.8f});
  Frames(2);
  EnemyController& third = Enemy({0.5f, 0.0f});  // the nearest of all
  Frames(2);
  EXPECT_EQ(lock.currentTarget.id(), first.id());
  EXPECT_THAT(Ids(lock.Enemies()), ElementsAre(first.id(), second.id(), third.id()));

  first.object().SetPosition({10.0f, 0.0f});
  Frames(3);
  EXPECT_EQ(lock.currentTarget.id(), second.id());
  EXPECT_THAT(Ids(lock.Enemies()), ElementsAre(second.id(), third.id()));

  // A target destroyed inside the range is lost like one that walked out.
  scene.Destroy(second.id());
  Frames(3);
  EXPECT_EQ(lock.currentTarget.id(), third.id());
  EXPECT_THAT(Ids(lock.Enemies()), ElementsAre(third.id()));
}

TEST_F(TowerTest, WithNoEnemyLeftTheGunReturnsExactlyToRest) {
  TowerSpec setup;
  setup.turnSpeed = 5.0f;
  TowerController& tower = Place(TowerTemplate(setup), {0.0f, 0.0f});
  LockOnTarget& lock = *tower.lockOnTarget.Get();
  GameObject& gun = *lock.gun.Get();
  EnemyController& enemy = Enemy({0.0f, 1.5f});
  ASSERT_TRUE(RunUntil([&] { return lock.targetLocked; }));
  EXPECT_NEAR(gun.Rotation().EulerZ(), 90.0f, 7.0f);

  enemy.object().SetPosition({10.0f, 0.0f});
  Frames(3);
  EXPECT_FALSE(lock.targetDetected);
  EXPECT_FALSE(lock.targetLocked);
  EXPECT_FALSE(lock.currentTarget);
  ASSERT_TRUE(RunUntil([&] { return gun.Rotation() == lock.DefoultRotation(); }));
  // The timer has cancelled itself: nothing turns the gun any more.
  gun.SetRotation(Quat::FromEulerZ(30.0f));
  Frames(10);
  EXPECT_EQ(gun.Rotation(), Quat::FromEulerZ(30.0f));
}

TEST_F(TowerTest, AnAirTurretIgnoresGroundEnemies) {
  TowerSpec setup;
  setup.anyEnemy = false;
  setup.enemyTag = "AirEnemy";
  TowerController& tower = Place(TowerTemplate(setup), {0.0f, 0.0f});
  LockOnTarget& lock = *tower.lockOnTarget.Get();
  Enemy({1.0f, 0.0f});
  Frames(3);
  EXPECT_FALSE(lock.targetDetected);
  EnemyController& flyer = Enemy({0.0f, 1.0f}, true);
  Frames(3);
  EXPECT_EQ(lock.currentTarget.id(), flyer.id());
  EXPECT_EQ(lock.Enemies().size(), 1u);
}

// The lock compares the smallest angle between aim and gun with the accuracy (7 degrees), so a
// gun facing away is never locked and one just across 0/360 degrees from its aim is.
TEST_F(TowerTest, LockTestUsesTheSmallestAngleBetweenAimAndGun) {
  struct Case {
    float gun;
    float aim;
    bool locked;
  };
  const Case cases[] = {{350.0f, 5.0f, false}, {180.0f, 0.0f, false}, {1.0f, 359.0f, true},
                        {5.0f, 350.0f, false}, {0.0f, 6.5f, true},    {0.0f, 7.5f, false}};
  TowerSpec setup;
  setup.turnSpeed = 0.0f;  // the gun stays where the case puts it
  const ObjectId tmpl = TowerTemplate(setup);
  float x = 0.0f;
  for (const Case& c : cases) {
    const Vec2 at{x, 0.0f};
    x += 10.0f;
    TowerController& tower = Place(tmpl, at);
    LockOnTarget& lock = *tower.lockOnTarget.Get();
    lock.gun->SetRotation(Quat::FromEulerZ(c.gun));
    const float radians = c.aim / 57.29578f;
    Enemy(at + Vec2{std::cos(radians), std::sin(radians)});
    Frames(3);
    ASSERT_TRUE(lock.targetDetected);
    EXPECT_EQ(lock.targetLocked, c.locked) << "gun " << c.gun << ", aim " << c.aim;
  }
}

}  // namespace
}  // namespace holdline::test
