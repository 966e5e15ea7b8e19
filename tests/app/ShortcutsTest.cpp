// The shortcut keys press only what the screen offers, through the same pointer path as a tap.
#include "app/Shortcuts.h"

#include <gmock/gmock.h>

#include "session/PlayFixture.h"
#include "towers/TowerController.h"

namespace holdline::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Checks which control names a key stands for, then what the keys do on a live screen. Tap only
// asks where a key would land and carries the reason when it is refused; Hit goes on to tap that
// point, and a refused key sends no input at all. The tests press through Hit and then read the
// menus, wave, time scale and selection to see what changed.
class ShortcutsTest : public PlayTest {
 protected:
  ControlTap Tap(Key key) { return ShortcutTap(scene(), key, session->level().shop); }
  // The key's tap, made; false when it was refused.
  bool Hit(Key key) {
    const ControlTap tap = Tap(key);
    if (tap) TapScreen(tap.screen);
    return static_cast<bool>(tap);
  }
};

TEST(ShortcutControlsTest, EachKeyStandsForItsControls) {
  const std::vector<std::string> shop{"Gun", "Frost Gun"};
  EXPECT_THAT(ShortcutControls(Key::kSpace, shop), ElementsAre("Pause", "Resume"));
  EXPECT_THAT(ShortcutControls(Key::kN, shop), ElementsAre("Next"));
  EXPECT_THAT(ShortcutControls(Key::k1, shop), ElementsAre("Shop:Gun"));
  EXPECT_THAT(ShortcutControls(Key::k2, shop), ElementsAre("Shop:Frost Gun"));
  // Digits count from 1 into the shop list: 2 gives its second entry, and 3 is past the end of a
  // list of two, so it stands for no control.
  EXPECT_THAT(ShortcutControls(Key::k3, shop), IsEmpty());
  EXPECT_THAT(ShortcutControls(Key::kU, shop), ElementsAre("Upgrade"));
  EXPECT_THAT(ShortcutControls(Key::kS, shop), ElementsAre("Sell"));
}

TEST_F(ShortcutsTest, InTheMainMenuNoGameKeyDoesAnything) {
  for (Key key : {Key::kSpace, Key::kN, Key::k1, Key::k6, Key::kU, Key::kS})
    EXPECT_FALSE(Hit(key)) << KeyName(key);
  // Two kinds of refusal: Next is there but lies under something else, while Sell is not on the
  // screen.
  EXPECT_THAT(Tap(Key::kN).error, HasSubstr("covered by"));
  EXPECT_THAT(Tap(Key::kS).error, HasSubstr("\"Sell\" is not shown"));
  EXPECT_TRUE(Shown(game().mainMenu));
  EXPECT_EQ(game().currentWave, 0);
  EXPECT_EQ(scene().time().TimeScale(), 1.0f);
}

TEST_F(ShortcutsTest, DuringAGameSpacePausesAndResumesNCallsTheNextWaveAndTheDigitsChooseInTheShop) {
  StartGame();
  Frames(2);
  EXPECT_TRUE(Hit(Key::kSpace));
  EXPECT_EQ(scene().time().TimeScale(), 0.0f);
  EXPECT_TRUE(Shown(game().pauseMenu));
  // The same key again: with the game paused it has to find Resume instead of Pause.
  EXPECT_TRUE(Hit(Key::kSpace));
  EXPECT_EQ(scene().time().TimeScale(), 1.0f);
  EXPECT_FALSE(Shown(game().pauseMenu));

  // Read before the wait, so the check for exactly one more wave also fails if a wave starts by
  // itself in those 1.5 seconds.
  const int wave = game().currentWave;
  Advance(1.5);  // past the placeholder that covers Next for a moment after a wave starts
  EXPECT_TRUE(Hit(Key::kN));
  EXPECT_EQ(game().currentWave, wave + 1);

  EXPECT_TRUE(Hit(Key::k2));
  ASSERT_TRUE(game().selectedTower);
  EXPECT_EQ(game().selectedTower->towerName, session->level().shop[1]);
  EXPECT_FALSE(game().Markers().empty());
}

TEST_F(ShortcutsTest, SellAndUpgradeNeedASelectedTower) {
  StartGame();
  EXPECT_FALSE(Hit(Key::kS));
  EXPECT_FALSE(Hit(Key::kU));
  EXPECT_THAT(Tap(Key::kS).error, HasSubstr("\"Sell\" is not shown"));
  EXPECT_TRUE(scene().FindAllWithTag("Tower").empty());
}

TEST_F(ShortcutsTest, AfterALossNoKeyResumesOrCallsAWave) {
  StartGame();
  Frames(2);
  // The loss is called directly, and one frame is run before the menu is checked.
  game().GameOver();
  Frames(1);
  ASSERT_TRUE(Shown(game().gameOverMenu));
  const int wave = game().currentWave;
  for (Key key : {Key::kSpace, Key::kN, Key::k1, Key::kS, Key::kU}) EXPECT_FALSE(Hit(key)) << KeyName(key);
  EXPECT_THAT(Tap(Key::kSpace).error, HasSubstr("covered by \"gameOverMenu\""));
  // A Space that got through to Resume would have put the scale back to 1, as it does in the pause
  // test.
  EXPECT_EQ(scene().time().TimeScale(), 0.0f);
  EXPECT_TRUE(Shown(game().gameOverMenu));
  EXPECT_FALSE(Shown(game().pauseMenu));
  EXPECT_EQ(game().currentWave, wave);
}

}  // namespace
}  // namespace holdline::test
