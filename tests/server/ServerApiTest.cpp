// The leaderboard over HTTP on loopback, on both drivers: a score is stored only with a replay
// that proves it, and every request that is not allowed is refused with its status and a reason.
#include <gtest/gtest.h>

#include <regex>

#include "replay/ReplayFile.h"
#include "replay/Verify.h"
#include "server/ServerFixture.h"

namespace holdline::test {
namespace {

// Changes the first match only. A pattern that is not found fails the test, so a case cannot
// quietly send the replay unedited after the file format changes.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// `text` read, changed by `edit` and written again with a fresh end-line hash: what someone who
// knows the file format could send, which only playing it again can catch.
template <class Edit>
std::string Rehashed(const std::string& text, Edit edit) {
  // The edit works on the parsed replay, so it can change any field; ReplayText then writes the
  // lines and their hash anew. A text that does not parse fails the test and comes back as it was.
  Loaded<Replay> replay = ParseReplay(text, "replay");
  EXPECT_TRUE(replay) << replay.error;
  if (!replay) return text;
  edit(*replay.value);
  return ReplayText(*replay.value);
}

// A build the test servers are told to prove as their own (serve --also-prove).
constexpr const char* kAlsoProven = "00112233445566ff";

class ServerApiTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    std::string skip;
    FreshStore fresh = OpenFreshStore(GetParam(), skip);
    // The skip returns from SetUp, and the test's body then does not run, so no test meets a null
    // server_. A missing store ends SetUp the same way, but as a failure.
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_TRUE(fresh.store);
    // Holds the folder of the SQLite file for as long as the test runs; on PostgreSQL it is null.
    dir_ = std::move(fresh.dir);
    server_ = std::make_unique<TestServer>(std::move(fresh.store), RoomyLimits(), std::set<std::string>{},
                                           std::vector<std::string>{kAlsoProven});
  }
  TestServer& server() { return *server_; }

  // Members are destroyed in reverse order: the server and its store go first, then the folder
  // with the database file. Keep dir_ declared above server_.
  std::unique_ptr<TempDir> dir_;
  std::unique_ptr<TestServer> server_;
};

TEST_P(ServerApiTest, AProvenScoreIsStoredOnceRankedAndItsReplayDownloadsAndVerifies) {
  const auto [id, token] = server().Register("Ann");
  httplib::Result first = server().Submit(token, Replays().lost);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->status, 201) << first->body;
  const Json stored = Json::parse(first->body);
  EXPECT_EQ(stored["player"], id);
  EXPECT_EQ(stored["difficulty"], 1);
  EXPECT_EQ(stored["lives"], 0);
  EXPECT_EQ(stored["won"], false);
  EXPECT_EQ(stored["rank"], 1);
  // The fixture's clock starts at midnight and moves a second at each call, so only the seconds of
  // the date are left open.
  EXPECT_TRUE(std::regex_match(stored["date"].get<std::string>(), std::regex(R"(2026-01-01T00:00:\d\dZ)")));

  // The same game sent again, even with other spacing and by another player, is the same score.
  const auto [other, otherToken] = server().Register();
  // A space after every colon changes the bytes but not the replay they parse to. The answer is
  // 200 with the first score's id instead of 201, and the store still holds one row.
  httplib::Result again =
      server().Submit(otherToken, std::regex_replace(Replays().lost, std::regex(":"), ": "));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200) << again->body;
  EXPECT_EQ(Json::parse(again->body)["id"], stored["id"]);
  EXPECT_EQ(Json::parse(again->body)["duplicate"], true);
  std::string error;
  EXPECT_EQ(server().store().AllScores(error)->size(), 1u);

  ASSERT_EQ(server().Submit(otherToken, Replays().lostOther)->status, 201);
  // Ann's game and the other player's end with the same score. The ticking clock gave Ann's the
  // earlier time, which puts her at rank 1.
  httplib::Result board = server().Client().Get("/v1/leaderboard?difficulty=1&limit=5");
  ASSERT_TRUE(board);
  ASSERT_EQ(board->status, 200) << board->body;
  const Json rows = Json::parse(board->body)["rows"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["name"], "Ann");  // equal scores: the earlier submission first
  EXPECT_EQ(rows[0]["rank"], 1);
  EXPECT_EQ(rows[1]["player"], other);

  // With room for a single row, the page must be the one that holds the asked player, at rank 2,
  // and not the top of the board.
  httplib::Result around = server().Client().Get("/v1/leaderboard?limit=1&around=" + other);
  ASSERT_EQ(around->status, 200);
  EXPECT_EQ(Json::parse(around->body)["playerRank"], 2);
  EXPECT_EQ(Json::parse(around->body)["rows"][0]["player"], other);

  // A row's `replay` is a path that can be requested as it stands. What comes back must parse and,
  // played again here, give the result it records.
  httplib::Result replay = server().Client().Get(rows[0]["replay"].get<std::string>());
  ASSERT_EQ(replay->status, 200);
  const Loaded<Replay> downloaded = ParseReplay(replay->body, "download");
  ASSERT_TRUE(downloaded) << downloaded.error;
  RecordedGame::Options options;
  options.version = kTestVersion;
  const std::optional<Verification> v = VerifyReplay(*downloaded.value, options, error);
  ASSERT_TRUE(v) << error;
  EXPECT_TRUE(v->Matches());
}

