/*
 * Checks searches by tag against a plain walk over the scene's objects. Results must hold the
 * shown objects in creation order, whatever the order in which they were tagged, and the single
 * search must return the first of them. Two tests fix small cases for retagging and for templates;
 * the last one applies random changes and compares both searches with the walk before and after
 * each frame's end.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "SceneFixture.h"
#include "platform/Random.h"

namespace holdline::test {
namespace {

// What a search by tag must return, worked out from the whole scene.
std::vector<ObjectId> ShownWithTag(const Scene& scene, std::string_view tag) {
  std::vector<ObjectId> found;
  // The order of Objects() becomes the expected order. Each id is dereferenced unchecked, so the
  // list may hold only ids that Get can resolve.
  for (ObjectId id : scene.Objects()) {
    const GameObject* o = scene.Get(id);
    if (o->tag() == tag && o->ActiveInHierarchy()) found.push_back(id);
  }
  return found;
}

void ExpectSearchesAgree(const Scene& scene, const std::string& when) {
  // No test here sets the tag "Nobody", so it covers the search that finds nothing.
  for (std::string_view tag : {"Enemy", "Tower", "", "Nobody"}) {
    const std::vector<ObjectId> expected = ShownWithTag(scene, tag);
    EXPECT_EQ(scene.FindAllWithTag(tag), expected) << when << ", tag \"" << tag << "\"";
    const GameObject* first = scene.FindWithTag(tag);
    // A null result and an empty expected list both map to the default id, so one comparison
    // covers found and not found.
    EXPECT_EQ(first ? first->id() : ObjectId{}, expected.empty() ? ObjectId{} : expected.front())
        << when << ", tag \"" << tag << "\"";
  }
}

TEST_F(SceneTest, ARetaggedObjectIsFoundInItsCreationPlace) {
  GameObject& a = scene.Create("a");
  GameObject& b = scene.Create("b");
  GameObject& c = scene.Create("c");
  // Tagged in reverse on purpose: c gets the tag before a, yet a must come first because it was
  // created first.
  c.SetTag("Enemy");
  a.SetTag("Enemy");
  EXPECT_EQ(scene.FindAllWithTag("Enemy"), (std::vector<ObjectId>{a.id(), c.id()}));
  EXPECT_EQ(scene.FindAllWithTag(""), (std::vector<ObjectId>{b.id()}));
  a.SetTag("Tower");
  b.SetTag("Enemy");
  // Leaving the tag and coming back must not move a behind b, which took the tag in between.
  a.SetTag("Enemy");
  EXPECT_EQ(scene.FindAllWithTag("Enemy"), (std::vector<ObjectId>{a.id(), b.id(), c.id()}));
  EXPECT_EQ(scene.FindWithTag("Enemy"), &a);
  EXPECT_TRUE(scene.FindAllWithTag("Tower").empty());
}

TEST_F(SceneTest, CopiesAreFoundUnderTheirTemplatesTagsButTemplatesAreNot) {
  GameObject& root = scene.CreateTemplate("enemy");
  root.SetTag("Enemy");
  GameObject& part = scene.CreateTemplate("bar", root.id());
  part.SetTag("Tower");
  EXPECT_EQ(scene.FindWithTag("Enemy"), nullptr);
  const ObjectId first = scene.Instantiate(root.id(), {}, {}).id();
  const ObjectId second = scene.Instantiate(root.id(), {}, {}).id();
  EXPECT_EQ(scene.FindAllWithTag("Enemy"), (std::vector<ObjectId>{first, second}));
  // Each copy of the root brings its own copy of the part, so two copies give two towers. The
  // first belongs to the first copy, as the parts follow creation order too.
  ASSERT_EQ(scene.FindAllWithTag("Tower").size(), 2u);
  EXPECT_EQ(scene.Get(scene.FindAllWithTag("Tower")[0])->parent(), first);
  // Retagging the template changes later copies only.
  root.SetTag("Other");
  scene.Instantiate(root.id(), {}, {});
  EXPECT_EQ(scene.FindAllWithTag("Enemy"), (std::vector<ObjectId>{first, second}));
  EXPECT_EQ(scene.FindAllWithTag("Other").size(), 1u);
}

// Random creations, copies, retags, hides and destructions over many frames: the searches must
// always match a walk over the whole scene.
TEST_F(SceneTest, SearchesByTagMatchAWalkOverTheScene) {
  const std::string tags[] = {"Enemy", "Tower", ""};
  GameObject& templ = scene.CreateTemplate("squad");
  templ.SetTag("Enemy");
  scene.CreateTemplate("member", templ.id()).SetTag("Tower");
  scene.CreateTemplate("plain", templ.id());
  // A fixed seed repeats the same operations on each run, so a failing frame can be reproduced.
  Random random(7);
  std::vector<ObjectId> made;
  const auto pick = [&]() -> GameObject* {
    if (made.empty()) return nullptr;
    // Ids stay in the list after their objects are destroyed, so Get may return null here and the
    // cases below test for it.
    return scene.Get(made[static_cast<size_t>(random.Range(0, static_cast<int>(made.size())))]);
  };
  for (int frame = 0; frame < 60; ++frame) {
    for (int step = 0; step < 12; ++step) {
      GameObject* some = pick();
      // The upper bound is excluded, so the draws are 0 to 5: create, copy, retag for two of the
      // six, hide or show, and destroy by default.
      switch (random.Range(0, 6)) {
        case 0: {
          GameObject* parent = random.Range(0, 2) == 0 ? some : nullptr;
          GameObject& o = scene.Create("o", parent ? parent->id() : ObjectId{});
          o.SetTag(tags[random.Range(0, 3)]);
          made.push_back(o.id());
          break;
        }
        case 1:
          made.push_back(scene.Instantiate(templ.id(), {}, {}).id());
          // The two parts join the list with their root, so later steps can retag, hide or destroy
          // them on their own.
          for (ObjectId c : scene.Get(made.back())->children()) made.push_back(c);
          break;
        case 2:
        case 3:
          if (some) some->SetTag(tags[random.Range(0, 3)]);
          break;
        case 4:
          if (some) some->SetActive(!some->ActiveSelf());
          break;
        default:
          if (some) scene.Destroy(some->id());
          break;
      }
    }
    // Compared once while this frame's destructions are still pending and again after RunFrame has
    // carried them out.
    ExpectSearchesAgree(scene, "frame " + std::to_string(frame) + " before its end");
    scene.RunFrame();
    ExpectSearchesAgree(scene, "after frame " + std::to_string(frame));
    // Stops at the first bad frame, since later frames would mostly repeat the same mismatch.
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace holdline::test
