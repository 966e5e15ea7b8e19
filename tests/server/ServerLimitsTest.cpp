// The server's bounds, each reached on purpose: body and header sizes, the rate limits, the
// re-simulation queue and its time and frame bounds, a client that stops sending, and CORS.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "server/ServerFixture.h"

namespace holdline::test {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<TestServer> Serve(const ServerLimits& limits, std::set<std::string> origins = {}) {
  std::string skip;
  FreshStore fresh = OpenFreshStore(Backend::kSqlite, skip);
  EXPECT_TRUE(fresh.store);
  // The store's folder goes with the process: the server keeps its file open.
  static std::vector<std::unique_ptr<TempDir>> dirs;
  // Taken out of `fresh` before it goes out of scope, which would otherwise delete the folder
  // under the open database.
  dirs.push_back(std::move(fresh.dir));
  return std::make_unique<TestServer>(std::move(fresh.store), limits, std::move(origins));
}

// A plain TCP connection to the server on loopback, for a client that sends at its own pace; -1
// when it cannot connect.
int ConnectRaw(int port) {
  const int sock = socket(AF_INET, SOCK_STREAM, 0);
  if (sock < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return sock;
  // A failed connection closes its own socket; after a success the caller has to close it.
  close(sock);
  return -1;
}

TEST(ServerLimitsTest, ABodyOrAHeaderOverItsBoundIsRefused) {
  ServerLimits limits = RoomyLimits();
  limits.maxBodyBytes = 64 * 1024;
  auto server = Serve(limits);
  const auto [id, token] = server->Register();
  // One byte past the bound: 65,537 against 65,536.
  httplib::Result big = server->Submit(token, std::string(limits.maxBodyBytes + 1, 'x'));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  EXPECT_NE(big->body.find("error"), std::string::npos);
  // What curl -d sends: the library reads such a body only up to 8 KiB, and the answer says so.
  httplib::Result form = server->Client().Post("/v1/scores", {{"Authorization", "Bearer " + token}},
                                               std::string(9000, 'x'), "application/x-www-form-urlencoded");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 413);
  EXPECT_NE(form->body.find("send a replay as text/plain"), std::string::npos) << form->body;
  // The library bounds each header line; the bound here is on all of them together.
  httplib::Headers many;
  // 400 values of 60 characters are 24,000 bytes before the names are counted, while each line is
  // short. The loop below sends this and, apart from it, a single line of 16 KiB.
  for (int i = 0; i < 400; ++i) many.emplace("X-Padding-" + std::to_string(i), std::string(60, 'a'));
  for (const httplib::Headers& headers :
       {httplib::Headers{{"X-Padding", std::string(16 * 1024, 'a')}}, many}) {
    httplib::Result r = server->Client().Get("/v1/leaderboard", headers);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 431);
  }
  // The request line has a bound too, and an ordinary request afterwards shows that the refusals
  // did the server no harm.
  EXPECT_EQ(server->Client().Get("/v1/leaderboard?" + std::string(16 * 1024, 'a'))->status, 431);
  EXPECT_EQ(server->Client().Get("/v1/leaderboard")->status, 200);
}

TEST(ServerLimitsTest, AFloodPastTheRateLimitGets429WithRetryAfter) {
  ServerLimits limits = RoomyLimits();
  // Five requests pass at once and one more for each second the loop takes. Of 20, at most 6 are
  // expected through, which leaves at least 14 refused.
  limits.addressRatePerSecond = 1;
  limits.addressBurst = 5;
  auto server = Serve(limits);
  httplib::Client client = server->Client();
  int ok = 0, limited = 0;
  std::string retryAfter;
  for (int i = 0; i < 20; ++i) {
    httplib::Result r = client.Get("/v1/leaderboard");
    ASSERT_TRUE(r);
    if (r->status == 200) ++ok;
    if (r->status == 429) {
      ++limited;
      retryAfter = r->get_header_value("Retry-After");
    }
  }
  EXPECT_LE(ok, 6);  // the burst, and what came back while the loop ran
  EXPECT_GE(limited, 14);
  // Retry-After must be a number of seconds, and at least 1, so that a client that obeys it does
  // not come straight back.
  EXPECT_GE(std::stoi(retryAfter), 1);
}

