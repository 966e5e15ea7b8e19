// One game of `holdline simulate` as its front made it: by default a plain headless session; the
// app can hand in one that records the game and reports its score online.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "session/GameSession.h"

namespace holdline {

class SimulatedGame {
 public:
  virtual ~SimulatedGame() = default;
  virtual GameSession& session() = 0;
  // Called once the game has ended (or timed out), before it goes: what the front made of it for
  // the game's JSON line, under "online" (null: nothing).
  virtual nlohmann::ordered_json Finish() { return nullptr; }
};

// Starts a game's session; nothing, with `error` set, when it cannot.
using SimulatedGameStart =
    std::function<std::unique_ptr<SimulatedGame>(const SessionOptions& options, std::string& error)>;

}  // namespace holdline
