// Fuzzes the leaderboard API's request handling: the input is one request, written as
//   METHOD\nPATH[?QUERY]\nHeader: value\n...\n\nBODY
// and handed to the API on a real score store and prover, as HttpServer would hand it (query
// pairs split on & and =, header names in lower case). "$TOKEN" and "$PLAYER" in the input stand
// for a registered player's token and id, so the fuzzer reaches the paths behind authentication,
// and "$BUILD" for this build's identity, so a replay in the corpus is played again (the corpus's
// replay is of the first file format, without the end line's hash, since its build is filled in
// here).
// Whatever comes in, the answer is one of the API's statuses with a JSON body (a replay download
// aside), and nothing crashes or leaks. Replays are played again for at most 600 frames.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/LeaderboardApi.h"
#include "server/PlayerToken.h"
#include "server/ReplayProver.h"
#include "server/ScoreStore.h"
#include "server/SqliteDriver.h"
#include "session/TempDir.h"

namespace {

struct Server {
  Server() {
    std::string error;
    holdline::StartTokenCrypto();
    dir = holdline::TempDir::Make("holdline-fuzz-server-", error);
    store =
        holdline::ScoreStore::Open(holdline::SqliteDriver::Open(dir->Path() + "/scores.db", error), error);
    holdline::ServerLimits limits;
    limits.maxReplayFrames = 600;
    limits.proofWorkers = 1;
    limits.addressRatePerSecond = 0;
    limits.playerRatePerSecond = 0;
    limits.registerRatePerSecond = 0;
    holdline::RecordedGame::Options game;
    game.version = "fuzz";
    prover = std::make_unique<holdline::ReplayProver>(game, limits);
    holdline::LeaderboardApi::Options options;
    options.limits = limits;
    options.allowOrigins = {"https://play.example"};
    options.clock = [] { return int64_t{1767225600}; };
    api = std::make_unique<holdline::LeaderboardApi>(*store, *prover, options);
    const holdline::ApiResponse made = api->Handle({"POST", "/v1/players", {}, {}, "{}", "127.0.0.1"});
    const nlohmann::json player = nlohmann::json::parse(made.body);
    id = player["id"];
    token = player["token"];
  }
  std::unique_ptr<holdline::TempDir> dir;
  std::unique_ptr<holdline::ScoreStore> store;
  std::unique_ptr<holdline::ReplayProver> prover;
  std::unique_ptr<holdline::LeaderboardApi> api;
  std::string id, token;
};

std::string Substituted(std::string text, const Server& s) {
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"$TOKEN", s.token},
                                    {"$PLAYER", s.id},
                                    {"$BUILD", s.prover->Build().build}})
    for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
  return text;
}

std::string_view Line(std::string_view& rest) {
  const size_t end = rest.find('\n');
  const std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Server server;
  const std::string input = Substituted(std::string(reinterpret_cast<const char*>(data), size), server);
  std::string_view rest = input;
  holdline::ApiRequest request;
  request.address = "127.0.0.1";
  request.method = Line(rest);
  const std::string_view target = Line(rest);
  const size_t question = target.find('?');
  request.path = target.substr(0, question);
  if (question != std::string_view::npos) {
    std::string_view query = target.substr(question + 1);
    while (!query.empty()) {
      const size_t amp = query.find('&');
      const std::string_view pair = query.substr(0, amp);
      const size_t eq = pair.find('=');
      request.query.emplace(std::string(pair.substr(0, eq)),
                            eq == std::string_view::npos ? std::string() : std::string(pair.substr(eq + 1)));
      query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    }
  }
  for (std::string_view line = Line(rest); !line.empty(); line = Line(rest)) {
    const size_t colon = line.find(':');
    std::string name(line.substr(0, colon));
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    request.headers.emplace(std::move(name), std::string(value));
  }
  request.body = std::string(rest);

  const holdline::ApiResponse response = server.api->Handle(request);
  static const std::set<int> kStatuses = {200, 201, 204, 400, 401, 403, 404, 405, 409, 422, 429, 500, 503};
  if (!kStatuses.contains(response.status)) __builtin_trap();
  // 500 is the store failing, which a request must never bring about.
  if (response.status == 500) __builtin_trap();
  const bool download = response.contentType.starts_with("text/plain");
  if (response.status != 204 && !download && !nlohmann::json::accept(response.body)) __builtin_trap();
  return 0;
}
