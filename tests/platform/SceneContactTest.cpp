// Trigger contacts and queries as behaviours see them through scene objects.
#include <gtest/gtest.h>

#include "SceneFixture.h"

namespace holdline::test {
namespace {

using Journal = std::vector<std::string>;

class ContactTest : public SceneTest {
 protected:
  ContactTest() {
    GameObject& t = scene.Create("range");
    t.SetTag("Range");
    t.SetCollider({ColliderShape::kCircle, 1.0f, {}, {}, true, false, scene.physics().Layer("Range")});
    AddRecorder(t, journal, "range");
    trigger = t.id();
  }
  GameObject& MakeEnemy(Vec2 at) {
    GameObject& e = scene.Create("enemy");
    e.SetTag("Enemy");
    e.SetPosition(at);
    e.SetCollider({ColliderShape::kCircle, 0.25f, {}, {}, false, true, scene.physics().Layer("Enemy")});
    AddRecorder(e, journal, "enemy");
    return e;
  }
  Journal journal;
  ObjectId trigger;
};

TEST_F(ContactTest, ATeleportedBodyBeginsAndEndsExactlyOnce) {
  GameObject& e = MakeEnemy({5, 0});
  Frames(3);
  e.SetPosition({0.5f, 0});
  Frames(3);
  e.SetPosition({5, 0});
  Frames(3);
  EXPECT_EQ(Count(journal, "range:begin:Enemy"), 1);
  EXPECT_EQ(Count(journal, "range:end:Enemy"), 1);
  EXPECT_EQ(Count(journal, "enemy:begin:Range"), 1);
}

TEST_F(ContactTest, ADestroyedBodysEndReachesTheTriggerBeforeTheNextTick) {
  GameObject& e = MakeEnemy({0.5f, 0});
  Frames(3);
  ASSERT_TRUE(scene.IsTouching(trigger, e.id()));
  journal.clear();
  scene.Destroy(e.id());
  scene.RunFrame();
  // The end comes right after the end-of-frame flush; the enemy itself got no callback but its
  // destruction, and the trigger sees the tag of the side that is gone.
  ASSERT_FALSE(journal.empty());
  EXPECT_EQ(journal.back(), "range:end:Enemy");
  EXPECT_EQ(Count(journal, "enemy:end:Range"), 0);
  EXPECT_EQ(Count(journal, "enemy:destroy"), 1);
}

TEST_F(ContactTest, ARadiusChangeKeepsContacts) {
  MakeEnemy({0.9f, 0});
  Frames(3);
  journal.clear();
  scene.Get(trigger)->SetColliderRadius(1.5f);
  Frames(3);
  scene.Get(trigger)->SetColliderRadius(1.5f);
  Frames(3);
  EXPECT_EQ(Count(journal, "range:end:Enemy"), 0);
  EXPECT_EQ(Count(journal, "range:begin:Enemy"), 0);
  scene.Get(trigger)->SetColliderRadius(0.2f);
  Frames(3);
  EXPECT_EQ(Count(journal, "range:end:Enemy"), 1);
}

TEST_F(ContactTest, QueriesSeeCollidersMadeOrMovedInTheSameFrame) {
  const LayerMask enemies = scene.Mask({"Enemy"});
  GameObject& e = MakeEnemy({3, 3});
  EXPECT_EQ(scene.OverlapPoint({3, 3}, enemies), std::vector<ObjectId>{e.id()});
  e.SetPosition({-3, 3});
  EXPECT_TRUE(scene.OverlapPoint({3, 3}, enemies).empty());
  GameObject& second = MakeEnemy({-3.1f, 3});
  EXPECT_EQ(scene.OverlapCircle({-3, 3}, 0.5f, enemies), (std::vector<ObjectId>{e.id(), second.id()}));
  scene.Destroy(e.id());  // pending: already out of the queries
  EXPECT_EQ(scene.OverlapCircle({-3, 3}, 0.5f, enemies), std::vector<ObjectId>{second.id()});
}

TEST_F(ContactTest, HidingAnObjectEndsItsContactsAfterTheFrame) {
  GameObject& e = MakeEnemy({0.5f, 0});
  Frames(3);
  journal.clear();
  e.SetActive(false);
  EXPECT_TRUE(journal.empty());
  scene.RunFrame();
  EXPECT_EQ(Count(journal, "range:end:Enemy"), 1);
  e.SetActive(true);
  Frames(3);
  EXPECT_EQ(Count(journal, "range:begin:Enemy"), 1);
}

// A move reaches the colliders below the moved object however deep they are, and whenever they
// came there: given to a child later, or carried in by a new parent.
TEST_F(SceneTest, CollidersBelowAMovedObjectMoveWithIt) {
  const LayerMask all = ~LayerMask{0};
  GameObject& root = scene.Create("root");
  GameObject& middle = scene.Create("middle", root.id());
  GameObject& leaf = scene.Create("leaf", middle.id());
  leaf.SetCollider({ColliderShape::kCircle, 0.25f, {}, {}, false, false, 0});
  GameObject& bare = scene.Create("bare", root.id());  // nothing with a collider below it yet
  GameObject& other = scene.Create("other");
  GameObject& carried = scene.Create("carried", other.id());
  carried.SetCollider({ColliderShape::kCircle, 0.25f, {}, {}, false, false, 0});
  other.SetPosition({-5, 0});
  other.SetParent(bare.id());

  root.SetPosition({10, 0});
  EXPECT_EQ(scene.OverlapPoint({10, 0}, all), (std::vector<ObjectId>{leaf.id()}));
  EXPECT_EQ(scene.OverlapPoint({5, 0}, all), (std::vector<ObjectId>{carried.id()}));
  root.SetRotation(Quat::FromEulerZ(180.0f));
  EXPECT_EQ(scene.OverlapPoint({15, 0}, all), (std::vector<ObjectId>{carried.id()}));
}

}  // namespace
}  // namespace holdline::test
