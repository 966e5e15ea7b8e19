// World transforms are kept between changes. Through random changes anywhere in a hierarchy,
// read at random moments, they must equal, bit for bit, the plain computation up the parents.
#include <gtest/gtest.h>

#include <vector>

#include "SceneFixture.h"
#include "platform/Random.h"

namespace holdline::test {
namespace {

struct Plain {
  Vec3 position;
  Quat rotation;
  Vec3 scale;
};

// The world transform computed from the local ones, with no kept values.
Plain PlainWorld(const Scene& scene, const GameObject& o) {
  const GameObject* p = scene.Get(o.parent());
  if (!p) return {o.LocalPosition(), o.LocalRotation(), o.LocalScale()};
  const Plain w = PlainWorld(scene, *p);
  const Vec3 l = o.LocalPosition();
  const Vec3 s = w.scale;
  const Vec3 ls = o.LocalScale();
  return {w.position + Rotate(w.rotation, Vec3(l.x * s.x, l.y * s.y, l.z * s.z)),
          w.rotation * o.LocalRotation(),
          {s.x * ls.x, s.y * ls.y, s.z * ls.z}};
}

TEST_F(SceneTest, KeptWorldTransformsEqualThePlainComputationThroughRandomChanges) {
  Random rng(0x7a4f'0b1eu);
  std::vector<ObjectId> objects;
  for (int i = 0; i < 40; ++i) {
    const ObjectId parent = i > 0 && rng.Range(0, 4) != 0 ? objects[rng.Range(0, i)] : ObjectId{};
    objects.push_back(scene.Create("o" + std::to_string(i), parent).id());
  }
  auto any = [&]() -> GameObject& {
    return *scene.Get(objects[rng.Range(0, static_cast<int>(objects.size()))]);
  };
  auto point = [&] { return Vec3{rng.Range(-5.0f, 5.0f), rng.Range(-5.0f, 5.0f), 0.0f}; };
  for (int step = 0; step < 5000; ++step) {
    GameObject& o = any();
    switch (rng.Range(0, 7)) {
      case 0:
        o.SetLocalPosition(point());
        break;
      case 1:
        o.SetLocalRotation(Quat::FromEulerZ(rng.Range(-180.0f, 180.0f)));
        break;
      case 2:
        o.SetLocalScale({rng.Range(0.5f, 2.0f), rng.Range(0.5f, 2.0f), 1.0f});
        break;
      case 3:
        o.SetPosition(point());
        break;
      case 4:
        o.SetRotation(Quat::FromEulerZ(rng.Range(-180.0f, 180.0f)));
        break;
      case 5: {
        // A new parent, never one of its own descendants.
        GameObject& p = any();
        bool below = false;
        for (const GameObject* a = &p; a; a = scene.Get(a->parent())) below = below || a == &o;
        if (!below) o.SetParent(p.id());
        break;
      }
      default:
        o.SetParent({});
        break;
    }
    // Reads now and then, so some kept values are stale and some fresh when the next change comes.
    for (int reads = rng.Range(0, 3); reads > 0; --reads) {
      const GameObject& r = any();
      const Plain plain = PlainWorld(scene, r);
      ASSERT_EQ(r.Position(), plain.position) << "step " << step;
      ASSERT_EQ(r.Rotation(), plain.rotation) << "step " << step;
      ASSERT_EQ(r.LossyScale(), plain.scale) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace holdline::test
