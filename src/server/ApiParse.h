// Reading the parts of a request the API takes from outside: the bearer token, a JSON body, the
// leaderboard's query. Each returns the value or says what is wrong with it; none throws.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/ApiMessage.h"
#include "server/ScoreStore.h"

namespace holdline {

// The token of an "Authorization: Bearer <token>" header; nothing when there is none, or not one
// (the scheme's case does not count).
std::optional<std::string> BearerToken(const ApiRequest& request);

// A JSON object body, at most `depth` levels deep; nothing with `error` set for anything else.
std::optional<nlohmann::json> JsonObjectBody(const std::string& body, std::string& error, int depth = 4);

// The name of a body {"name": "..."} (the only field it may have), checked by PlayerNameProblem.
std::optional<std::string> NameField(const nlohmann::json& body, std::string& error);

// The leaderboard's query: difficulty (0, 1, 2, or absent for all), limit (1 to `maxRows`,
// default 10), around (a player id). Unknown or repeated parameters are refused.
struct LeaderboardQuery {
  BoardQuery board;
  std::optional<std::string> around;
};
std::optional<LeaderboardQuery> ReadLeaderboardQuery(const ApiRequest& request, int maxRows,
                                                     std::string& error);

// Whether `id` has the shape of a player or score id (lower-case hex of the given length).
bool IsHexId(const std::string& id, size_t length);

}  // namespace holdline