TEST(ServerLimitsTest, APlayersSubmissionsAreLimitedApartFromOtherPlayers) {
  ServerLimits limits = RoomyLimits();
  // One submission in 100 seconds: the single one in the burst does not come back while the test
  // runs.
  limits.playerRatePerSecond = 0.01;
  limits.playerBurst = 1;
  auto server = Serve(limits);
  const auto [a, tokenA] = server->Register();
  const auto [b, tokenB] = server->Register();
  EXPECT_EQ(server->Submit(tokenA, Replays().lost)->status, 201);
  EXPECT_EQ(server->Submit(tokenA, Replays().lostOther)->status, 429);
  // The replay just refused to the first player is 201 for the second, not 200. So the buckets are
  // separate, and the refused submission stored nothing.
  EXPECT_EQ(server->Submit(tokenB, Replays().lostOther)->status, 201);
}

TEST(ServerLimitsTest, RegistrationsOfOneAddressAreLimited) {
  ServerLimits limits = RoomyLimits();
  // At one in 100 seconds nothing is refilled during the loop, so exactly the burst of three gets
  // through and the order of the answers is fixed.
  limits.registerRatePerSecond = 0.01;
  limits.registerBurst = 3;
  auto server = Serve(limits);
  httplib::Client client = server->Client();
  std::vector<int> statuses;
  for (int i = 0; i < 5; ++i)
    statuses.push_back(client.Post("/v1/players", "{}", "application/json")->status);
  EXPECT_EQ(statuses, (std::vector<int>{201, 201, 201, 429, 429}));
}

TEST(ServerLimitsTest, PastTheReSimulationQueueASubmissionGets503WithRetryAfter) {
  ServerLimits limits = RoomyLimits();
  // One worker and no room to wait: a submission that needs proving while another is being played
  // is turned away.
  limits.proofWorkers = 1;
  limits.proofQueue = 0;
  // More threads than the ten submissions, so that they reach the prover together instead of
  // queueing for a thread.
  limits.httpThreads = 12;
  auto server = Serve(limits);
  const auto [id, token] = server->Register();
  std::vector<std::future<std::pair<int, std::string>>> answers;
  for (int i = 0; i < 10; ++i)
    answers.push_back(std::async(std::launch::async, [&, i] {
      // Only two different replays are sent, in turn, so a later copy of one already stored may
      // get 200. No answer at all becomes 0, which counts as neither stored nor busy and so breaks
      // the sum checked at the end.
      httplib::Result r = server->Submit(token, i % 2 ? Replays().lost : Replays().lostOther);
      return r ? std::make_pair(r->status, r->get_header_value("Retry-After"))
               : std::make_pair(0, std::string());
    }));
  int stored = 0, busy = 0;
  for (auto& answer : answers) {
    const auto [status, retryAfter] = answer.get();
    if (status == 201 || status == 200) ++stored;
    if (status == 503) {
      ++busy;
      EXPECT_FALSE(retryAfter.empty());
    }
  }
  // How many are turned away depends on timing, so only the bounds are fixed: some are stored,
  // some are refused, and together they make ten.
  EXPECT_GE(stored, 1);
  EXPECT_GE(busy, 1);
  EXPECT_EQ(stored + busy, 10);
}

TEST(ServerLimitsTest, AReSimulationIsBoundedInFramesAndInWallTime) {
  // Each case tightens one limit: 1000 frames, far fewer than a game of 400 seconds needs, or a
  // tenth of a millisecond of real time. The text tells which of the two stopped the game, as both
  // answer 422.
  const struct {
    std::function<void(ServerLimits&)> bound;
    std::string says;
  } cases[] = {
      {[](ServerLimits& l) { l.maxReplayFrames = 1000; }, "more than the 1000"},
      {[](ServerLimits& l) { l.proofSeconds = 0.0001; }, "was stopped"},
  };
  for (const auto& c : cases) {
    ServerLimits limits = RoomyLimits();
    // Starts from the roomy limits each time, so one case's bound does not carry over to the next.
    c.bound(limits);
    auto server = Serve(limits);
    const auto [id, token] = server->Register();
    httplib::Result r = server->Submit(token, Replays().lost);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 422);
    EXPECT_NE(r->body.find(c.says), std::string::npos) << r->body;
  }
}

