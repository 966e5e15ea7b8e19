// The score store on both drivers: a leaderboard is each player's best score, ranked as a plain
// sort of what is stored would rank it; a replay is stored once; text reaches SQL only as a value.
#include "server/ScoreStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "server/ServerFixture.h"

namespace holdline::test {
namespace {

class ScoreStoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    std::string skip;
    fresh_ = OpenFreshStore(GetParam(), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_TRUE(fresh_.store);
  }
  ScoreStore& store() { return *fresh_.store; }

  void Player(const std::string& id, const std::string& name) {
    std::string error;
    ASSERT_TRUE(store().AddPlayer({id, name, "salt", "hash"}, 1, error)) << error;
  }
  void Score(const std::string& id, const std::string& player, int64_t score, int difficulty,
             int64_t created) {
    StoredScore s;
    s.id = id;
    s.playerId = player;
    s.score = score;
    s.difficulty = difficulty;
    s.wave = 3;
    s.lives = 1;
    s.created = created;
    s.replay = "replay " + id;
    bool inserted = false;
    std::string error;
    ASSERT_TRUE(store().AddScore(s, inserted, error)) << error;
    EXPECT_TRUE(inserted);
  }

  FreshStore fresh_;
};

TEST_P(ScoreStoreTest, TheBoardIsEachPlayersBestInThePlainSortOrder) {
  for (const char* p : {"a", "b", "c", "d"}) Player(p, std::string("name ") + p);
  // (score id, player, score, difficulty, time): ties are broken by the earlier time, then the id.
  Score("s1", "a", 500, 1, 10);
  Score("s2", "a", 900, 1, 20);  // a's best
  Score("s3", "b", 900, 1, 15);  // same score as a's best, earlier: ranks above it
  Score("s4", "c", 700, 1, 30);
  Score("s6", "d", 700, 1, 30);  // same score and time as c's: the smaller id first
  Score("s5", "d", 100, 1, 5);
  Score("s7", "c", 5000, 2, 40);  // hard: not on the normal board

  std::string error;
  const auto board = store().Board({1, 10, 0}, error);
  ASSERT_TRUE(board) << error;
  std::vector<std::string> order;
  for (const BoardRow& row : *board) order.push_back(row.scoreId + "@" + std::to_string(row.rank));
  EXPECT_EQ(order, (std::vector<std::string>{"s3@1", "s2@2", "s4@3", "s6@4"}));
  EXPECT_EQ(board->front().name, "name b");

  const auto all = store().Board({-1, 10, 0}, error);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->front().scoreId, "s7");
  EXPECT_EQ(all->size(), 4u);

  const auto page = store().Board({1, 2, 1}, error);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->size(), 2u);
  EXPECT_EQ(page->front().rank, 2);

  EXPECT_EQ(store().RankOf("c", 1, error), 3);
  EXPECT_EQ(store().RankOf("c", 2, error), 1);
  EXPECT_EQ(store().RankOf("b", 2, error), 0);
}

TEST_P(ScoreStoreTest, ASecondCopyOfAReplayFindsTheFirst) {
  Player("a", "");
  Player("b", "");
  Score("same", "a", 300, 0, 1);
  StoredScore again;
  again.id = "same";
  again.playerId = "b";
  again.score = 999;
  again.replay = "another text";
  bool inserted = true;
  std::string error;
  const auto stored = store().AddScore(again, inserted, error);
  ASSERT_TRUE(stored) << error;
  EXPECT_FALSE(inserted);
  EXPECT_EQ(stored->playerId, "a");
  EXPECT_EQ(stored->score, 300);
  EXPECT_EQ(store().ReplayOf("same", error), "replay same");
  EXPECT_EQ(store().AllScores(error)->size(), 1u);
  EXPECT_FALSE(store().ReplayOf("missing", error));
  EXPECT_EQ(error, "");
}

TEST_P(ScoreStoreTest, SqlInANameIsStoredAsText) {
  const std::string hostile = "x'); DROP TABLE scores; -- \" $1 ?1 \\";
  Player("a", hostile);
  Score("s", "a", 1, 0, 1);
  std::string error;
  EXPECT_EQ(store().FindPlayer("a", error)->name, hostile);
  ASSERT_TRUE(store().RenamePlayer("a", hostile + "'; DELETE FROM players; --", error)) << error;
  EXPECT_EQ(store().FindPlayer("a", error)->name, hostile + "'; DELETE FROM players; --");
  EXPECT_EQ(store().Board({-1, 10, 0}, error)->size(), 1u);
  EXPECT_FALSE(store().FindPlayer("a' OR '1'='1", error));
  EXPECT_EQ(error, "");
}

INSTANTIATE_TEST_SUITE_P(Drivers, ScoreStoreTest, ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         BackendName);

}  // namespace
}  // namespace holdline::test
