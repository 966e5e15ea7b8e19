/*
 * Answers the leaderboard's requests from a ScoreStore and a ReplayProver. Handle charges requests
 * other than OPTIONS to their address, Route picks a handler by path and then by method, and the
 * CORS headers go onto whatever answer results. Renaming a player and submitting a score first
 * pass Authenticate and a limit per player, before the body is parsed. A new score's numbers come
 * from the prover's replay of the game, never from figures the client states, and the row is
 * stored under a hash of the replay's text.
 */
#include "server/LeaderboardApi.h"

#include <cmath>
#include <ctime>

#include <nlohmann/json.hpp>

#include "server/ApiParse.h"
#include "server/PlayerToken.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kPlayers = "/v1/players";
// Ends in a slash, unlike kPlayers, because it also starts the replay links in the answers; Route
// matches the same constant, so links and route stay in step.
constexpr std::string_view kReplays = "/v1/replays/";

// Bytes that are not valid UTF-8 are replaced, where dump would by default throw; error messages
// can quote text the client sent.
ApiResponse JsonResponse(int status, const Json& body) {
  ApiResponse r;
  r.status = status;
  r.body = body.dump(-1, ' ', false, Json::error_handler_t::replace);
  return r;
}

// HTTP requires a 405 to list the permitted methods in Allow.
ApiResponse MethodNotAllowed(const std::string& allow) {
  ApiResponse r = ErrorResponse(405, "this path takes " + allow);
  r.headers.emplace_back("Allow", allow);
  return r;
}

// Retry-After takes whole seconds. Rounding up keeps a client that waits as told from coming back
// early: 2.3 s becomes 3, and 0 becomes 1.
ApiResponse WithRetryAfter(ApiResponse r, std::chrono::steady_clock::duration wait) {
  const double seconds = std::chrono::duration<double>(wait).count();
  r.headers.emplace_back("Retry-After",
                         std::to_string(std::max<int64_t>(1, static_cast<int64_t>(std::ceil(seconds)))));
  return r;
}

// gmtime_r fills the caller's struct, so requests on several threads share no buffer. 0 gives
// 1970-01-01T00:00:00Z.
std::string IsoDate(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

Json RowJson(const BoardRow& row) {
  return {
      {"rank", row.rank},   {"player", row.playerId},       {"name", row.name},
      {"score", row.score}, {"difficulty", row.difficulty}, {"wave", row.wave},
      {"lives", row.lives}, {"date", IsoDate(row.created)}, {"replay", std::string(kReplays) + row.scoreId}};
}

}  // namespace

ApiResponse ErrorResponse(int status, const std::string& message) {
  return JsonResponse(status, Json{{"error", message}});
}

// The limiters read `options_`, not the parameter, which has been moved from by then. Members are
// initialised in the order the class declares them, so `options_` must stay declared before the
// limiters.
LeaderboardApi::LeaderboardApi(ScoreStore& store, ReplayProver& prover, Options options)
    : store_(store),
      prover_(prover),
      options_(std::move(options)),
      byAddress_(options_.limits.addressRatePerSecond, options_.limits.addressBurst),
      byPlayer_(options_.limits.playerRatePerSecond, options_.limits.playerBurst),
      registrations_(options_.limits.registerRatePerSecond, options_.limits.registerBurst) {}

ApiResponse LeaderboardApi::Handle(const ApiRequest& request) {
  ApiResponse response;
  // A browser sends its preflight ahead of the real request, so it is answered without being
  // charged to the address. The empty content type marks an answer without a body.
  if (request.method == "OPTIONS") {
    response.status = 204;
    response.contentType.clear();
  } else if (std::optional<ApiResponse> limited = Limit(byAddress_, "address " + request.address)) {
    response = std::move(*limited);
  } else {
    response = Route(request);
  }
  // Done for refusals too; without these headers a page on another origin could not read a 429 or
  // its Retry-After.
  AddCors(request, response);
  return response;
}

