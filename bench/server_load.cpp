// Load test of `holdline serve` on loopback: C clients (default 50) register, then submit replays
// and read the leaderboard for S seconds (default 30; at most 200000 requests in all), against a
// server in this process on SQLite or PostgreSQL. Prints requests per second, p50 and p99
// latency, and proven replays per second per re-simulation worker; then audits the store:
// every accepted score stored exactly once, nothing else stored, and the API's ranking equal to
// a plain sort of the stored rows. Exits 1 when the audit fails.
//
//   server_load [--clients C] [--seconds S] [--replays N] [--workers W] [--postgres URL]
//
// The replays are short scripted games (two guns and a frost gun, left to lose) on seeds 1..N
// across the three difficulties, made here first. The clients go through them in turn, each from
// its own place, so the first round keeps the re-simulation workers busy with new replays and
// later rounds send copies that must come back as the stored score. The proof rate is taken over
// the time until the last new replay was stored.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "replay/RecordedGame.h"
#include "server/HttpServer.h"
#include "server/LeaderboardApi.h"
#include "server/PlayerToken.h"
#include "server/PostgresDriver.h"
#include "server/ReplayProver.h"
#include "server/ScoreStore.h"
#include "server/ScriptedReplay.h"
#include "server/SqliteDriver.h"
#include "session/TempDir.h"

namespace holdline {
namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

// Goes both into the replays made here and into the prover's game options, so that the two name
// the same version.
constexpr const char* kVersion = "load-test";
// Counts the requests of the timed loop alone, over all clients together; registering, waiting for
// the server and the audit's own reads are outside it.
constexpr long kMaxRequests = 200000;

// The difficulty indexes the array unchecked, so it must be 0, 1 or 2. Its button is pressed
// before NewGame, and the seed is what sets apart two replays of one difficulty.
std::string MakeReplay(uint64_t seed, int difficulty) {
  const char* difficulties[] = {"easy", "normal", "hard"};
  return ScriptedReplay(kVersion, seed,
                        {std::string(R"({"cmd":"press","control":")") + difficulties[difficulty] + "\"}",
                         R"({"cmd":"press","control":"NewGame"})", R"({"cmd":"advance","seconds":1.5})",
                         R"({"cmd":"press","control":"Shop:Gun"})", R"({"cmd":"tap","x":0,"y":6})",
                         R"({"cmd":"press","control":"Shop:Gun"})", R"({"cmd":"tap","x":1,"y":4})",
                         R"({"cmd":"press","control":"Start"})", R"({"cmd":"advance","seconds":25})",
                         R"({"cmd":"press","control":"Shop:Frost Gun"})", R"({"cmd":"tap","x":-1,"y":8})",
                         R"({"cmd":"advance","seconds":900})"});
}

// One timed request of a client. A status of 0 stands for a request that got no HTTP answer at
// all.
struct Sample {
  double ms;
  bool submit;
  int status;
};

// Takes its values by copy because it sorts them. The index is p times the count, rounded down: 4
// values at 0.5 give index 2, the upper of the middle two, and 50 values at 0.99 give index 49,
// the largest. The min keeps a p of 1 inside the vector, and no values give 0.
double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())))];
}

