// The leaderboard server under test: a score store on SQLite or on a throw-away PostgreSQL
// database, the prover and the API, served over HTTP on a free loopback port; and replays of
// short games made in this process to send it.
#pragma once

#include <gtest/gtest.h>

#include <httplib.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "replay/ReplayFile.h"
#include "server/HttpServer.h"
#include "server/LeaderboardApi.h"
#include "server/ReplayProver.h"
#include "server/ScoreStore.h"
#include "session/TempDir.h"

namespace holdline::test {

using Json = nlohmann::ordered_json;

enum class Backend { kSqlite, kPostgres };
std::string BackendName(const ::testing::TestParamInfo<Backend>& info);

// The release the test replays and the test server share.
inline constexpr const char* kTestVersion = "1.2.3";  // as RunHoldline runs the command line

// A fresh, empty store. Nothing with `skip` set when PostgreSQL is wanted and not installed.
struct FreshStore {
  std::unique_ptr<TempDir> dir;
  std::unique_ptr<ScoreStore> store;
};
FreshStore OpenFreshStore(Backend backend, std::string& skip);

// Replays of this build on the built-in level, made once per process.
struct TestReplays {
  std::string lost;        // a game left alone until its game-over panel (seed 5)
  std::string lostOther;   // the same on another seed (6)
  std::string unfinished;  // a game stopped in its second wave
};
const TestReplays& Replays();

// Everything the server is made of, serving on 127.0.0.1 at a free port until it goes.
class TestServer {
 public:
  // `alsoProves`: other builds whose replays it plays too (serve --also-prove).
  TestServer(std::unique_ptr<ScoreStore> store, const ServerLimits& limits,
             std::set<std::string> origins = {}, std::vector<std::string> alsoProves = {});
  ~TestServer();

  httplib::Client Client() const;
  int Port() const { return http_->Port(); }
  ScoreStore& store() { return *store_; }

  // A new player: {id, token}.
  std::pair<std::string, std::string> Register(const std::string& name = "");
  httplib::Result Submit(const std::string& token, const std::string& replay);

 private:
  std::unique_ptr<ScoreStore> store_;
  std::unique_ptr<ReplayProver> prover_;
  std::unique_ptr<LeaderboardApi> api_;
  std::unique_ptr<HttpServer> http_;
  std::thread serving_;
  std::atomic<int64_t> seconds_{0};
};

// Limits that stay out of a test's way unless it sets one.
ServerLimits RoomyLimits();

}  // namespace holdline::test
