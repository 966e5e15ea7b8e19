// `holdline simulate` and its bots on the built-in level: what each bot comes to, games as pure
// functions of their seeds, the lines written, and the greedy bot's maze plan against the game's
// own path search.
#include "bots/Simulator.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "bots/MazePlan.h"
#include "level/EmbeddedData.h"
#include "level/LevelLoader.h"
#include "pathfinding/PathFinder.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;

// Plays whole games with the bots and checks the results, the lines printed by the simulate
// command and the maze plan. A game depends on its seed, with game i of a run using the starting
// seed plus i, so single games can be compared with games out of a longer run. The maze plan is
// checked apart from the bots, by standing its towers up one by one in a bare physics world and
// asking the path finder for the route each time.
GameResult PlayOne(const std::string& bot, uint64_t seed, int difficulty = 1) {
  SimulateOptions options;
  options.bot = bot;
  options.seed = seed;
  options.difficulty = difficulty;
  std::string error;
  std::unique_ptr<Simulator> simulator = Simulator::Create(options, error);
  // A failed creation is reported here and an empty result returned, so the caller's checks fail
  // instead of a null simulator being used. Game 0 plays the given seed itself.
  EXPECT_TRUE(simulator) << error;
  return simulator ? simulator->Play(0) : GameResult{};
}

TEST(SimulatorTest, NoneLosesEarlyGreedyWinsAndRandomPlaysOnWithOnlyValidActions) {
  const GameResult none = PlayOne("none", 1);
  EXPECT_FALSE(none.won);
  EXPECT_FALSE(none.timedOut);
  EXPECT_LE(none.lives, 0);
  EXPECT_EQ(none.towersBuilt, 0);
  // With no towers the lives run out within the first few of the level's 20 waves.
  EXPECT_LE(none.wave, 5);
  EXPECT_EQ(none.refused, 0);

  const GameResult greedy = PlayOne("greedy", 1);
  EXPECT_TRUE(greedy.won);
  EXPECT_EQ(greedy.wave, 20);
  EXPECT_GT(greedy.lives, 0);
  EXPECT_GE(greedy.towersBuilt, 30);
  EXPECT_GT(greedy.score, 1000);
  // It presses only what it can see: the game never refused one of its taps.
  EXPECT_EQ(greedy.refused, 0);
  // Called early, the waves come faster than every 30 s.
  EXPECT_LT(greedy.simulatedSeconds, 20 * 30.0);

  const GameResult random = PlayOne("random", 1);
  // Whether the random bot wins is left open; it must reach an end, build something and have no
  // action refused.
  EXPECT_FALSE(random.timedOut);
  EXPECT_GT(random.towersBuilt, 0);
  EXPECT_EQ(random.refused, 0);
}

TEST(SimulatorTest, AGameIsAFunctionOfItsSeedAndGameIPlaysSeedPlusI) {
  SimulateOptions options;
  options.bot = "random";
  options.seed = 40;
  std::string error;
  std::unique_ptr<Simulator> run = Simulator::Create(options, error);
  ASSERT_TRUE(run) << error;
  // Game 2 of a run from seed 40 has seed 42. It is played without games 0 and 1 before it, and
  // must equal a game from a fresh simulator started at 42.
  const GameResult third = run->Play(2);
  const GameResult alone = PlayOne("random", 42);
  for (const GameResult* r : {&third, &alone}) EXPECT_EQ(r->seed, 42u);
  EXPECT_EQ(third.frames, alone.frames);
  EXPECT_EQ(third.score, alone.score);
  EXPECT_EQ(third.lives, alone.lives);
  EXPECT_EQ(third.wave, alone.wave);
  EXPECT_EQ(third.towersBuilt, alone.towersBuilt);
  EXPECT_EQ(third.simulatedSeconds, alone.simulatedSeconds);
  // Played on the simulator that has just finished another game, with seed 43. A differing frame
  // count shows that the seed really reaches the game.
  const GameResult other = run->Play(3);
  EXPECT_NE(other.frames, third.frames) << "another seed, another game";
}

