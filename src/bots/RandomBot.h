// The random bot: at each decision it waits, or picks one of the actions a player could take
// right then (a shop button, a marker or a tower it can tap, Upgrade, Sell, Next, Start, a
// scroll of the map), first a kind of action at random and then one of that kind. Every action
// is valid when chosen; what it leads to is the game's business. Its own generator, seeded per
// game, keeps its choices apart from the game's random numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "bots/Bot.h"
#include "platform/Random.h"

namespace holdline {

class RandomBot : public Bot {
 public:
  // Reseeds its generator from the game's seed, so one game replays alone with that seed.
  void Begin(const BotView& view, uint64_t seed) override;
  BotAction Decide(const BotView& view) override;

 private:
  Random random_{0};
  // The candidates of one decision, one list per kind of action; kept to reuse their room.
  std::vector<std::vector<BotAction>> kinds_;
};

}  // namespace holdline
