// What the screen tells a player on the built-in level, played through the runner's pointer path:
// the selection panel that keeps out of the way, Escape on the desktop, the view at the spawn,
// the wave strip's counts, cards and banners, the placement ghost and the end-of-game summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "automation/ScriptFixture.h"
#include "game/GameController.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;

class ScriptGuideTest : public ScriptTest {
 protected:
  void SetUp() override {
    StartSession();
    Press("NewGame");
    Advance(1.5);
  }
  Scene& scene() { return session->scene(); }
  GameController& Game() { return *scene().FindWithTag("GameController")->Get<GameController>(); }
  Json Back() { return Send(R"({"cmd":"key","key":"back"})"); }
  float CameraY() { return State()["camera"]["y"].get<float>(); }
  // The map as far down as it scrolls: the zone's lowest rows in view.
  void ScrollToBottom() { Drag({0.0f, 5.0f}, {0.0f, 16.0f}, 1.0); }
  // Builds `kind` on each cell through the shop and taps on the markers; the zone stays open.
  void Build(const std::string& kind, const std::vector<Vec2>& cells) {
    Press("Shop:" + kind);
    for (Vec2 cell : cells) EXPECT_EQ(Tap(cell)["hit"], "marker") << cell.x << ", " << cell.y;
  }
  const GameObject* Named(const std::string& name) {
    for (ObjectId id : scene().Objects())
      if (const GameObject* o = scene().Get(id); o && o->ui && o->name() == name) return o;
    return nullptr;
  }
  Vec2 Screen(Vec2 world) { return scene().WorldToScreen(world); }
};

TEST_F(ScriptGuideTest, WithATowerSelectedEveryTowerOfTheLowRowsCanStillBeTappedAndNeverHidesUnderThePanel) {
  ScrollToBottom();
  Game().ChangeMoney(500);
  const std::vector<Vec2> towers{{-3, -3}, {0, -3}, {3, -3}, {-4, -1}, {1, -1}, {-3, 0}, {0, 0}, {3, 0}};
  Build("Gun", towers);
  Back();  // closes the zone
  ASSERT_FALSE(State()["zoneShown"]);
  for (Vec2 selected : towers) {
    ASSERT_EQ(Tap(selected)["hit"], "Gun") << selected.x << ", " << selected.y;
    ASSERT_TRUE(State()["shown"]["upgradeMenu"]);
    const ScreenRect panel = scene().RectOf(Game().upgradeMenu.id());
    // The panel keeps clear of the selected tower's cell.
    EXPECT_FALSE(panel.Contains(Screen(selected)));
    EXPECT_FALSE(panel.Contains(Screen({selected.x, selected.y + 0.5f})));
    EXPECT_FALSE(panel.Contains(Screen({selected.x, selected.y - 0.5f})));
  }
  // While a tower stands selected, the others of the low rows take taps; those the panel covers
  // come into the free view when the map scrolls, which folds the panel into its bar.
  for (Vec2 other : towers) {
    const Json tap = Tap(other);
    if (tap["hit"] == "Gun") continue;
    Drag({0.0f, 2.0f}, {0.0f, 3.0f}, 0.3);
    Json s = State();
    EXPECT_FALSE(s["shown"]["upgradeMenu"]);
    EXPECT_EQ(s["guide"]["selectionBar"].get<std::string>().rfind("Gun", 0), 0u) << s["guide"].dump();
    ScrollToBottom();
    EXPECT_EQ(Tap(other)["hit"], "Gun") << other.x << ", " << other.y;
  }
}

TEST_F(ScriptGuideTest, WhileTheMapScrollsThePanelFoldsIntoABarNamingTheTower) {
  Build("Gun", {{0, 6}});
  Back();
  ASSERT_EQ(Tap({0, 6})["hit"], "Gun");
  // A finger held on a point of the map that no panel covers, sliding up.
  Vec2 from{};
  for (float y = 300.0f; y < 760.0f; y += 20.0f)
    if (const GameObject* hit = scene().Get(scene().HitTest({500.0f, y})); !hit || !hit->ui) {
      from = {500.0f, y};
      break;
    }
  ASSERT_GT(from.y, 0.0f);
  scene().RunFrame(FrameInput::Down(from));
  for (int i = 1; i <= 12; ++i)
    scene().RunFrame(FrameInput::Move({from.x, from.y + 4.0f * static_cast<float>(i)}));
  Json s = State();
  EXPECT_FALSE(s["shown"]["upgradeMenu"]);
  EXPECT_EQ(s["guide"]["selectionBar"], "Gun \u00b7 level 1 \u00b7 tap to open");
  // Let go on the ground, the drag ends as a tap on empty ground does: the selection closes.
  scene().RunFrame(FrameInput::Up({from.x, from.y + 48.0f}));
  s = State();
  EXPECT_FALSE(s["shown"]["upgradeMenu"]);
  EXPECT_TRUE(s["guide"]["selectionBar"].is_null());
}

