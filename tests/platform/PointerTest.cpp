// Pointer events go to the one topmost element: UI first, then world colliders with handlers.
#include <gtest/gtest.h>

#include "SceneFixture.h"

namespace holdline::test {
namespace {

using Journal = std::vector<std::string>;

// Puts the buttons' clicks into the same journal as the marker's recorder, so one comparison shows
// which element took a tap and in what order the calls came.
class PointerTest : public MarkerSceneTest {
 protected:
  void Tap(Vec2 world) { TapScreen(scene.WorldToScreen(world)); }
  // Press and release go into two successive frames at the same point, so every tap advances the
  // frame count by two.
  void TapScreen(Vec2 screen) {
    scene.RunFrame(FrameInput::Down(screen));
    scene.RunFrame(FrameInput::Up(screen));
  }
  GameObject& Button(const std::string& name, UiKind kind = UiKind::kButton) {
    GameObject& b = scene.Create(name);
    b.ui = UiElement{};
    b.ui->kind = kind;
    b.ui->rect.size = {200, 100};
    // The name is captured by copy, so the journal entry does not depend on the caller's string
    // living on.
    b.ui->onClick = [this, name] { journal.push_back(name + ":pressed"); };
    return b;
  }
};

TEST_F(PointerTest, ATapOnAWorldColliderIsDownUpAndClick) {
  Tap({1, 6});
  EXPECT_EQ(journal, (Journal{"marker:down", "marker:up", "marker:click"}));
  EXPECT_EQ(scene.HitTest(scene.WorldToScreen({3, 6})), ObjectId{});
}

TEST_F(PointerTest, AShownPanelCoversTheMapAndAHiddenOneDoesNot) {
  GameObject& panel = scene.Create("menu");
  panel.ui = UiElement{};
  panel.ui->rect.stretch = true;
  // The panel has no handler of its own, yet the marker under it must hear nothing, not even the
  // down.
  Tap({1, 6});
  EXPECT_TRUE(journal.empty());
  panel.SetActive(false);
  Tap({1, 6});
  EXPECT_EQ(Count(journal, "marker:click"), 1);
}

TEST_F(PointerTest, AClickNeedsTheReleaseOverTheElementThatTookThePress) {
  GameObject& b = Button("Start");
  const Vec2 centre = scene.RectOf(b.id()).Centre();
  scene.RunFrame(FrameInput::Down(centre));
  // The point (5, 5) lies outside the 200 by 100 button, so this release must not complete the
  // click.
  scene.RunFrame(FrameInput::Up(Vec2{5, 5}));
  EXPECT_TRUE(journal.empty());
  TapScreen(centre);
  EXPECT_EQ(journal, Journal{"Start:pressed"});
}

TEST_F(PointerTest, AnUnpressableButtonStillCoversWhatLiesBelow) {
  GameObject& b = Button("Upgrade");
  b.ui->pressable = false;
  // Offsets are taken from (270, 480) here, so the subtraction puts the button right over the
  // marker.
  b.ui->rect.offset = scene.WorldToScreen({1, 6}) - Vec2{270, 480};
  Tap({1, 6});
  EXPECT_TRUE(journal.empty());
}

TEST_F(PointerTest, ToggleGroupsKeepOneOnAndCodeNeverFlips) {
  GameObject& group = scene.Create("difficulty");
  group.ui = UiElement{};
  group.ui->kind = UiKind::kToggleGroup;
  std::vector<ObjectId> toggles;
  for (int i = 0; i < 3; ++i) {
    GameObject& t = Button("t" + std::to_string(i), UiKind::kToggle);
    t.ui->group = group.id();
    // Offsets of 0, 150 and 300 with a height of 100 leave gaps of 50, so each centre hits just
    // one toggle.
    t.ui->rect.offset = {0, 150.0f * static_cast<float>(i)};
    t.ui->onValueChanged = [this, i](bool on) {
      journal.push_back(std::to_string(i) + (on ? ":on" : ":off"));
    };
    toggles.push_back(t.id());
  }
  scene.Get(toggles[1])->ui->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(journal.empty());
  TapScreen(scene.RectOf(toggles[1]).Centre());  // the on toggle of a group stays on
  EXPECT_TRUE(journal.empty());
  TapScreen(scene.RectOf(toggles[2]).Centre());
  // The toggle that loses its place reports off before the tapped one reports on.
  EXPECT_EQ(journal, (Journal{"1:off", "2:on"}));
  EXPECT_FALSE(scene.Get(toggles[1])->ui->isOn);
}

TEST_F(PointerTest, TheInputObserverSeesEveryFrameFirstAndMayHideWhatItsTapWouldHit) {
  GameObject& b = Button("offer");
  const ObjectId offer = b.id();
  const Vec2 centre = scene.RectOf(offer).Centre();
  std::vector<std::pair<uint64_t, bool>> seen;  // frame number, pointer went down
  // The number of the next frame: the first tap takes first and first + 1, the idle frame first +
  // 2, the second tap first + 3 and first + 4.
  const uint64_t first = scene.time().FrameCount() + 1;
  scene.onInput = [&](uint64_t frame, const FrameInput& in) {
    seen.emplace_back(frame, in.pointerDown);
    // Before the frame's physics and ticks: nothing of this frame has run yet.
    EXPECT_EQ(scene.time().FrameCount(), frame);
    EXPECT_TRUE(journal.empty());
    // Only the second press meets both conditions, so the first tap still clicks the button.
    if (in.pointerDown && frame >= first + 3) scene.Get(offer)->SetActive(false);
  };
  TapScreen(centre);
  EXPECT_EQ(journal, (Journal{"offer:pressed"}));
  journal.clear();
  scene.RunFrame();
  TapScreen(centre);  // hidden by the observer before its own down is dispatched
  EXPECT_TRUE(journal.empty());
  EXPECT_EQ(
      seen,
      (std::vector<std::pair<uint64_t, bool>>{
          {first, true}, {first + 1, false}, {first + 2, false}, {first + 3, true}, {first + 4, false}}));
}

}  // namespace
}  // namespace holdline::test
