// Where the server keeps players, proven scores and their replays: one set of tables and
// queries on either SQL driver (SQLite in one file for a single machine, PostgreSQL for scale),
// so both rank alike. Every value reaches SQL through bound parameters. Calls may come from any
// thread at once. A failed call returns nothing (or false) with `error` set, and has changed
// nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/SqlDriver.h"

namespace holdline {

struct StoredPlayer {
  std::string id;
  std::string name;  // empty until the player chooses one
  std::string salt;  // of the token's hash (PlayerToken.h)
  std::string hash;
};

// A proven score, as stored.
struct StoredScore {
  std::string id;  // the replay's content hash: a second submission finds the first
  std::string playerId;
  int64_t score = 0;
  int difficulty = 0;
  int wave = 0;
  int lives = 0;
  bool won = false;
  int64_t created = 0;  // seconds since 1970-01-01 UTC
  std::string replay;   // the replay file's text
};

// One row of a leaderboard: a player's best score on it.
struct BoardRow {
  int64_t rank = 0;  // from 1
  std::string scoreId;
  std::string playerId;
  std::string name;
  int64_t score = 0;
  int difficulty = 0;
  int wave = 0;
  int lives = 0;
  int64_t created = 0;
};

// What a leaderboard request asks for. Ranked by score, best first; equal scores by the earlier
// submission, then by score id, so the order is total and every back end gives the same.
struct BoardQuery {
  int difficulty = -1;  // -1: every difficulty
  int limit = 10;
  int64_t offset = 0;  // rows skipped from the top
};

class ScoreStore {
 public:
  // Creates the tables and indexes that are missing; nothing, with `error` set, when it cannot.
  static std::unique_ptr<ScoreStore> Open(std::unique_ptr<SqlDriver> driver, std::string& error);

  // False when the write failed (an id already taken among them).
  bool AddPlayer(const StoredPlayer& player, int64_t created, std::string& error);
  // Nothing with `error` empty: no such player.
  std::optional<StoredPlayer> FindPlayer(const std::string& id, std::string& error);
  bool RenamePlayer(const std::string& id, const std::string& name, std::string& error);
  // Stores `score` unless a score of the same id is there. Returns the stored one (the new one, or
  // the one found, without its replay), with `inserted` telling which; nothing when it failed.
  std::optional<StoredScore> AddScore(const StoredScore& score, bool& inserted, std::string& error);
  // A stored score without its replay; nothing with `error` empty: no such score.
  std::optional<StoredScore> FindScore(const std::string& scoreId, std::string& error);
  // The replay text of a stored score; nothing with `error` empty: no such score.
  std::optional<std::string> ReplayOf(const std::string& scoreId, std::string& error);
  std::optional<std::vector<BoardRow>> Board(const BoardQuery& query, std::string& error);
  // The rank of `playerId`'s best score on the board of `difficulty` (-1: all); 0 when the player
  // has no score there.
  std::optional<int64_t> RankOf(const std::string& playerId, int difficulty, std::string& error);
  std::string Describe() const { return sql_->Describe(); }
  // Every stored score without its replay, for checks and the load test's audit.
  std::optional<std::vector<StoredScore>> AllScores(std::string& error);

 private:
  explicit ScoreStore(std::unique_ptr<SqlDriver> driver) : sql_(std::move(driver)) {}

  std::unique_ptr<SqlDriver> sql_;
};

}  // namespace holdline
