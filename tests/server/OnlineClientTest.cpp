// The game as the server's client, end to end on loopback: `holdline simulate --services URL`
// registers one player for the run and every game's score arrives proven.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "app/CommandLineRun.h"
#include "server/ServerFixture.h"

namespace holdline::test {
namespace {

TEST(OnlineClientTest, SimulateSubmitsEveryGameWithItsReplay) {
  std::string skip;
  FreshStore fresh = OpenFreshStore(Backend::kSqlite, skip);
  ASSERT_TRUE(fresh.store);
  TestServer server(std::move(fresh.store), RoomyLimits());
  const std::string url = "http://127.0.0.1:" + std::to_string(server.Port());

  const Outcome run = RunHoldline({"simulate", "--bot", "none", "--games", "2", "--services", url});
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::map<std::string, Json> games;  // by score id
  for (std::string line; std::getline(lines, line);) {
    const Json game = Json::parse(line);
    if (game.contains("summary")) continue;
    EXPECT_EQ(game["online"]["status"], 201) << line;
    games[game["online"]["score"].get<std::string>()] = game;
  }
  EXPECT_EQ(games.size(), 2u);
  std::string error;
  const auto stored = server.store().AllScores(error);
  ASSERT_TRUE(stored) << error;
  ASSERT_EQ(stored->size(), 2u);
  EXPECT_EQ((*stored)[0].playerId, (*stored)[1].playerId) << "one player for the run";
  // The board tells of each game what the game itself said.
  for (const StoredScore& s : *stored) {
    ASSERT_TRUE(games.contains(s.id));
    const Json& game = games[s.id];
    EXPECT_EQ(s.score, game["score"]);
    EXPECT_EQ(s.lives, game["lives"]);
    EXPECT_EQ(s.wave, game["wave"]);
    EXPECT_EQ(s.won, game["won"]);
  }
}

TEST(OnlineClientTest, AServicesUrlThatCannotBeUsedIsRefused) {
  for (const char* url : {"ftp://example", "http://", "localhost:8787", "http://user@host"}) {
    const Outcome run = RunHoldline({"simulate", "--games", "1", "--services", url});
    EXPECT_EQ(run.status, 2) << url;
    EXPECT_NE(run.err.find("--services"), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace holdline::test