// The shape of an id is checked before the method, so a malformed id is a 404 whatever the method,
// and handlers only see ids of the right length in lower-case hex.
ApiResponse LeaderboardApi::Route(const ApiRequest& request) {
  const std::string& path = request.path;
  const std::string& method = request.method;
  if (path == kPlayers) return method == "POST" ? NewPlayer(request) : MethodNotAllowed("POST");
  if (path.starts_with(std::string(kPlayers) + "/")) {
    const std::string id = path.substr(kPlayers.size() + 1);
    if (!IsHexId(id, 32)) return ErrorResponse(404, "no such player");
    return method == "PATCH" ? Rename(request, id) : MethodNotAllowed("PATCH");
  }
  if (path == "/v1/scores") return method == "POST" ? SubmitScore(request) : MethodNotAllowed("POST");
  if (path == "/v1/leaderboard") return method == "GET" ? Leaderboard(request) : MethodNotAllowed("GET");
  if (path.starts_with(kReplays)) {
    const std::string id = path.substr(kReplays.size());
    if (!IsHexId(id, 64)) return ErrorResponse(404, "no such replay");
    return method == "GET" ? ReplayFile(id) : MethodNotAllowed("GET");
  }
  if (path == "/v1/server") return method == "GET" ? ServerInfo() : MethodNotAllowed("GET");
  return ErrorResponse(404, "no such path");
}

ApiResponse LeaderboardApi::NewPlayer(const ApiRequest& request) {
  // A second, separate allowance: Handle has already charged this request to its address.
  if (std::optional<ApiResponse> limited = Limit(registrations_, "register " + request.address))
    return *limited;
  std::string name;
  if (!request.body.empty()) {
    std::string error;
    const std::optional<nlohmann::json> body = JsonObjectBody(request.body, error);
    if (!body) return ErrorResponse(400, error);
    // NameField insists on a name, so {} is let past it here and registers a nameless player, just
    // as an empty body does.
    if (!body->empty()) {
      const std::optional<std::string> given = NameField(*body, error);
      if (!given) return ErrorResponse(400, error);
      name = *given;
    }
  }
  const NewCredentials c = MakeCredentials();
  std::string error;
  // The store is given the salt and hash but not the token, which goes out in this answer alone.
  if (!store_.AddPlayer({c.playerId, name, c.salt, c.hash}, Now(), error)) return StoreFailed(error);
  return JsonResponse(201, Json{{"id", c.playerId}, {"token", c.token}, {"name", name}});
}

ApiResponse LeaderboardApi::Rename(const ApiRequest& request, const std::string& id) {
  Caller caller = Authenticate(request);
  if (caller.refusal) return *caller.refusal;
  // Comes before the limit, so a token of one player cannot use up the allowance of the player
  // named in the path.
  if (caller.player->id != id) return ErrorResponse(403, "this token belongs to another player");
  if (std::optional<ApiResponse> limited = Limit(byPlayer_, "player " + id)) return *limited;
  std::string error;
  const std::optional<nlohmann::json> body = JsonObjectBody(request.body, error);
  if (!body) return ErrorResponse(400, error);
  const std::optional<std::string> name = NameField(*body, error);
  if (!name) return ErrorResponse(400, error);
  if (!store_.RenamePlayer(id, *name, error)) return StoreFailed(error);
  return JsonResponse(200, Json{{"id", id}, {"name", *name}});
}

