/*
 * Builds what the server tests run against: an empty score store, replays of scripted games, and a
 * live HTTP server on loopback. A test opens a store with OpenFreshStore and hands it to a
 * TestServer, which puts the prover, the API and the HTTP server on top and serves from a thread
 * of its own; Register and Submit then reach it through real requests. The PostgreSQL cluster and
 * the replays are made on first use and shared by the whole process, while each store gets its own
 * file or database. Faults are recorded as test failures and an empty result is returned, so
 * callers check the store before they use it.
 */
#include "server/ServerFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "server/PlayerToken.h"
#include "server/PostgresDriver.h"
#include "server/ScriptedReplay.h"
#include "server/SqliteDriver.h"

namespace holdline::test {
namespace {

namespace fs = std::filesystem;

// A file that is missing reads as empty text, which Cluster relies on to tell which of its files
// were written. Trailing newlines and spaces are cut so that the text can be used as a URL.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The cluster of this test run: ctest's fixture starts one for all the tests
// (HOLDLINE_TEST_POSTGRES_STATE names its folder); a test program run by hand starts its own.
class Cluster {
 public:
  Cluster() {
    if (const char* shared = std::getenv("HOLDLINE_TEST_POSTGRES_STATE")) {
      // A shared cluster leaves own_ null, and by that the destructor knows not to stop it: other
      // test programs may still be using it.
      state_ = shared;
    } else {
      std::string error;
      own_ = TempDir::Make("holdline-pg-state-", error);
      state_ = own_->Path();
      const std::string start = "bash " HOLDLINE_TEST_SOURCE_DIR "/server/pg-cluster.sh start " + state_;
      if (std::system(start.c_str()) != 0) failure_ = "the PostgreSQL test cluster did not start";
    }
    url_ = ReadFile(fs::path(state_) / "url");
    skip_ = ReadFile(fs::path(state_) / "skip");
    // A cluster that is up has a url, and one that cannot be had has a reason to skip. Neither
    // means something broke, unless the failed start above has already said so.
    if (url_.empty() && skip_.empty() && failure_.empty())
      failure_ = "no PostgreSQL test cluster in " + state_;
  }
  ~Cluster() {
    if (own_) {
      const std::string stop = "bash " HOLDLINE_TEST_SOURCE_DIR "/server/pg-cluster.sh stop " + state_;
      [[maybe_unused]] const int status = std::system(stop.c_str());
    }
  }
  const std::string& url() const { return url_; }
  const std::string& skip() const { return skip_; }
  const std::string& failure() const { return failure_; }

 private:
  std::unique_ptr<TempDir> own_;
  std::string state_, url_, skip_, failure_;
};

// Presses NewGame, gives the menu two seconds, presses Start and lets the game run with no further
// input. std::to_string writes 400 as 400.000000, which is a valid JSON number.
std::string TestReplay(uint64_t seed, double seconds) {
  const std::string replay =
      ScriptedReplay(kTestVersion, seed,
                     {R"({"cmd":"press","control":"NewGame"})", R"({"cmd":"advance","seconds":2})",
                      R"({"cmd":"press","control":"Start"})",
                      R"({"cmd":"advance","seconds":)" + std::to_string(seconds) + "}"});
  EXPECT_FALSE(replay.empty());
  return replay;
}

}  // namespace

std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
  return info.param == Backend::kSqlite ? "Sqlite" : "Postgres";
}