TEST_F(ScriptGuideTest, EscapeClosesTheZoneThenTheSelectionAndPausesOnlyWhenNothingIsOpen) {
  // Before the start it has nothing to close and nothing running to pause.
  Back();
  EXPECT_FALSE(State()["shown"]["pauseMenu"]);
  Press("Start");
  Build("Gun", {{0, 6}});
  Back();
  Json s = State();
  EXPECT_FALSE(s["zoneShown"]);
  EXPECT_FALSE(s["shown"]["pauseMenu"]);
  Tap({0, 6});
  EXPECT_TRUE(State()["shown"]["upgradeMenu"]);
  Back();
  s = State();
  EXPECT_FALSE(s["shown"]["upgradeMenu"]);
  EXPECT_FALSE(s["shown"]["pauseMenu"]);
  EXPECT_EQ(s["timeScale"], 1.0);
  Back();
  s = State();
  EXPECT_TRUE(s["shown"]["pauseMenu"]);
  EXPECT_EQ(s["timeScale"], 0.0);
}

TEST_F(ScriptGuideTest, ABoostersPanelShowsItsBoostAndNoFireRate) {
  Game().ChangeMoney(500);
  Build("Booster", {{0, 6}});
  Back();
  Tap({0, 6});
  EXPECT_EQ(Named("damageTextUpCaption")->ui->text, "Boost");
  EXPECT_FALSE(Named("fireRateTextUpCaption")->ActiveInHierarchy());
  EXPECT_FALSE(Game().fireRateTextUp->ActiveInHierarchy());
  // A gun's panel shows both again.
  Build("Gun", {{2, 6}});
  Back();
  Tap({2, 6});
  EXPECT_EQ(Named("damageTextUpCaption")->ui->text, "Damage");
  EXPECT_TRUE(Named("fireRateTextUpCaption")->ActiveInHierarchy());
}

TEST_F(ScriptGuideTest, EveryNewGameRestartAndMainMenuStartsTheViewAtTheSpawn) {
  const float atSpawn = CameraY();
  EXPECT_GT(atSpawn, 8.0f) << "the spawn is at y = 13";
  for (const char* way : {"Restart", "MainMenu"}) {
    ScrollToBottom();
    ASSERT_LT(CameraY(), atSpawn - 3.0f);
    Press("Pause");
    Press(way);
    Advance(1.5);
    if (std::string(way) == "MainMenu") {
      Press("NewGame");
      Advance(1.5);
    }
    EXPECT_EQ(CameraY(), atSpawn) << way;
  }
}

