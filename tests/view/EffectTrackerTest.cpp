// The battlefield's effects come from what changed between two looks at the scene, and leave the
// game as it was.
#include "view/EffectTracker.h"

#include <gtest/gtest.h>

#include <string>

#include "enemies/EnemyController.h"
#include "scene/GameArt.h"
#include "session/PlayFixture.h"

namespace holdline::test {
namespace {

class EffectTrackerTest : public PlayTest {
 protected:
  // One frame of the game, then one look, as the window does.
  Overlay Step() {
    // Exactly one frame between looks: after a long gap the tracker starts no effects, so
    // advancing further here would hide them.
    Frames(1);
    Overlay out;
    tracker.Update(scene(), out);
    return out;
  }
  // The result points into `o.pictures`, so it must not be used once that overlay is reassigned.
  static const OverlayPicture* Find(const Overlay& o, const char* picture) {
    for (const OverlayPicture& p : o.pictures)
      if (p.picture == picture) return &p;
    return nullptr;
  }

  // Carries state from look to look. Each test gets a new fixture, and so a tracker that has seen
  // nothing.
  EffectTracker tracker;
};

TEST_F(EffectTrackerTest, AKilledEnemyBurstsWhereItDiedAndTheBurstFades) {
  StartGame();
  ObjectId id;
  // Waits through `Step` so that the tracker sees the enemy alive; gives up after 600 frames.
  for (int i = 0; i < 600 && !id; ++i) {
    Step();
    if (auto enemies = scene().FindAllWithTag("Enemy"); !enemies.empty()) id = enemies.front();
  }
  ASSERT_TRUE(id);
  Step();
  EnemyController& e = *scene().Get(id)->Get<EnemyController>();
  // Copied while the enemy lives. Two more frames pass before the burst is checked, hence the 0.2
  // tolerance.
  const Vec2 at = e.object().Position().xy();
  EXPECT_EQ(Find(Step(), art::kBurst), nullptr) << "nothing bursts while it lives";
  e.Health(1000000, false, false);  // past any armour
  Overlay o = Step();
  const OverlayPicture* burst = Find(o, art::kBurst);
  ASSERT_NE(burst, nullptr);
  EXPECT_LT(Distance(burst->at, at), 0.2f);
  // Taken by value because the next `Step` overwrites `o`, which `burst` points into.
  const float alpha = burst->color.a;
  o = Step();
  ASSERT_NE(Find(o, art::kBurst), nullptr);
  EXPECT_LT(Find(o, art::kBurst)->color.a, alpha);
  for (int i = 0; i < 30; ++i) o = Step();
  EXPECT_EQ(Find(o, art::kBurst), nullptr) << "gone after its moment";
}

TEST_F(EffectTrackerTest, ALifeLostPulsesAtTheExitAndShakesTheWorldForAMoment) {
  StartGame();
  const int lives = game().currentLives;
  Overlay o;
  // Stops right after the frame that cost a life, so `o` is that frame's overlay. The limit is
  // 7200 frames.
  for (int i = 0; i < 60 * 120 && game().currentLives == lives; ++i) o = Step();
  ASSERT_LT(game().currentLives, lives) << "no enemy reached the exit";
  const OverlayPicture* pulse = Find(o, art::kWave);
  ASSERT_NE(pulse, nullptr);
  EXPECT_EQ(pulse->at, game().target->Position().xy());
  EXPECT_GT(pulse->color.r, 0.8f);
  EXPECT_FALSE(o.shake == Vec2{});
  // Not the enemy's death: no burst where it walked in.
  for (int i = 0; i < 30; ++i) o = Step();
  EXPECT_TRUE(o.shake == Vec2{}) << "the shake is short";
}

TEST_F(EffectTrackerTest, AFirstLookOrALookAfterALongGapStartsNoEffects) {
  StartGame();
  Advance(20.0);
  // Fails only if both lists are empty: the first look needs something present that it could
  // wrongly treat as new.
  ASSERT_FALSE(scene().FindAllWithTag("Bullet").empty() && scene().FindAllWithTag("Enemy").empty());
  Overlay o;
  tracker.Update(scene(), o);
  EXPECT_EQ(tracker.running(), 0u);
  // Moves the game on without `Step`, so the tracker's second look comes five seconds after its
  // first.
  Advance(5.0);
  tracker.Update(scene(), o);
  EXPECT_EQ(tracker.running(), 0u) << "what happened unseen is not replayed at once";
}

}  // namespace
}  // namespace holdline::test