TEST(SimulatorTest, OneLinePerGameThenTheSummary) {
  std::istringstream in;
  std::ostringstream out, err;
  const char* argv[] = {"holdline", "simulate", "--bot", "none",         "--games",
                        "2",        "--seed",   "5",     "--difficulty", "hard"};
  ASSERT_EQ(RunCommandLine(10, argv, "1.2.3", in, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  std::vector<Json> lines;
  std::istringstream text(out.str());
  for (std::string line; std::getline(text, line);) lines.push_back(Json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    const Json& g = lines[static_cast<size_t>(i)];
    // Two games from seed 5 have the seeds 5 and 6, in the order of the lines.
    EXPECT_EQ(g["seed"], 5 + i);
    for (const char* field :
         {"won", "score", "lives", "wave", "towersBuilt", "simulatedSeconds", "wallSeconds"})
      EXPECT_TRUE(g.contains(field)) << field;
    EXPECT_EQ(g["won"], false);
  }
  const Json& summary = lines[2];
  EXPECT_EQ(summary["summary"], true);
  EXPECT_EQ(summary["games"], 2);
  EXPECT_EQ(summary["wins"], 0);
  EXPECT_EQ(summary["difficulty"], "hard");
  // The sum is compared within 0.002, not for equality.
  EXPECT_NEAR(summary["simulatedSeconds"].get<double>(),
              lines[0]["simulatedSeconds"].get<double>() + lines[1]["simulatedSeconds"].get<double>(), 0.002);

  const char* missing[] = {"holdline", "simulate", "--level", "/no/such/level.json"};
  std::ostringstream none, why;
  // A level that cannot be read ends the command before any game: no line goes to the output, and
  // the error names the file.
  EXPECT_EQ(RunCommandLine(4, missing, "1.2.3", in, none, why), kExitBadInput);
  EXPECT_EQ(none.str(), "");
  EXPECT_NE(why.str().find("level.json"), std::string::npos) << why.str();
}

// Every prefix of the plan, stood up as tower colliders: the game's own search still finds a
// route, exactly as long as the plan says, and the finished maze is far longer than the open map.
TEST(MazePlanTest, EveryStepOfThePlanLeavesTheRouteThePlanExpects) {
  LevelData level = *LoadLevel("default.json", DefaultLevelJson()).value;
  LevelData open = level;
  // The same map without scenery, so that the plan is tested both around obstacles and on open
  // ground.
  open.map.scenery.clear();
  for (const LevelData* l : {&level, &open}) {
    const MazePlan plan(*l);
    ASSERT_FALSE(plan.Order().empty());
    Log log;
    log.SetEcho(false);
    // A fresh world for each level, so no collider of the first maze stands in the second.
    PhysicsWorld world;
    const int towers = world.Layer("Tower");
    ColliderDesc cell;
    cell.shape = ColliderShape::kBox;
    cell.size = {0.9f, 0.9f};
    cell.layer = towers;
    // Scenery that blocks walking goes on the same layer as the towers, since that layer is the
    // only one in the finder's mask.
    for (const SceneryData& s : l->map.scenery)
      if (s.blocksWalking)
        world.Create(cell, {static_cast<float>(s.position.x), static_cast<float>(s.position.y)}, 0);
    PathFinder finder;
    finder.SolidLayer = world.Mask({"Tower"});
    finder.Attach(world, log);
    // k is the number of towers standing. Round 0 tests the map before any tower, each later round
    // adds tower k - 1 of the order, and the last one has the finished maze.
    for (size_t k = 0; k <= plan.Order().size(); ++k) {
      if (k > 0) {
        const Cell c = plan.Order()[k - 1];
        ASSERT_TRUE(l->map.grid.Contains(c));
        world.Create(cell, {static_cast<float>(c.x), static_cast<float>(c.y)}, 0);
      }
      const std::vector<Vec2> route = finder.GetPath(l->map.spawnPoint, l->map.target);
      ASSERT_FALSE(route.empty()) << "after " << k << " towers";
      // The length is counted in points of the route, and must match after each tower, not just at
      // the end: enemies may be walking while the maze is half built.
      EXPECT_EQ(static_cast<int>(route.size()), plan.RouteLength(k)) << "after " << k << " towers";
    }
    // If the open route had 20 points, the finished maze would need at least 60.
    EXPECT_GE(plan.RouteLength(plan.Order().size()), 3 * plan.RouteLength(0));
  }
}

}  // namespace
}  // namespace holdline