ApiResponse LeaderboardApi::SubmitScore(const ApiRequest& request) {
  Caller caller = Authenticate(request);
  if (caller.refusal) return *caller.refusal;
  // The key is the same as in Rename, so renames and submissions draw on one allowance.
  if (std::optional<ApiResponse> limited = Limit(byPlayer_, "player " + caller.player->id)) return *limited;
  if (request.body.empty()) return ErrorResponse(400, "the body is empty: send the replay file");
  Loaded<Replay> read = ParseReplay(request.body, "replay");
  if (!read) return ErrorResponse(422, read.error);
  // The text as the replay layer writes it: two copies of one game that differ only in spacing
  // are one replay, and a replay stored already was proven already.
  std::string text = ReplayText(*read.value);
  // The hash is the score's id and the last part of its replay link, so it has to fit the 64 hex
  // digits Route asks for.
  const std::string id = StrongHash(text);
  std::string error;
  bool inserted = false;
  std::optional<StoredScore> stored = store_.FindScore(id, error);
  // An empty result means "not found" only while `error` is empty; otherwise the lookup itself
  // failed.
  if (!stored && !error.empty()) return StoreFailed(error);
  if (!stored) {
    // This moves the replay away, so the text and its hash must be made before it.
    Proof proof = prover_.Prove(std::move(*read.value));
    // Only kProven goes on to the store. A busy prover is the one verdict worth retrying
    // unchanged, hence its 503 with a wait of 2 seconds.
    switch (proof.verdict) {
      case Proof::Verdict::kOtherBuild:
        return ErrorResponse(409, proof.message);
      case Proof::Verdict::kRefused:
        return ErrorResponse(422, proof.message);
      case Proof::Verdict::kBusy:
        return WithRetryAfter(ErrorResponse(503, proof.message), std::chrono::seconds(2));
      case Proof::Verdict::kProven:
        break;
    }
    const Verification& v = proof.verification;
    StoredScore score;
    score.id = id;
    score.replay = std::move(text);
    score.playerId = caller.player->id;
    score.score = v.replayed.score;
    score.difficulty = v.difficulty;
    score.wave = v.waveReached;
    score.lives = v.replayed.lives;
    score.won = v.outcome == GameOutcome::kWon;
    score.created = Now();
    // Two requests with the same replay can both miss in FindScore before either adds it, so the
    // answer is built from the row that comes back, not from `score`.
    stored = store_.AddScore(score, inserted, error);
    if (!stored) return StoreFailed(error);
  }
  // The rank is the player's at this difficulty, not this score's own. For a replay stored
  // earlier, the row's player may be someone other than the caller.
  const std::optional<int64_t> rank = store_.RankOf(stored->playerId, stored->difficulty, error);
  if (!rank) return StoreFailed(error);
  return JsonResponse(inserted ? 201 : 200, Json{{"id", stored->id},
                                                 {"player", stored->playerId},
                                                 {"score", stored->score},
                                                 {"difficulty", stored->difficulty},
                                                 {"wave", stored->wave},
                                                 {"lives", stored->lives},
                                                 {"won", stored->won},
                                                 {"date", IsoDate(stored->created)},
                                                 {"duplicate", !inserted},
                                                 {"rank", *rank},
                                                 {"replay", std::string(kReplays) + stored->id}});
}

ApiResponse LeaderboardApi::Leaderboard(const ApiRequest& request) {
  std::string error;
  std::optional<LeaderboardQuery> q =
      ReadLeaderboardQuery(request, options_.limits.maxLeaderboardRows, error);
  if (!q) return ErrorResponse(400, error);
  Json body;
  // A negative difficulty means all of them and is shown as null.
  body["difficulty"] = q->board.difficulty < 0 ? Json(nullptr) : Json(q->board.difficulty);
  if (q->around) {
    const std::optional<int64_t> rank = store_.RankOf(*q->around, q->board.difficulty, error);
    if (!rank) return StoreFailed(error);
    body["playerRank"] = *rank;
    // Puts the player near the middle of the page: rank 50 with limit 10 gives offset 50 - 1 - 5 =
    // 44, and rank 3 would give -3, held at 0. Rank 0 counts as no rank and leaves the offset
    // alone.
    if (*rank > 0) q->board.offset = std::max<int64_t>(0, *rank - 1 - q->board.limit / 2);
  }
  const std::optional<std::vector<BoardRow>> rows = store_.Board(q->board, error);
  if (!rows) return StoreFailed(error);
  // Set explicitly so that a board without rows answers [] and not a missing field.
  body["rows"] = Json::array();
  for (const BoardRow& row : *rows) body["rows"].push_back(RowJson(row));
  return JsonResponse(200, body);
}