TEST_F(ScriptGuideTest, TheStripCountsEachWaveMarksFlyersAndItsCardTellsTheLevelsFigures) {
  // Wave 5: eight flyers; wave 7: carriers. Their icons show once the waves before come near.
  Press("Start");
  for (int i = 0; i < 3; ++i) {
    Advance(1.1);
    Press("Next");
  }
  const GameObject* flyers = Named("WaveIcon:5");
  ASSERT_TRUE(flyers && flyers->ActiveInHierarchy());
  EXPECT_EQ(flyers->FindChild("waveCount")->ui->text, "8");
  EXPECT_NE(flyers->FindChild("airMark"), nullptr);
  EXPECT_EQ(Named("WaveIcon:4")->FindChild("airMark"), nullptr);

  Press("WaveIcon:5");
  Json card = State()["guide"]["card"];
  ASSERT_FALSE(card.is_null());
  EXPECT_EQ(card["wave"], 5);
  const std::string text = card["text"];
  for (const char* part : {"8 \u00d7 flyer (flying", "Health 60", "Speed 1.2", "Reward $5",
                           "Hit by: Gun, Frost Gun, Anti-Air", "Armour 20%"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
  // A tap on the card closes it.
  Press("waveCard");
  EXPECT_TRUE(State()["guide"]["card"].is_null());

  Press("WaveIcon:7");
  card = State()["guide"]["card"];
  const std::string carriers = card["text"];
  EXPECT_NE(carriers.find("Releases 3 \u00d7 hatchling when it dies (health 70)"), std::string::npos)
      << carriers;
  EXPECT_NE(carriers.find("Hit by: Gun, Frost Gun, Rocket, Earthquake"), std::string::npos) << carriers;
  // A tap on its icon again lets it go.
  Press("WaveIcon:7");
  EXPECT_TRUE(State()["guide"]["card"].is_null());
}

TEST_F(ScriptGuideTest, ABannerWarnsThreeSecondsBeforeFlyersAndTheLastWaveAndNextGoesAfterItStarts) {
  Game().currentLives = 1000;  // no maze: the waves walk through
  Press("Start");
  for (int i = 0; i < 3; ++i) {
    Advance(1.1);
    Press("Next");
  }
  // Wave 4 runs; wave 5 brings flyers in 30 s.
  Advance(30.0 - 3.5);
  EXPECT_TRUE(State()["guide"]["banner"].is_null());
  Advance(1.0);
  const Json banner = State()["guide"]["banner"];
  ASSERT_TRUE(banner.is_string());
  EXPECT_EQ(banner, "Next: 8 flyers: build Gun, Frost Gun, Anti-Air");
  Advance(3.0);
  EXPECT_TRUE(State()["guide"]["banner"].is_null()) << "gone once the wave is on";

  while (State()["wave"] < 18) {
    Advance(1.1);
    Press("Next");
  }
  Advance(27.5);
  EXPECT_EQ(State()["guide"]["banner"], "Next: Last wave");
  Advance(3.0);
  ASSERT_EQ(State()["wave"], 19);
  const Json refused = runner->Reply(R"({"cmd":"press","control":"Next"})");
  EXPECT_EQ(refused["ok"], false) << "no next-wave control after the last wave started";
  // A fresh game has it again.
  Press("Pause");
  Press("Restart");
  Advance(1.5);
  Press("Start");
  Advance(1.1);
  Press("Next");
}

TEST_F(ScriptGuideTest, AGhostWithItsRangeStandsOnThePressedMarkerAndOnlyAReleaseThereBuilds) {
  Press("Shop:Gun");
  Json s = State();
  EXPECT_EQ(s["texts"]["hits"], "Hits ground and air");
  EXPECT_TRUE(s["guide"]["ghost"].is_null());
  // Held on a marker: the ghost stands there; released on it: built, as a tap builds.
  scene().RunFrame(FrameInput::Down(Screen({0, 6})));
  s = State();
  EXPECT_EQ(s["guide"]["ghost"], Json({{"x", 0.0}, {"y", 6.0}, {"tower", "Gun"}, {"range", 2.5}}));
  scene().RunFrame(FrameInput::Move(Screen({0, 6})));
  scene().RunFrame(FrameInput::Up(Screen({0, 6})));
  s = State();
  ASSERT_EQ(s["towers"].size(), 1u);
  EXPECT_EQ(s["towers"][0]["x"], 0.0);
  EXPECT_TRUE(s["guide"]["ghost"].is_null()) << "a finger resting after its tap is no hover";
  // Slid off the marker before the release: the ghost goes and nothing is built.
  scene().RunFrame(FrameInput::Down(Screen({2, 4})));
  EXPECT_EQ(State()["guide"]["ghost"]["x"], 2.0);
  scene().RunFrame(FrameInput::Move(Screen({1, 4})));
  EXPECT_TRUE(State()["guide"]["ghost"].is_null());
  scene().RunFrame(FrameInput::Up(Screen({1, 4})));
  EXPECT_EQ(State()["towers"].size(), 1u);
  // The mouse over a marker shows the ghost of the kind chosen.
  Press("Shop:Anti-Air");
  EXPECT_EQ(State()["texts"]["hits"], "Hits air only");
  scene().RunFrame(FrameInput::Move(Screen({-1, 7})));
  s = State();
  EXPECT_EQ(s["guide"]["ghost"], Json({{"x", -1.0}, {"y", 7.0}, {"tower", "Anti-Air"}, {"range", 3.5}}));
}

TEST_F(ScriptGuideTest, TheGameOverPanelSumsUpWhatHappenedAndARestartCountsAfresh) {
  Build("Gun", {{0, 6}});
  Back();
  Press("Start");
  for (int i = 0; i < 40 && !State()["shown"]["gameOverMenu"]; ++i) Advance(10.0);
  Json s = State();
  ASSERT_TRUE(s["shown"]["gameOverMenu"]);
  const Json summary = s["guide"]["summary"];
  ASSERT_FALSE(summary.is_null());
  EXPECT_EQ(summary["wave"], s["wave"].get<int>() + 1);
  EXPECT_EQ(summary["built"], 1);
  EXPECT_EQ(summary["sold"], 0);
  EXPECT_EQ(summary["spent"], 10);
  EXPECT_EQ(s["money"].get<int>(), 70 + summary["earned"].get<int>() - 10);
  int leaked = 0;
  for (const auto& [kind, n] : summary["leaked"].items()) leaked += n.get<int>();
  EXPECT_GE(leaked, 20);
  int killed = 0;
  for (const auto& [kind, n] : summary["killed"].items()) killed += n.get<int>();
  EXPECT_GT(killed, 0);
  EXPECT_GT(summary["damage"]["Gun"].get<int>(), 0);
  EXPECT_GT(summary["seconds"].get<float>(), 30.0f);
  const std::string text = summary["text"];
  EXPECT_EQ(text.rfind("Wave " + std::to_string(summary["wave"].get<int>()) + " of 20", 0), 0u) << text;
  EXPECT_NE(text.find("Towers built 1, sold 0"), std::string::npos) << text;

  Press("Restart");
  Advance(1.5);
  EXPECT_TRUE(State()["guide"]["summary"].is_null());
  Press("Start");
  Advance(2.0);
  Press("Pause");
  Game().GameOver();
  const Json fresh = State()["guide"]["summary"];
  EXPECT_EQ(fresh["built"], 0);
  EXPECT_EQ(fresh["leaked"], Json::object());
}

TEST_F(ScriptGuideTest, TheFirstGameOfAProfileHintsHowToBuildUntilItsFirstTowerAndNeverAgain) {
  EXPECT_EQ(State()["guide"]["hint"], "Choose a tower below, then tap a free cell to build it.");
  Press("Shop:Gun");
  EXPECT_TRUE(State()["guide"]["hint"].is_null()) << "out of the markers' way";
  Back();
  EXPECT_FALSE(State()["guide"]["hint"].is_null()) << "back while no tower stands";
  Build("Gun", {{0, 6}});
  Json s = State();
  EXPECT_TRUE(s["guide"]["hint"].is_null());
  EXPECT_EQ(s["settings"]["hintKey"], 1);
  Press("Pause");
  Press("Restart");
  Advance(1.5);
  EXPECT_TRUE(State()["guide"]["hint"].is_null());
}

TEST_F(ScriptGuideTest, HowToPlayTellsTheRulesAndTheLevelsTowersAndEnemiesOverTheMainMenu) {
  Press("Pause");
  Press("MainMenu");
  Advance(1.5);
  Press("HowToPlay");
  EXPECT_EQ(State()["guide"]["howToPlay"], true);
  const std::string text = Named("howToPlayText")->ui->text;
  for (const char* part :
       {"all 20 waves", "a tower that would cut their route or trap an enemy is refused",
        "It does not fire while it upgrades", "for half of what it cost", "Anti-Air $20: air, range 3.5",
        "Booster $40: boosts towers near it", "carrier: speed 0.8, releases 3 hatchling",
        "flyer: speed 1.2, flies over the maze"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  EXPECT_EQ(text.find("hatchling: speed"), std::string::npos) << "passengers come with their carrier";
  EXPECT_EQ(runner->Reply(R"({"cmd":"press","control":"NewGame"})")["ok"], false) << "covered";
  Press("CloseHowToPlay");
  EXPECT_EQ(State()["guide"]["howToPlay"], false);
  Press("NewGame");
}

TEST_F(ScriptGuideTest, AnUnlockDuringPlayShowsAToastAndTheScreenSaysHowEachIsEarnedAndHowFar) {
  StartSession({}, true);
  Press("NewGame");
  Advance(1.5);
  Game().ChangeMoney(1000);
  Build("Gun", {{0, 6}});
  Back();
  Tap({0, 6});
  const GameObject* banner = Named("waveBanner");
  // Upgraded to its top level, each upgrade once the last is done.
  for (int i = 0; i < 120 && State()["towers"][0]["level"] < 4; ++i) {
    if (State()["upgradeButtonPressable"] == true) Press("Upgrade");
    Advance(0.5);
    if (State()["towers"][0]["level"] == 4) break;
  }
  ASSERT_EQ(State()["towers"][0]["level"], 4);
  Advance(0.1);
  EXPECT_TRUE(banner->ActiveInHierarchy());
  EXPECT_EQ(banner->ui->text, "Achievement unlocked: Top level");
  EXPECT_TRUE(State()["guide"]["banner"].is_null()) << "a toast is no warning";
  Advance(3.1);
  EXPECT_FALSE(banner->ActiveInHierarchy());

  Press("Pause");
  Press("MainMenu");
  Advance(1.5);
  Press("Achievements");
  std::vector<std::string> rows;
  for (ObjectId id : scene().Objects())
    if (const GameObject* o = scene().Get(id); o && o->ui && o->name() == "row" && o->ActiveInHierarchy())
      rows.push_back(o->ui->text);
  auto has = [&](const std::string& row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); };
  EXPECT_TRUE(has("Top level: unlocked\nBring a tower to its top level"));
  EXPECT_TRUE(has("Top for all: 167 / 1000\nBring every tower kind to its top level: 1 of 6 tower kinds"));
  EXPECT_TRUE(has("1000 points: 0 / 1000\nScore 1000 points over all your games"));
  EXPECT_TRUE(has("Flawless victory: locked\nWin a game without losing a life"));
}

}  // namespace
}  // namespace holdline