TEST_P(ServerApiTest, ANameIsValidatedAndChangedOnlyWithItsOwnToken) {
  const auto [id, token] = server().Register();
  const auto [other, otherToken] = server().Register();
  httplib::Client client = server().Client();
  // Sends one rename and gives its status, or 0 when no answer came, which matches none of the
  // expected codes. An empty `bearer` leaves the Authorization header out altogether.
  const auto rename = [&](const std::string& player, const std::string& bearer, const std::string& body) {
    httplib::Headers headers;
    if (!bearer.empty()) headers.emplace("Authorization", bearer);
    httplib::Result r = client.Patch("/v1/players/" + player, headers, body, "application/json");
    EXPECT_TRUE(r);
    return r ? r->status : 0;
  };
  const std::string good = R"({"name":"O'Brien -- x"})";
  EXPECT_EQ(rename(id, "", good), 401);
  // A real id with a made-up secret is 401, and so is a valid token under the Basic scheme.
  // Another player's valid token is 403: the sender is known but may not rename this player.
  EXPECT_EQ(rename(id, "Bearer " + id + "." + std::string(64, '0'), good), 401);
  EXPECT_EQ(rename(id, "Basic " + token, good), 401);
  EXPECT_EQ(rename(id, "Bearer " + otherToken, good), 403);
  // With the right token the body is still checked: a name with markup, a field that is not known,
  // JSON cut short, and nested arrays where an object belongs.
  EXPECT_EQ(rename(id, "Bearer " + token, R"({"name":"<script>"})"), 400);
  EXPECT_EQ(rename(id, "Bearer " + token, R"({"name":"x","admin":true})"), 400);
  EXPECT_EQ(rename(id, "Bearer " + token, R"({"name":)"), 400);
  EXPECT_EQ(rename(id, "Bearer " + token, R"([[[[[[[[[[]]]]]]]]]])"), 400);
  EXPECT_EQ(rename(id, "Bearer " + token, good), 200);
  std::string error;
  // Only the one accepted rename took effect; the other player, registered without a name, still
  // has none.
  EXPECT_EQ(server().store().FindPlayer(id, error)->name, "O'Brien -- x");
  EXPECT_EQ(server().store().FindPlayer(other, error)->name, "");
  EXPECT_EQ(client.Post("/v1/players", R"({"name":"  "})", "application/json")->status, 400);
}

TEST_P(ServerApiTest, AScoreWithoutAValidTokenIsRefused) {
  const auto [id, token] = server().Register();
  httplib::Client client = server().Client();
  EXPECT_EQ(client.Post("/v1/scores", Replays().lost, "text/plain")->status, 401);
  std::string wrong = token;
  // Same length and all but the last character right, so the token still names a real player and
  // only the match with the stored hash can refuse it.
  wrong.back() = wrong.back() == '0' ? '1' : '0';
  EXPECT_EQ(server().Submit(wrong, Replays().lost)->status, 401);
  EXPECT_EQ(server().Submit("not a token", Replays().lost)->status, 401);
  // Has the id, dot and secret of a token, but for a player who was never registered.
  EXPECT_EQ(server().Submit(std::string(32, 'a') + "." + std::string(64, 'b'), Replays().lost)->status, 401);
  std::string error;
  EXPECT_TRUE(server().store().AllScores(error)->empty());
}

