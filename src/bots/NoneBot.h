// The bot that builds nothing: it starts the game and lets the waves come. A level it can win
// is too easy.
#pragma once

#include "bots/Bot.h"

namespace holdline {

class NoneBot : public Bot {
 public:
  void Begin(const BotView&, uint64_t) override {}
  // Presses Start in the preparation; waits otherwise.
  BotAction Decide(const BotView& view) override;
};

}  // namespace holdline
