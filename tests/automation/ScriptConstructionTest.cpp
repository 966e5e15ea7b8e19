// Building a maze in a scripted game on the built-in level, through the runner as `holdline script`
// drives it: the shop, taps on the zone's markers, the refusal of the tap that would close the
// last route, selling and upgrading, scrolling the map, and the enemies walking the maze.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "automation/ScriptFixture.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;

class ScriptConstructionTest : public ScriptTest {
 protected:
  void SetUp() override { StartSession(); }
  std::vector<std::string> Log() { return Send(R"({"cmd":"log"})")["lines"].get<std::vector<std::string>>(); }

  static const Json* MarkerAt(const Json& s, Vec2 cell) {
    for (const Json& m : s["markers"])
      if (m["x"] == cell.x && m["y"] == cell.y) return &m;
    return nullptr;
  }
  static const Json* TowerAt(const Json& s, Vec2 cell) {
    for (const Json& t : s["towers"])
      if (t["x"] == cell.x && t["y"] == cell.y) return &t;
    return nullptr;
  }
  float CameraY() { return State()["camera"]["y"].get<float>(); }
  // The screen y of the lower and upper edges of the rectangle of a UI control.
  std::pair<float, float> Band(const char* name) {
    Scene& scene = session->scene();
    for (ObjectId id : scene.Objects())
      if (const GameObject* o = scene.Get(id); o && o->ui && o->name() == name) {
        const ScreenRect r = scene.RectOf(id);
        return {r.y, r.y + r.height};
      }
    ADD_FAILURE() << "no control " << name;
    return {};
  }
};

TEST_F(ScriptConstructionTest, TheDraggedMapShowsEveryRowBetweenTheHudAndTheShop) {
  Press("NewGame");
  Advance(1.5);
  const float shopTop = Band("Shop:Gun").second;
  const float hudBottom = Band("hud").first;
  Scene& scene = session->scene();
  // As far down as it goes: the bottom row's lower edge shows above the shop.
  Drag({0.0f, 5.0f}, {0.0f, 16.0f}, 1.0);
  EXPECT_GE(scene.WorldToScreen({0.0f, -4.5f}).y, shopTop);
  // As far up as it goes: the top row's upper edge shows below the HUD.
  Drag({0.0f, 9.0f}, {0.0f, -5.0f}, 1.0);
  EXPECT_LE(scene.WorldToScreen({0.0f, 14.5f}).y, hudBottom);
  // A tap never moves it.
  const float y = CameraY();
  Tap({0.0f, 8.0f});
  EXPECT_EQ(CameraY(), y);
}

TEST_F(ScriptConstructionTest, APlayerBuildsAMazeIsRefusedTheLastGapSellsUpgradesAndTheEnemiesWalkIt) {
  Press("NewGame");
  Advance(1.5);
  // Scroll down from the spawn to the lower rows first, by dragging the map up: the map follows
  // the finger once the press has lasted 0.1 s.
  const float startY = CameraY();
  Drag({0.0f, 4.5f}, {0.0f, 11.9375f}, 0.5);
  EXPECT_NEAR(CameraY(), startY - 7.4375f * 0.8f, 0.05f);

  Press("Shop:Gun");
  Json s = State();
  EXPECT_EQ(s["selectedTower"], "Gun");
  EXPECT_TRUE(s["zoneShown"]);
  EXPECT_TRUE(s["shown"]["characteristicsMenu"]);
  EXPECT_EQ(s["texts"]["cost"], "10");
  for (const Json& b : s["shop"]) EXPECT_EQ(b["chosen"], b["name"] == "Gun") << b.dump();

  // A wall across row -1 with the scenery at (-2, -1) and (4, -2): (3, -1) is the last gap.
  const std::vector<Vec2> wall{{-4, -1}, {-3, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}};
  int money = s["money"];
  for (Vec2 cell : wall) {
    EXPECT_EQ(Tap(cell)["hit"], "marker");
    money -= 10;
  }
  s = State();
  EXPECT_EQ(s["money"], money);
  for (Vec2 cell : wall) EXPECT_NE(TowerAt(s, cell), nullptr) << cell.x;
  Log();

  Tap({3, -1});
  s = State();
  EXPECT_EQ(s["money"], money);
  EXPECT_EQ(TowerAt(s, {3, -1}), nullptr);
  ASSERT_NE(MarkerAt(s, {3, -1}), nullptr);
  EXPECT_TRUE((*MarkerAt(s, {3, -1}))["blocked"]);
  EXPECT_TRUE(s["shown"]["blockingText"]);
  const std::vector<std::string> lines = Log();
  EXPECT_EQ(lines.back(), "БЛОКИРОВКА!");
  Advance(1.0);
  EXPECT_FALSE(State()["shown"]["blockingText"]);

  // A press on a marker that drags the map builds nothing.
  const float before = CameraY();
  Drag({0.0f, 3.0f}, {0.0f, 2.0f}, 0.5);
  s = State();
  EXPECT_GT(s["camera"]["y"].get<float>(), before + 0.5f);
  EXPECT_EQ(TowerAt(s, {0, 3}), nullptr);
  EXPECT_EQ(s["money"], money);

  // Sell the wall's left end, then upgrade its middle.
  EXPECT_EQ(Tap({-4, -1})["hit"], "Gun");
  s = State();
  EXPECT_FALSE(s["zoneShown"]);
  EXPECT_TRUE(s["shown"]["upgradeMenu"]);
  Press("Sell");
  money += 5;
  s = State();
  EXPECT_EQ(s["money"], money);
  EXPECT_EQ(TowerAt(s, {-4, -1}), nullptr);
  EXPECT_EQ(Tap({0, -1})["hit"], "Gun");
  Press("Upgrade");
  money -= 12;
  Advance(1.1);
  s = State();
  EXPECT_EQ(s["money"], money);
  EXPECT_EQ((*TowerAt(s, {0, -1}))["level"], 1);

  // The enemies walk the maze: their way points lead through the two gaps, (-4, -1) and (3, -1),
  // and never onto the wall. (Deviation shifts a way point by at most 0.15.)
  // Three waves at once, more than the wall's guns can stop before the enemies reach it.
  Press("Start");
  for (int wave = 0; wave < 3; ++wave) {
    Advance(3.0);
    Press("Next");
  }
  const std::vector<Vec2> standing{{-3, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}};
  int throughGaps = 0;
  for (int step = 0; step < 300; ++step) {
    Advance(0.1);
    const Json now = State();
    for (const Json& e : now["enemies"]) {
      if (e["air"]) continue;
      const Vec2 next{e["next"][0].get<float>(), e["next"][1].get<float>()};
      for (Vec2 t : standing) EXPECT_GT(Distance(next, t), 0.3f) << next.x << ", " << next.y;
      if (Distance(next, {-4, -1}) < 0.3f || Distance(next, {3, -1}) < 0.3f) ++throughGaps;
    }
  }
  EXPECT_GT(throughGaps, 0);
}

}  // namespace
}  // namespace holdline