TEST_P(ServerApiTest, AReplayThatProvesNothingIsRefusedWithItsFault) {
  const auto [id, token] = server().Register();
  const std::string& lost = Replays().lost;
  struct Case {
    std::string what;
    std::string replay;
    int status;
    std::string says;
  };
  const std::string damaged = "end.hash: the header or the end line is not the one recorded";
  const std::string unproven = "does not prove its result";
  // The faults are met at different stages: parsing, the end line's hash, the build, and playing
  // the game again. A build the server does not prove is 409, all the others 422. Flipping one bit
  // of the state hash is enough to be refused, and the moved input relies on the first event being
  // a pointer event.
  const Case cases[] = {
      {"not a replay", "hello", 422, "replay: line 1"},
      {"cut short", lost.substr(0, lost.size() / 2), 422, "replay"},
      // Edited in place: the end line's hash no longer matches.
      {"a higher score in the end line", Replace(lost, "\"score\":0", "\"score\":5000"), 422, damaged},
      {"another seed in the header", Replace(lost, "\"seed\":5", "\"seed\":7"), 422, damaged},
      {"an input moved", Replace(lost, "{\"frame\":1,", "{\"frame\":2,"), 422, "replay: line"},
      // Edited and hashed again: playing it again tells.
      {"a higher score, hashed again", Rehashed(lost, [](Replay& r) { r.result.score = 5000; }), 422,
       "where it records score 5000"},
      {"the end state, hashed again", Rehashed(lost, [](Replay& r) { r.result.stateHash[0] ^= 1; }), 422,
       unproven},
      {"another seed, hashed again", Rehashed(lost, [](Replay& r) { r.header.seed = 7; }), 422, unproven},
      {"an input moved, hashed again",
       Rehashed(lost, [](Replay& r) { r.events.front().input.pointer->x += 200.0f; }), 422, unproven},
      {"another build", Rehashed(lost, [](Replay& r) { r.header.build = "0123456789abcdef"; }), 409,
       "build 0123456789abcdef"},
      {"a game not over yet", Replays().unfinished, 422, "before its game did"},
  };
  // The status alone would not tell the 422 cases apart, so the `error` text must also contain the
  // words expected of that fault. `what` names the case when a check fails.
  for (const Case& c : cases) {
    httplib::Result r = server().Submit(token, c.replay);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
    const Json answer = Json::parse(r->body, nullptr, false);
    EXPECT_NE(answer.value("error", "").find(c.says), std::string::npos) << c.what << ": " << r->body;
  }
  std::string error;
  // Checked once after all the cases: none of the refused replays left a score behind.
  EXPECT_TRUE(server().store().AllScores(error)->empty());
}

// The page's build simulates as the native one does, so a server may be told to prove its
// replays: they are played again all the same, never taken on their word.
TEST_P(ServerApiTest, ABuildTheServerIsToldToProveIsPlayedAgainAndProvenOnlyByItsGame) {
  const auto [id, token] = server().Register();
  const auto otherBuild = [](Replay& r) { r.header.build = kAlsoProven; };
  // The build is one the server accepts, so this gets past the 409 check. It is 422 because the
  // game, played again, does not end with 5000.
  httplib::Result boasted = server().Submit(token, Rehashed(Replays().lost, [&](Replay& r) {
                                              otherBuild(r);
                                              r.result.score = 5000;
                                            }));
  ASSERT_TRUE(boasted);
  EXPECT_EQ(boasted->status, 422) << boasted->body;
  // The same build with its result left alone: the game played again agrees, and the score is
  // stored.
  httplib::Result proven = server().Submit(token, Rehashed(Replays().lost, otherBuild));
  ASSERT_TRUE(proven);
  EXPECT_EQ(proven->status, 201) << proven->body;
  std::string error;
  EXPECT_EQ(server().store().AllScores(error)->size(), 1u);
  httplib::Result info = server().Client().Get("/v1/server");
  ASSERT_TRUE(info);
  // The server tells its clients which builds it proves besides its own.
  EXPECT_EQ(Json::parse(info->body)["alsoProves"], Json::array({kAlsoProven}));
}

TEST_P(ServerApiTest, BadRequestsAndPathsAreRefusedAndNoRequestReachesAFile) {
  httplib::Client client = server().Client();
  struct Case {
    std::string path;
    int status;
  };
  // The 400s are known paths with a bad query: a number out of range, a parameter given twice, a
  // malformed id, an unknown parameter, and SQL after a number. The 404s are paths that climb out
  // of the API, with their slashes encoded or plain, and a well-formed replay id that is not
  // stored. The 405 is a real path asked with the wrong method.
  const Case cases[] = {
      {"/v1/leaderboard?limit=0", 400},
      {"/v1/leaderboard?limit=101", 400},
      {"/v1/leaderboard?difficulty=3", 400},
      {"/v1/leaderboard?difficulty=1&difficulty=2", 400},
      {"/v1/leaderboard?around=abc", 400},
      {"/v1/leaderboard?sort=name", 400},
      {"/v1/leaderboard?limit=1%27%20OR%201%3D1", 400},
      {"/v1/replays/..%2F..%2Fetc%2Fpasswd", 404},
      {"/v1/replays/" + std::string(64, 'a'), 404},
      {"/etc/passwd", 404},
      {"/v1/players/../../etc/passwd", 404},
      {"/v1/scores", 405},
  };
  for (const Case& c : cases) {
    httplib::Result r = client.Get(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, c.status) << c.path << ": " << r->body;
    // The parse does not throw, and text that is not JSON contains no `error`, so a plain-text
    // refusal fails the check instead of ending the test with an exception.
    EXPECT_TRUE(Json::parse(r->body, nullptr, false).contains("error")) << c.path;
  }
}

// Runs each test once per driver, with the driver's name at the end of the test's name. Where
// PostgreSQL is not installed, SetUp skips that half.
INSTANTIATE_TEST_SUITE_P(Drivers, ServerApiTest, ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         BackendName);

}  // namespace
}  // namespace holdline::test
