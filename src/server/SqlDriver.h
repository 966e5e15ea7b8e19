// One SQL database the score store runs its statements on. Statements are written once for both
// drivers: parameters are $1, $2, … and every value is bound, never spliced into the text; results
// come back as text (NULL as ""). A driver may be called from any thread at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace holdline {

using SqlValue = std::variant<int64_t, std::string>;
using SqlRows = std::vector<std::vector<std::string>>;

class SqlDriver {
 public:
  virtual ~SqlDriver() = default;

  // Runs one statement with `params` bound to $1, $2, …; its rows, or nothing with `error` set.
  virtual std::optional<SqlRows> Run(std::string_view sql, const std::vector<SqlValue>& params,
                                     std::string& error) = 0;
  // "sqlite FILE" or "postgresql": what the server says it stores in.
  virtual std::string Describe() const = 0;
};

}  // namespace holdline