// Makes the replays, opens the store, starts the server, runs the clients until they are all
// joined, prints the figures and audits while the server still answers. Returns 2 when the setup
// fails, 1 when the audit does and 0 otherwise.
int Run(int clients, double seconds, int replayCount, int workers, const std::string& postgres) {
  if (!StartTokenCrypto()) return 2;
  std::printf("making %d replays...\n", replayCount);
  std::fflush(stdout);
  std::vector<std::string> replays(replayCount);
  {
    // The makers share only this counter. Each index is handed out once and the vector already has
    // its full size, so the slots need no lock. The closing brace joins the threads before any
    // replay is read.
    std::atomic<int> next{0};
    std::vector<std::jthread> makers;
    for (int t = 0; t < std::min(8, replayCount); ++t)
      makers.emplace_back([&] {
        // Index 0 becomes seed 1 on easy, and index 4 becomes seed 5 on normal.
        for (int i; (i = next++) < replayCount;) replays[i] = MakeReplay(static_cast<uint64_t>(i + 1), i % 3);
      });
  }

  std::string error;
  // Declared before the driver and the store, so it is destroyed after them and the directory's
  // owner outlives the open database.
  std::unique_ptr<TempDir> dir;
  std::unique_ptr<SqlDriver> driver;
  if (postgres.empty()) {
    dir = TempDir::Make("holdline-load-", error);
    driver = dir ? SqliteDriver::Open(dir->Path() + "/scores.db", error) : nullptr;
  } else {
    driver = PostgresDriver::Open(postgres, 16, error);
  }
  // A driver that failed to open is passed over here, so its message is still in error and the one
  // check below reports either failure.
  std::unique_ptr<ScoreStore> store = driver ? ScoreStore::Open(std::move(driver), error) : nullptr;
  if (!store) {
    std::fprintf(stderr, "server_load: %s\n", error.c_str());
    return 2;
  }
  ServerLimits limits;
  // More threads than clients, so that the waiting loop and the audit do not depend on a client
  // giving one up.
  limits.httpThreads = clients + 8;
  limits.proofWorkers = workers;
  // A client waits for each answer before it sends again, so no more than this many submissions
  // are under way at once.
  limits.proofQueue = clients;
  limits.addressRatePerSecond = 0;
  limits.playerRatePerSecond = 0;
  limits.registerRatePerSecond = 0;
  RecordedGame::Options game;
  game.version = kVersion;
  ReplayProver prover(game, limits);
  LeaderboardApi::Options options;
  options.limits = limits;
  // A counter in place of real time: each reading is one higher than the last, whichever thread
  // asks, so no two readings are equal. The clock holds it by reference, so it has to outlive the
  // API.
  std::atomic<int64_t> tick{1767225600};
  options.clock = [&tick] { return tick++; };
  LeaderboardApi api(*store, prover, options);
  HttpServer http(api, limits, nullptr);
  // Port 0 lets the system choose a free port, which is why the number is read back with Port()
  // after binding.
  if (!http.Bind("127.0.0.1", 0, error)) {
    std::fprintf(stderr, "server_load: %s\n", error.c_str());
    return 2;
  }
  // A plain std::thread has to be joined before it is destroyed. A return added between here and
  // the join at the end would terminate the program.
  std::thread serving([&http] { http.Serve(); });
  const int port = http.Port();
  // Any HTTP answer, whatever its status, ends the wait. There are at most 500 tries with 10 ms
  // between them, so about 5 s of sleeping.
  for (int i = 0; i < 500 && !httplib::Client("127.0.0.1", port).Get("/v1/server"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));

  std::printf("%d clients for %.0f s on %s, %d re-simulation workers\n", clients, seconds,
              postgres.empty() ? "sqlite" : "postgresql", workers);
  std::fflush(stdout);
  // Guards samples, created, accepted and lastProof while the clients run. Once their threads are
  // joined, the code below reads them without it.
  std::mutex mutex;
  std::vector<Sample> samples;
  std::map<std::string, int> created;  // score id -> 201 answers
  std::set<std::string> accepted;      // score ids of 200 and 201 answers
  std::atomic<long> requests{0};
  Clock::time_point lastProof{};
  std::atomic<int> unregistered{0};
  const Clock::time_point start = Clock::now();
  const Clock::time_point end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  {
    std::vector<std::jthread> threads;
    for (int c = 0; c < clients; ++c)
      threads.emplace_back([&, c] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(120, 0);
        // Seeded by the client's number, so a client makes the same sequence of choices in every
        // run, though how far it gets depends on timing.
        std::mt19937 random(static_cast<uint32_t>(c + 1));
        httplib::Result r = client.Post("/v1/players", Json{{"name", "client " + std::to_string(c)}}.dump(),
                                        "application/json");
        if (!r || r->status != 201) {
          ++unregistered;
          std::fprintf(stderr, "client %d cannot register: %s\n", c,
                       r ? std::to_string(r->status).c_str() : httplib::to_string(r.error()).c_str());
          return;
        }
        const Json player = Json::parse(r->body);
        const std::string id = player["id"];
        const httplib::Headers auth{{"Authorization", "Bearer " + player["token"].get<std::string>()}};
        // Kept per client and merged once at the end, so that recording a sample never waits for
        // another client.
        std::vector<Sample> mine;
        // Client c starts at replay c and steps by the number of clients, so no two clients send
        // the same one in the first round. With 50 clients and 240 replays, client 3 sends 3, 53,
        // 103, 153 and 203, then 253 % 240 = 13, which client 13 has already had as its first.
        size_t nextReplay = static_cast<size_t>(c);
        // The deadline is tested only before sending, so a request under way at the end is still
        // finished and counted.
        while (Clock::now() < end && requests++ < kMaxRequests) {
          const bool submit = random() % 3 == 0;
          const Clock::time_point t = Clock::now();
          if (submit) {
            r = client.Post("/v1/scores", auth, replays[nextReplay % replays.size()], "text/plain");
            nextReplay += static_cast<size_t>(clients);
          } else {
            std::string path = "/v1/leaderboard?limit=20&difficulty=" + std::to_string(random() % 3);
            if (random() % 2) path += "&around=" + id;
            r = client.Get(path);
          }
          // Taken before the answer is parsed or the mutex is locked, so neither adds to the
          // latency.
          const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
          const int status = r ? r->status : 0;
          mine.push_back({ms, submit, status});
          if (submit && (status == 200 || status == 201)) {
            const std::string scoreId = Json::parse(r->body)["id"];
            std::lock_guard lock(mutex);
            accepted.insert(scoreId);
            if (status == 201) {
              ++created[scoreId];
              lastProof = std::max(lastProof, Clock::now());
            }
          }
        }
        std::lock_guard lock(mutex);
        samples.insert(samples.end(), mine.begin(), mine.end());
      });
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();

  std::vector<double> all, reads, submits;
  std::map<int, long> statuses;
  for (const Sample& s : samples) {
    all.push_back(s.ms);
    (s.submit ? submits : reads).push_back(s.ms);
    ++statuses[s.status];
  }
  const double perSecond = static_cast<double>(samples.size()) / elapsed;
  const double proofSpan = std::chrono::duration<double>(lastProof - start).count();
  // Without a 201 answer lastProof is still the clock's epoch and gives no usable span, so the
  // rate is set to 0.
  const double proven = created.empty() ? 0.0 : static_cast<double>(created.size()) / proofSpan;
  std::printf("requests=%zu (%zu submissions, %zu reads) in %.1f s: %.1f requests/s\n", samples.size(),
              submits.size(), reads.size(), elapsed, perSecond);
  std::printf("latency all p50=%.1f ms p99=%.1f ms; reads p50=%.1f p99=%.1f; submissions p50=%.1f p99=%.1f\n",
              Percentile(all, 0.5), Percentile(all, 0.99), Percentile(reads, 0.5), Percentile(reads, 0.99),
              Percentile(submits, 0.5), Percentile(submits, 0.99));
  std::printf("statuses:");
  for (const auto& [status, count] : statuses) std::printf(" %d=%ld", status, count);
  std::printf(
      "\nproven=%zu new replays in %.1f s: %.2f per second, %.2f per second per worker (%d workers)\n",
      created.size(), proofSpan, proven, proven / workers, workers);

  // The audit.
  bool ok = true;
  // Records the failure and lets the audit go on, so one run reports every mismatch it meets.
  const auto fail = [&ok](const std::string& what) {
    std::printf("AUDIT FAILED: %s\n", what.c_str());
    ok = false;
  };
  if (unregistered > 0) fail(std::to_string(unregistered.load()) + " clients could not register");
  const std::optional<std::vector<StoredScore>> stored = store->AllScores(error);
  if (!stored) fail("the store cannot be read: " + error);
  std::set<std::string> storedIds;
  for (const StoredScore& s : stored.value_or(std::vector<StoredScore>{})) storedIds.insert(s.id);
  if (stored && storedIds.size() != stored->size()) fail("a score id is stored twice");
  // Fails both ways: for an accepted score that is missing and for a stored one no client was told
  // of, such as a row left in the database by an earlier run.
  if (storedIds != accepted) fail("the stored scores are not exactly the accepted ones");
  for (const auto& [id, count] : created)
    if (count != 1) fail("score " + id + " was answered 201 " + std::to_string(count) + " times");
  if (created.size() != storedIds.size()) fail("stored scores without their one 201 answer");
  for (int difficulty = 0; difficulty < 3 && stored; ++difficulty) {
    // A plain sort: each player's best, by score down, then the earlier, then the smaller id.
    std::map<std::string, StoredScore> best;
    // The scores are swapped between the two sides so that the higher comes first, while time and
    // id stay in rising order. 900 made at 5 goes before 700 made at 2, but after 900 made at 3.
    const auto before = [](const StoredScore& a, const StoredScore& b) {
      return std::tie(b.score, a.created, a.id) < std::tie(a.score, b.created, b.id);
    };
    for (const StoredScore& s : *stored) {
      if (s.difficulty != difficulty) continue;
      // try_emplace leaves an entry that is already there alone, so a player's later rows replace
      // it only when they rank before it.
      auto [it, fresh] = best.try_emplace(s.playerId, s);
      if (!fresh && before(s, it->second)) it->second = s;
    }
    std::vector<StoredScore> sorted;
    for (const auto& [player, s] : best) sorted.push_back(s);
    std::sort(sorted.begin(), sorted.end(), before);
    httplib::Client client("127.0.0.1", port);
    httplib::Result r = client.Get("/v1/leaderboard?limit=100&difficulty=" + std::to_string(difficulty));
    if (!r || r->status != 200) {
      fail("the leaderboard cannot be read");
      continue;
    }
    const Json rows = Json::parse(r->body)["rows"];
    std::vector<std::string> ranked, expected;
    // Drops the first 12 characters of the row's replay field; what is left has to equal the
    // score's id.
    for (const Json& row : rows) ranked.push_back(row["replay"].get<std::string>().substr(12));
    // The cap matches the limit=100 of the request, as there can be more players than that.
    for (size_t i = 0; i < sorted.size() && i < 100; ++i) expected.push_back(sorted[i].id);
    if (ranked != expected)
      fail("the board of difficulty " + std::to_string(difficulty) + " is not the plain sort");
  }
  std::printf("audit: %zu scores stored, %s\n", storedIds.size(),
              ok ? "nothing lost or duplicated, ranks match a plain sort" : "FAILED");
  // Only now, since the audit reads the boards over HTTP. Stopping comes before the join, which
  // waits for Serve to return.
  http.Stop();
  serving.join();
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace holdline

int main(int argc, char** argv) {
  int clients = 50, replays = 240, workers = 8;
  double seconds = 30;
  std::string postgres;
  // Flags and values are read in pairs. The numbers are clamped, so text, which atoi reads as 0,
  // becomes 1; this keeps the replay list from being empty and the worker count, a divisor later,
  // above zero.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const char* value = argv[i + 1];
    if (flag == "--clients")
      clients = std::clamp(std::atoi(value), 1, 1000);
    else if (flag == "--seconds")
      seconds = std::clamp(std::atof(value), 1.0, 600.0);
    else if (flag == "--replays")
      replays = std::clamp(std::atoi(value), 1, 100000);
    else if (flag == "--workers")
      workers = std::clamp(std::atoi(value), 1, 256);
    else if (flag == "--postgres")
      postgres = value;
    else {
      std::fprintf(
          stderr,
          "usage: server_load [--clients C] [--seconds S] [--replays N] [--workers W] [--postgres URL]\n");
      return 2;
    }
  }
  return holdline::Run(clients, seconds, replays, workers, postgres);
}
