/*
 * Checks the parts of a request that come from the client before the API acts on them. The readers
 * with an `error` parameter stop at the first problem and leave there a sentence fit to send back,
 * naming the field or parameter at fault where there is one. They keep no state and never reach
 * the store, so the calls need no order, except that NameField works on an object JsonObjectBody
 * has already accepted.
 */
#include "server/ApiParse.h"

#include <charconv>
#include <set>

#include "server/PlayerName.h"

namespace holdline {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// from_chars skips no spaces, takes no plus sign and reports overflow in `ec`; the test of `end`
// refuses trailing text. So "12" gives 12, while "12x", "+5" and "" give nothing. "-3" does parse,
// so callers check the range themselves.
std::optional<int64_t> WholeNumber(const std::string& text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::string> BearerToken(const ApiRequest& request) {
  const auto [first, last] = request.headers.equal_range("authorization");
  // Exactly one header is accepted, since two would leave it open which token counts.
  if (first == last || std::next(first) != last) return std::nullopt;
  const std::string& value = first->second;
  constexpr std::string_view kScheme = "bearer ";
  // The scheme with its space is 7 characters; `<=` also turns away a value that ends right after
  // it.
  if (value.size() <= kScheme.size() ||
      !EqualsNoCase(std::string_view(value).substr(0, kScheme.size()), kScheme))
    return std::nullopt;
  std::string token = value.substr(kScheme.size());
  while (!token.empty() && token.front() == ' ') token.erase(token.begin());
  while (!token.empty() && token.back() == ' ') token.pop_back();
  if (token.empty()) return std::nullopt;
  return token;
}

std::optional<nlohmann::json> JsonObjectBody(const std::string& body, std::string& error, int depth) {
  bool tooDeep = false;
  // Returning false makes the parser discard the value, and `tooDeep` stays set from then on.
  const nlohmann::json::parser_callback_t limit = [&](int level, nlohmann::json::parse_event_t,
                                                      nlohmann::json&) {
    if (level > depth) tooDeep = true;
    return !tooDeep;
  };
  // The last argument turns exceptions off: a syntax error comes back as a discarded value.
  nlohmann::json value = nlohmann::json::parse(body, limit, false);
  // Tested before is_discarded, because values dropped for their depth would otherwise be reported
  // as bad JSON or go missing unnoticed.
  if (tooDeep) {
    error = "the body nests deeper than " + std::to_string(depth) + " levels";
    return std::nullopt;
  }
  if (value.is_discarded()) {
    error = "the body is not JSON";
    return std::nullopt;
  }
  if (!value.is_object()) {
    error = "the body is not a JSON object";
    return std::nullopt;
  }
  return value;
}

std::optional<std::string> NameField(const nlohmann::json& body, std::string& error) {
  // Other fields are refused first, so a misspelt "nmae" is named in the error instead of reported
  // as a missing name.
  for (const auto& [key, value] : body.items())
    if (key != "name") {
      error = "unknown field \"" + key + "\": the body takes only \"name\"";
      return std::nullopt;
    }
  const auto name = body.find("name");
  if (name == body.end() || !name->is_string()) {
    error = "name: want a string";
    return std::nullopt;
  }
  const std::string text = name->get<std::string>();
  if (std::string problem = PlayerNameProblem(text); !problem.empty()) {
    error = "name: " + problem;
    return std::nullopt;
  }
  return text;
}

std::optional<LeaderboardQuery> ReadLeaderboardQuery(const ApiRequest& request, int maxRows,
                                                     std::string& error) {
  LeaderboardQuery q;
  std::set<std::string> seen;
  for (const auto& [key, value] : request.query) {
    if (!seen.insert(key).second) {
      error = key + ": given twice";
      return std::nullopt;
    }
    if (key == "difficulty") {
      const std::optional<int64_t> d = WholeNumber(value);
      // The range is checked on the 64-bit value, before the cast to int could cut it down.
      if (!d || *d < 0 || *d > 2) {
        error = "difficulty: want 0, 1 or 2";
        return std::nullopt;
      }
      q.board.difficulty = static_cast<int>(*d);
    } else if (key == "limit") {
      const std::optional<int64_t> n = WholeNumber(value);
      if (!n || *n < 1 || *n > maxRows) {
        error = "limit: want a whole number from 1 to " + std::to_string(maxRows);
        return std::nullopt;
      }
      q.board.limit = static_cast<int>(*n);
    } else if (key == "around") {
      if (!IsHexId(value, 32)) {
        error = "around: want a player id (32 hex digits)";
        return std::nullopt;
      }
      q.around = value;
    } else {
      error = "unknown parameter \"" + key + "\": the leaderboard takes difficulty, limit and around";
      return std::nullopt;
    }
  }
  return q;
}

// Upper case is refused, not folded, so an id has a single spelling.
bool IsHexId(const std::string& id, size_t length) {
  if (id.size() != length) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace holdline
