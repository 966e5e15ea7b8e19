// The leaderboard's HTTP API, without the HTTP: routes, authentication, rate limits, CORS and the
// JSON answers. HttpServer feeds it requests from the socket; tests and the fuzz target call
// Handle directly. Thread-safe: requests may be handled on many threads at once.
//
//   POST  /v1/players          a new anonymous player: {"id","token","name"}; body {} or {"name"}
//   PATCH /v1/players/<id>     {"name"} with the player's token: the new display name
//   POST  /v1/scores           a replay file as the body, with the player's token: the score it
//                              proves, stored once per replay (201 new, 200 already stored)
//   GET   /v1/leaderboard      ?difficulty=0|1|2&limit=N&around=<player id>
//   GET   /v1/replays/<id>     the replay file of a stored score
//   GET   /v1/server           the build replays must come from
// Errors are {"error": "..."} with 400 (bad request), 401 (no or a wrong token), 403 (another
// player's token), 404, 405, 409 (a replay of another build), 413 (too large; HttpServer), 422 (a
// replay that proves nothing), 429 and 503 (with Retry-After).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "server/ApiMessage.h"
#include "server/RateLimiter.h"
#include "server/ReplayProver.h"
#include "server/ScoreStore.h"
#include "server/ServerLimits.h"

namespace holdline {

class LeaderboardApi {
 public:
  struct Options {
    ServerLimits limits;
    // Page origins a browser may call from (CORS); "*" allows any. Empty: none.
    std::set<std::string> allowOrigins;
    // The wall clock in seconds since 1970-01-01 UTC, for the date of a player and a score.
    std::function<int64_t()> clock;
    // Where the server's own failures are written (a store error is not shown to the client).
    std::function<void(const std::string&)> log;
  };

  // `store` and `prover` must outlive the API.
  LeaderboardApi(ScoreStore& store, ReplayProver& prover, Options options);

  ApiResponse Handle(const ApiRequest& request);

 private:
  struct Caller {
    std::optional<StoredPlayer> player;
    std::optional<ApiResponse> refusal;  // 401, or 500 when the store failed
  };

  ApiResponse Route(const ApiRequest& request);
  ApiResponse NewPlayer(const ApiRequest& request);
  ApiResponse Rename(const ApiRequest& request, const std::string& id);
  ApiResponse SubmitScore(const ApiRequest& request);
  ApiResponse Leaderboard(const ApiRequest& request);
  ApiResponse ReplayFile(const std::string& id);
  ApiResponse ServerInfo() const;

  Caller Authenticate(const ApiRequest& request);
  // 429 when `limiter` has nothing left for `key`.
  std::optional<ApiResponse> Limit(RateLimiter& limiter, const std::string& key);
  ApiResponse StoreFailed(const std::string& error) const;
  void AddCors(const ApiRequest& request, ApiResponse& response) const;
  int64_t Now() const { return options_.clock ? options_.clock() : 0; }

  ScoreStore& store_;
  ReplayProver& prover_;
  Options options_;
  RateLimiter byAddress_;
  RateLimiter byPlayer_;
  RateLimiter registrations_;
};

// An error answer: {"error": message}.
ApiResponse ErrorResponse(int status, const std::string& message);

}  // namespace holdline
