// Nothing a game makes outlives it: five games of different kinds, each ended by a restart, and
// once the longest-lived short effect left behind has expired the scene holds what it held at
// start-up, object for object, but for the attack-direction marker that the first start removes
// for good.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "bots/BotDriver.h"
#include "bots/BotView.h"
#include "bots/GreedyBot.h"
#include "bots/MazePlan.h"
#include "bots/NoneBot.h"
#include "bots/RandomBot.h"
#include "game/FloatingText.h"
#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "session/GameSession.h"
#include "towers/DestroyByTime.h"

namespace holdline::test {
namespace {

// How many objects of each name the scene holds.
std::map<std::string, int> Census(const Scene& scene) {
  std::map<std::string, int> names;
  for (ObjectId id : scene.Objects()) ++names[scene.Get(id)->name()];
  return names;
}

// "name: before -> after" for every name whose count differs.
std::string Difference(const std::map<std::string, int>& before, const std::map<std::string, int>& after) {
  std::map<std::string, int> all = before;
  for (const auto& [name, n] : after) all.emplace(name, 0);
  std::string text;
  for (const auto& [name, unused] : all) {
    const int a = before.contains(name) ? before.at(name) : 0;
    const int b = after.contains(name) ? after.at(name) : 0;
    if (a != b) text += name + ": " + std::to_string(a) + " -> " + std::to_string(b) + "\n";
  }
  return text;
}

// The longest time any short effect in the scene has to live, counted from its making.
float LongestEffect(const Scene& scene) {
  float longest = 0.0f;
  for (ObjectId id : scene.Objects()) {
    const GameObject& o = *scene.Get(id);
    if (const DestroyByTime* d = o.Get<DestroyByTime>()) longest = std::max(longest, d->lifetime);
    if (const FloatingText* f = o.Get<FloatingText>()) longest = std::max(longest, f->lifetime);
  }
  return longest;
}

struct Game {
  const char* bot;
  float seconds;  // played this long, then paused and restarted; 0: played to its end
};

TEST(SceneLeakTest, FiveGamesEndedByARestartLeaveTheSceneAsItWasAtStartUp) {
  SessionOptions options;
  options.logEcho = false;
  std::string error;
  std::unique_ptr<GameSession> session = GameSession::Start(options, error);
  ASSERT_TRUE(session) << error;
  Scene& scene = session->scene();
  const GameController& game = *scene.Get(session->game().gameController)->Get<GameController>();
  const MazePlan plan(session->level());
  BotView view(scene, session->level());
  BotDriver driver(scene);
  auto ended = [&] {
    return GameController::IsShown(game.gameOverMenu) || GameController::IsShown(game.winMenu);
  };
  auto untilPreparing = [&] {
    for (int i = 0; i < 600 && !view.Preparing(); ++i) driver.Frame({});
    ASSERT_TRUE(view.Preparing());
  };

  std::map<std::string, int> expected = Census(scene);
  ASSERT_EQ(expected.erase("attackDirection"), 1u);
  driver.Press("NewGame");
  untilPreparing();

  // Greedy games build, upgrade and kill; random ones build every kind (rockets leave trails,
  // carriers drop passengers), sell, and flood the map with early waves.
  const Game games[] = {
      {"greedy", 60.0f}, {"random", 0.0f}, {"greedy", 150.0f}, {"random", 40.0f}, {"none", 0.0f}};
  uint64_t seed = 1;
  for (const Game& g : games) {
    SCOPED_TRACE(std::string(g.bot) + " game " + std::to_string(seed));
    std::unique_ptr<Bot> bot;
    if (std::string(g.bot) == "greedy") {
      bot = std::make_unique<GreedyBot>(plan);
    } else if (std::string(g.bot) == "random") {
      bot = std::make_unique<RandomBot>();
    } else {
      bot = std::make_unique<NoneBot>();
    }
    view.Refresh();
    bot->Begin(view, seed++);
    const float start = scene.time().Time();
    int towersSeen = 0;
    while (!ended() && (g.seconds == 0.0f || scene.time().Time() - start < g.seconds)) {
      view.Refresh();
      towersSeen = std::max(towersSeen, static_cast<int>(view.Towers().size()));
      driver.Act(bot->Decide(view), 10, ended);
      ASSERT_LT(scene.time().Time() - start, 1200.0f) << "the game never ended";
    }
    if (std::string(g.bot) != "none") {
      EXPECT_GT(towersSeen, 0) << "the game should have had towers";
    }
    if (!ended()) driver.Press("Pause");
    driver.Press("Restart");
    untilPreparing();
    // In the preparation the clock runs, so what was left behind expires.
    const float wait = LongestEffect(scene) + 1.0f;
    for (int i = 0; i < static_cast<int>(wait * 60.0f); ++i) driver.Frame({});
    const std::map<std::string, int> now = Census(scene);
    EXPECT_EQ(now, expected) << Difference(expected, now);
  }
}

}  // namespace
}  // namespace holdline::test
