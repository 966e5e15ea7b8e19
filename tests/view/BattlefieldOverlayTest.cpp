// What the view marks on the battlefield for a player to read: here, a booster's reach.
#include "view/BattlefieldOverlay.h"

#include <gtest/gtest.h>

#include <string>

#include "scene/GameArt.h"
#include "session/PlayFixture.h"
#include "towers/TowerController.h"

namespace holdline::test {
namespace {

class BattlefieldOverlayTest : public PlayTest {
 protected:
  // Returns null unless the tap added exactly one tower and it stands within 0.01 of `at`, so a
  // refused purchase or placement fails the caller's assertion. `at` must therefore be where the
  // tower ends up.
  const TowerController* Build(const std::string& kind, Vec2 at) {
    const size_t before = scene().FindAllWithTag("Tower").size();
    Press("Shop:" + kind);
    TapWorld(at);
    const std::vector<ObjectId> towers = scene().FindAllWithTag("Tower");
    if (towers.size() != before + 1) return nullptr;
    for (ObjectId id : towers)
      if (Distance(scene().Get(id)->Position().xy(), at) < 0.01f)
        return scene().Get(id)->Get<TowerController>();
    return nullptr;
  }
  // The dashes of the overlay lying `radius` from `centre`.
  static int DashesAt(const Overlay& o, Vec2 centre, float radius) {
    int n = 0;
    // Distance alone decides, not angle: for a radius of 3, a bar 2.995 away counts and one 3.02
    // away does not.
    for (const OverlayPicture& p : o.pictures)
      if (p.picture == art::kBar && std::abs(Distance(p.at, centre) - radius) < 0.01f) ++n;
    return n;
  }
};

TEST_F(BattlefieldOverlayTest, ABoostersReachIsADashedRingAtItsRange) {
  Press("NewGame");
  Advance(1.5);
  const TowerController* booster = Build("Booster", {0.0f, 6.0f});
  ASSERT_TRUE(booster);
  // A second tower of another kind; a ring around it would add bars off the booster's circle.
  ASSERT_TRUE(Build("Gun", {2.0f, 6.0f}));
  BattlefieldOverlay overlay(scene());
  const Vec2 at = booster->object().Position().xy();
  const float range = booster->currentRange;
  ASSERT_GT(range, 0.0f);
  const Overlay o = overlay.Make();
  const int dashes = DashesAt(o, at, range);
  EXPECT_GE(dashes, 8);
  int all = 0;
  // Counts bars anywhere. With 24 on the booster's ring and 24 around the Gun, this gives 48
  // against 24 and the test fails.
  for (const OverlayPicture& p : o.pictures) all += p.picture == art::kBar ? 1 : 0;
  EXPECT_EQ(all, dashes) << "only a booster shows a reach of its own";
}

}  // namespace
}  // namespace holdline::test