FreshStore OpenFreshStore(Backend backend, std::string& skip) {
  FreshStore fresh;
  std::string error;
  std::unique_ptr<SqlDriver> driver;
  if (backend == Backend::kSqlite) {
    fresh.dir = TempDir::Make("holdline-server-test-", error);
    EXPECT_TRUE(fresh.dir) << error;
    driver = SqliteDriver::Open((fs::path(fresh.dir->Path()) / "scores.db").string(), error);
  } else {
    // Made when the first PostgreSQL store is asked for, so a run of SQLite tests alone starts no
    // cluster; it is destroyed when the process exits.
    static Cluster cluster;
    if (!cluster.skip().empty()) {
      skip = cluster.skip();
      return fresh;
    }
    EXPECT_EQ(cluster.failure(), "");
    if (!cluster.failure().empty()) return fresh;
    // A database of its own for each test: the cluster is shared by the whole run.
    std::unique_ptr<PostgresDriver> admin = PostgresDriver::Open(cluster.url(), 1, error);
    EXPECT_TRUE(admin) << error;
    if (!admin) return fresh;
    std::random_device random;
    // The name goes into the statement unquoted, so it starts with a letter and is otherwise
    // digits. Two random numbers keep tests that run at the same time from choosing the same one.
    const std::string name = "t" + std::to_string(random()) + std::to_string(random());
    EXPECT_TRUE(admin->Run("CREATE DATABASE " + name, {}, error)) << error;
    std::string url = cluster.url();
    // Swaps only the database name and keeps the query after it: "/postgres?" is 10 characters and
    // becomes "/t123?" or the like. The cluster's url must contain that text, or replace throws.
    url.replace(url.find("/postgres?"), 10, "/" + name + "?");
    driver = PostgresDriver::Open(url, 4, error);
  }
  EXPECT_TRUE(driver) << error;
  if (!driver) return fresh;
  fresh.store = ScoreStore::Open(std::move(driver), error);
  EXPECT_TRUE(fresh.store) << error;
  return fresh;
}

const TestReplays& Replays() {
  // The values fill the struct in the order of its fields: seeds 5 and 6 for 400 seconds, then
  // seed 5 again for 40. The first caller waits while all three games are played.
  static const TestReplays replays{TestReplay(5, 400), TestReplay(6, 400), TestReplay(5, 40)};
  return replays;
}

ServerLimits RoomyLimits() {
  ServerLimits limits;
  // A rate of zero switches a limiter off.
  limits.addressRatePerSecond = 0;
  limits.playerRatePerSecond = 0;
  limits.registerRatePerSecond = 0;
  limits.httpThreads = 8;
  return limits;
}

// Each part is built on the ones before it, so the order matters here and in the header, where the
// members are destroyed in reverse.
TestServer::TestServer(std::unique_ptr<ScoreStore> store, const ServerLimits& limits,
                       std::set<std::string> origins, std::vector<std::string> alsoProves)
    : store_(std::move(store)) {
  EXPECT_TRUE(StartTokenCrypto());
  RecordedGame::Options game;
  game.version = kTestVersion;
  prover_ = std::make_unique<ReplayProver>(game, limits, std::move(alsoProves));
  LeaderboardApi::Options options;
  options.limits = limits;
  options.allowOrigins = std::move(origins);
  // From 2026-01-01, a second further at every call: what is stored later has a later date.
  options.clock = [this] { return int64_t{1767225600} + seconds_++; };
  api_ = std::make_unique<LeaderboardApi>(*store_, *prover_, options);
  http_ = std::make_unique<HttpServer>(*api_, limits, nullptr);
  std::string error;
  // Port 0 lets the system choose a free one, so tests can run side by side; Port() tells which it
  // was.
  EXPECT_TRUE(http_->Bind("127.0.0.1", 0, error)) << error;
  // Serve() blocks until Stop(), hence the thread. The wait below tries up to 500 times, 10 ms
  // apart.
  serving_ = std::thread([this] { http_->Serve(); });
  // Stop() ends only a server that is running: wait until it answers.
  for (int i = 0; i < 500 && !Client().Get("/v1/server"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TestServer::~TestServer() {
  // Stop() makes Serve() return so that the join can finish. Both must happen before the members
  // go: the thread uses http_, and destroying a thread that was not joined ends the process.
  http_->Stop();
  serving_.join();
}

httplib::Client TestServer::Client() const {
  httplib::Client client("127.0.0.1", http_->Port());
  client.set_read_timeout(30, 0);
  return client;
}

std::pair<std::string, std::string> TestServer::Register(const std::string& name) {
  // Without a name the body is an empty object, and the player is stored with an empty name.
  const Json body = name.empty() ? Json::object() : Json{{"name", name}};
  httplib::Result r = Client().Post("/v1/players", body.dump(), "application/json");
  EXPECT_TRUE(r);
  if (!r) return {};
  EXPECT_EQ(r->status, 201) << r->body;
  const Json answer = Json::parse(r->body, nullptr, false);
  return {answer.value("id", ""), answer.value("token", "")};
}

// Gives the answer back unjudged, since many tests send what must be refused.
httplib::Result TestServer::Submit(const std::string& token, const std::string& replay) {
  httplib::Headers headers{{"Authorization", "Bearer " + token}};
  return Client().Post("/v1/scores", headers, replay, "text/plain");
}

}  // namespace holdline::test