TEST(ServerLimitsTest, AClientThatStopsSendingIsCutOffAndFreesItsThread) {
  ServerLimits limits = RoomyLimits();
  limits.httpThreads = 1;
  limits.socketTimeoutSeconds = 1;
  auto server = Serve(limits);

  const int slow = ConnectRaw(server->Port());
  ASSERT_GE(slow, 0);
  // Stops in the middle of a header, with no line end, so the server has to keep reading for the
  // rest of the request.
  const std::string partial = "GET /v1/leaderboard HTTP/1.1\r\nHost: x\r\nX-Slow: ";
  ASSERT_EQ(send(slow, partial.data(), partial.size(), 0), static_cast<ssize_t>(partial.size()));

  // The only thread is held by the slow client until its read times out; then it serves this.
  const auto start = std::chrono::steady_clock::now();
  httplib::Result r = server->Client().Get("/v1/leaderboard");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  // The timeout is 1 second; the 10 allowed leave room for a slow machine and still catch a thread
  // that is never freed.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

  // And the slow client's connection is closed (after whatever error answer the server gave it).
  timeval wait{5, 0};
  // If the server never closed the connection, recv would give -1 after 5 seconds instead of
  // blocking for good.
  setsockopt(slow, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char buffer[256];
  ssize_t got = 0;
  // Reads past any error answer to the end of the stream. recv gives 0 only when the other side
  // has closed, which is what is checked next; the 100 reads keep the loop finite.
  for (int reads = 0; reads < 100 && (got = recv(slow, buffer, sizeof buffer, 0)) > 0; ++reads) {
  }
  EXPECT_EQ(got, 0);
  close(slow);
}

TEST(ServerLimitsTest, AClientThatTricklesItsRequestIsCutOffAtTheRequestsTime) {
  ServerLimits limits = RoomyLimits();
  // The two limits differ: one bounds the pause between bytes, the other the whole request. Only
  // the second can catch this client.
  limits.socketTimeoutSeconds = 1;
  limits.requestSeconds = 2;
  auto server = Serve(limits);
  const int slow = ConnectRaw(server->Port());
  ASSERT_GE(slow, 0);
  // 87 bytes at 0.3 s each would take about 26 seconds, so a limit of 2 seconds strikes after
  // roughly seven of them.
  const std::string request = "GET /v1/leaderboard HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(40, 'a');
  // A byte every 0.3 s never pauses as long as the socket timeout; the request's time ends it.
  const auto start = std::chrono::steady_clock::now();
  size_t sent = 0;
  // MSG_NOSIGNAL turns a write to a closed connection into an error. Without it the SIGPIPE would
  // end the whole test program.
  while (sent < request.size() && send(slow, &request[sent], 1, MSG_NOSIGNAL) == 1) {
    ++sent;
    std::this_thread::sleep_for(300ms);
  }
  // Bytes left over mean that the loop ended because a send failed, not because the request was
  // complete.
  EXPECT_LT(sent, request.size());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 8s);
  close(slow);
}

TEST(ServerLimitsTest, CorsHeadersGoOnlyToTheConfiguredOrigin) {
  auto server = Serve(RoomyLimits(), {"https://play.example"});
  httplib::Client client = server->Client();
  httplib::Result allowed = client.Get("/v1/leaderboard", {{"Origin", "https://play.example"}});
  EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
  httplib::Result other = client.Get("/v1/leaderboard", {{"Origin", "https://evil.example"}});
  // The request is still answered; without this header a browser keeps the answer from the page
  // that asked.
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
  // The question a browser asks before a cross-origin request that carries Authorization. The
  // answer must allow that header, and PATCH for renaming, or the browser does not send the real
  // request.
  httplib::Result preflight = client.Options(
      "/v1/scores", {{"Origin", "https://play.example"}, {"Access-Control-Request-Method", "POST"}});
  EXPECT_EQ(preflight->status, 204);
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Authorization"),
            std::string::npos);
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("PATCH"), std::string::npos);
}

}  // namespace
}  // namespace holdline::test