ApiResponse LeaderboardApi::ReplayFile(const std::string& id) {
  std::string error;
  const std::optional<std::string> text = store_.ReplayOf(id, error);
  if (!text) return error.empty() ? ErrorResponse(404, "no such replay") : StoreFailed(error);
  ApiResponse r;
  r.contentType = "text/plain; charset=utf-8";
  r.body = *text;
  return r;
}

ApiResponse LeaderboardApi::ServerInfo() const {
  const BuildIdentity& b = prover_.Build();
  return JsonResponse(200, Json{{"version", b.version},
                                {"build", b.build},
                                {"describe", b.Describe()},
                                {"alsoProves", prover_.AlsoProves()}});
}

// Returns either a refusal or a player; callers must test `refusal` before they use `player`. The
// token itself yields the id to look up, and is then checked against that player's salt and hash.
LeaderboardApi::Caller LeaderboardApi::Authenticate(const ApiRequest& request) {
  Caller caller;
  const std::optional<std::string> token = BearerToken(request);
  const std::optional<std::string> id = token ? TokenPlayerId(*token) : std::nullopt;
  if (!id) {
    caller.refusal = ErrorResponse(401, "send the player's token: Authorization: Bearer <token>");
    caller.refusal->headers.emplace_back("WWW-Authenticate", "Bearer");
    return caller;
  }
  std::string error;
  std::optional<StoredPlayer> player = store_.FindPlayer(*id, error);
  if (!player && !error.empty()) {
    caller.refusal = StoreFailed(error);
    return caller;
  }
  // An unknown player and a wrong token get the same answer, so it does not tell which of the two
  // it was.
  if (!player || !TokenMatches(*token, player->salt, player->hash)) {
    caller.refusal = ErrorResponse(401, "the token is not valid");
    caller.refusal->headers.emplace_back("WWW-Authenticate", "Bearer error=\"invalid_token\"");
    return caller;
  }
  caller.player = std::move(player);
  return caller;
}

// Nothing means the request may go on. The steady clock keeps changes of the system time from
// altering an allowance.
std::optional<ApiResponse> LeaderboardApi::Limit(RateLimiter& limiter, const std::string& key) {
  std::chrono::steady_clock::duration wait{};
  if (limiter.Take(key, std::chrono::steady_clock::now(), wait)) return std::nullopt;
  return WithRetryAfter(ErrorResponse(429, "too many requests; slow down"), wait);
}

ApiResponse LeaderboardApi::StoreFailed(const std::string& error) const {
  // The store's message stays in the server's log; the client learns only that it failed.
  if (options_.log) options_.log("store: " + error);
  return ErrorResponse(500, "the score store failed; try again later");
}

void LeaderboardApi::AddCors(const ApiRequest& request, ApiResponse& response) const {
  const auto origin = request.headers.find("origin");
  if (origin == request.headers.end() || options_.allowOrigins.empty()) return;
  // With "*" in the list any origin gets "*"; otherwise the header can name just one origin, so
  // the request's own is echoed once it is found in the list.
  const bool any = options_.allowOrigins.contains("*");
  if (!any && !options_.allowOrigins.contains(origin->second)) return;
  response.headers.emplace_back("Access-Control-Allow-Origin", any ? "*" : origin->second);
  response.headers.emplace_back("Vary", "Origin");
  // Scripts cannot read Retry-After across origins unless it is exposed.
  response.headers.emplace_back("Access-Control-Expose-Headers", "Retry-After");
  if (request.method == "OPTIONS") {
    // A method newly added to Route must be listed here as well, or browsers will block it across
    // origins.
    response.headers.emplace_back("Access-Control-Allow-Methods", "GET, POST, PATCH, OPTIONS");
    response.headers.emplace_back("Access-Control-Allow-Headers", "Authorization, Content-Type");
    response.headers.emplace_back("Access-Control-Max-Age", "600");
  }
}

}  // namespace holdline
