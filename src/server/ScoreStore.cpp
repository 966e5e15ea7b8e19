// The tables, and the statements both drivers run. A leaderboard is each player's best score on
// it (equal scores: the earlier, then the smaller id), ranked the same way; ROW_NUMBER over that
// total order gives the ranks, so SQLite and PostgreSQL agree row for row.
#include "server/ScoreStore.h"

#include <charconv>

namespace holdline {
namespace {

// Run in this order on every Open, so each statement must do nothing when its work is already
// done. players comes before scores, whose foreign key names it, and the old index goes only once
// its replacement stands. IF NOT EXISTS looks at the name alone: editing a column list here does
// not alter a table that already exists.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS players (id TEXT PRIMARY KEY, name TEXT NOT NULL, salt TEXT NOT NULL, "
    "hash TEXT NOT NULL, created BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS scores (id TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(id), "
    "score BIGINT NOT NULL, difficulty INTEGER NOT NULL, wave INTEGER NOT NULL, lives INTEGER NOT NULL, "
    "won INTEGER NOT NULL, created BIGINT NOT NULL, replay TEXT NOT NULL)",
    "CREATE INDEX IF NOT EXISTS scores_by_rank ON scores (difficulty, score DESC, created, id)",
    // Every column the boards read, in the order of a player's best first: a board is read from
    // this index alone, never from the rows, whose replays make them large.
    "CREATE INDEX IF NOT EXISTS scores_by_player_best "
    "ON scores (player_id, score DESC, created, id, difficulty, wave, lives)",
    "DROP INDEX IF EXISTS scores_by_player",  // what the index above replaces
};

// The start of a statement that the caller finishes with its own SELECT. $1 is the difficulty
// (negative: all), so the caller's parameters start at $2, and the closing space keeps the two
// texts apart. The filter runs before the ranking, so a player's best is the best on that board.
// With scores A 500, A 300 and B 400, n = 1 keeps A 500 and B 400, at places 1 and 2.
constexpr const char* kRanked =
    "WITH best AS (SELECT id, player_id, score, difficulty, wave, lives, created, "
    "ROW_NUMBER() OVER (PARTITION BY player_id ORDER BY score DESC, created, id) AS n "
    "FROM scores WHERE $1 < 0 OR difficulty = $1), "
    "ranked AS (SELECT best.*, ROW_NUMBER() OVER (ORDER BY score DESC, created, id) AS place "
    "FROM best WHERE n = 1) ";

// ScoreFrom reads these by position, so the two change together. The replay is left out to spare
// reads that do not need its long text.
constexpr const char* kScoreColumns = "id, player_id, score, difficulty, wave, lives, won, created";

// Text that does not start with a number, such as the "" of a NULL, or a number too large for 64
// bits, leaves the 0 in place.
int64_t Int(const std::string& text) {
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

StoredScore ScoreFrom(const std::vector<std::string>& row) {
  StoredScore s;
  s.id = row[0];
  s.playerId = row[1];
  s.score = Int(row[2]);
  s.difficulty = static_cast<int>(Int(row[3]));
  s.wave = static_cast<int>(Int(row[4]));
  s.lives = static_cast<int>(Int(row[5]));
  s.won = Int(row[6]) != 0;
  s.created = Int(row[7]);
  return s;
}

}  // namespace

std::unique_ptr<ScoreStore> ScoreStore::Open(std::unique_ptr<SqlDriver> driver, std::string& error) {
  for (const char* statement : kSchema)
    if (!driver->Run(statement, {}, error)) return nullptr;
  return std::unique_ptr<ScoreStore>(new ScoreStore(std::move(driver)));
}

bool ScoreStore::AddPlayer(const StoredPlayer& player, int64_t created, std::string& error) {
  return sql_
      ->Run("INSERT INTO players (id, name, salt, hash, created) VALUES ($1, $2, $3, $4, $5)",
            {player.id, player.name, player.salt, player.hash, created}, error)
      .has_value();
}

std::optional<StoredPlayer> ScoreStore::FindPlayer(const std::string& id, std::string& error) {
  // A successful Run need not touch error, so a message left from an earlier call would make a
  // missing player look like a failure.
  error.clear();
  const std::optional<SqlRows> rows =
      sql_->Run("SELECT id, name, salt, hash FROM players WHERE id = $1", {id}, error);
  if (!rows || rows->empty()) return std::nullopt;
  const std::vector<std::string>& r = rows->front();
  return StoredPlayer{r[0], r[1], r[2], r[3]};
}

bool ScoreStore::RenamePlayer(const std::string& id, const std::string& name, std::string& error) {
  return sql_->Run("UPDATE players SET name = $2 WHERE id = $1", {id, name}, error).has_value();
}

std::optional<StoredScore> ScoreStore::AddScore(const StoredScore& score, bool& inserted,
                                                std::string& error) {
  // RETURNING gives a row only when the insert took place, so no rows means the id was already
  // there. One statement decides it, so of two threads sending the same replay only one gets
  // inserted = true.
  const std::optional<SqlRows> added = sql_->Run(
      "INSERT INTO scores (id, player_id, score, difficulty, wave, lives, won, created, replay) "
      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (id) DO NOTHING RETURNING id",
      {score.id, score.playerId, score.score, int64_t{score.difficulty}, int64_t{score.wave},
       int64_t{score.lives}, int64_t{score.won ? 1 : 0}, score.created, score.replay},
      error);
  if (!added) return std::nullopt;
  inserted = !added->empty();
  // Read back rather than echoed: for a duplicate this gives the first submission's player and
  // time, not those passed in.
  std::optional<StoredScore> stored = FindScore(score.id, error);
  // FindScore leaves error empty for a missing row, but here that is a failure and needs a
  // message.
  if (!stored && error.empty()) error = "the score " + score.id + " was not found after it was stored";
  return stored;
}

std::optional<StoredScore> ScoreStore::FindScore(const std::string& scoreId, std::string& error) {
  error.clear();
  const std::optional<SqlRows> rows =
      sql_->Run(std::string("SELECT ") + kScoreColumns + " FROM scores WHERE id = $1", {scoreId}, error);
  if (!rows || rows->empty()) return std::nullopt;
  return ScoreFrom(rows->front());
}

std::optional<std::string> ScoreStore::ReplayOf(const std::string& scoreId, std::string& error) {
  error.clear();
  const std::optional<SqlRows> rows = sql_->Run("SELECT replay FROM scores WHERE id = $1", {scoreId}, error);
  if (!rows || rows->empty()) return std::nullopt;
  return rows->front().front();
}

std::optional<std::vector<BoardRow>> ScoreStore::Board(const BoardQuery& query, std::string& error) {
  // LIMIT and OFFSET cut the list after the places are given, so a limit of 10 with an offset of
  // 20 shows places 21 to 30.
  const std::optional<SqlRows> rows = sql_->Run(
      std::string(kRanked) +
          "SELECT r.place, r.id, r.player_id, p.name, r.score, r.difficulty, r.wave, r.lives, r.created "
          "FROM ranked r JOIN players p ON p.id = r.player_id ORDER BY r.place LIMIT $2 OFFSET $3",
      {int64_t{query.difficulty}, int64_t{query.limit}, query.offset}, error);
  if (!rows) return std::nullopt;
  std::vector<BoardRow> board;
  for (const std::vector<std::string>& r : *rows)
    board.push_back({Int(r[0]), r[1], r[2], r[3], Int(r[4]), static_cast<int>(Int(r[5])),
                     static_cast<int>(Int(r[6])), static_cast<int>(Int(r[7])), Int(r[8])});
  return board;
}

std::optional<int64_t> ScoreStore::RankOf(const std::string& playerId, int difficulty, std::string& error) {
  const std::optional<SqlRows> rows =
      sql_->Run(std::string(kRanked) + "SELECT place FROM ranked WHERE player_id = $2",
                {int64_t{difficulty}, playerId}, error);
  if (!rows) return std::nullopt;
  // Places start at 1, so 0 is free to mean a player without a score there.
  return rows->empty() ? 0 : Int(rows->front().front());
}

std::optional<std::vector<StoredScore>> ScoreStore::AllScores(std::string& error) {
  const std::optional<SqlRows> rows =
      sql_->Run(std::string("SELECT ") + kScoreColumns + " FROM scores ORDER BY id", {}, error);
  if (!rows) return std::nullopt;
  std::vector<StoredScore> all;
  for (const std::vector<std::string>& r : *rows) all.push_back(ScoreFrom(r));
  return all;
}

}  // namespace holdline
