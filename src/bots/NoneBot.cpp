/*
 * Each decision depends only on whether the preparation is on.
 */
#include "bots/NoneBot.h"

#include "bots/BotView.h"

namespace holdline {

BotAction NoneBot::Decide(const BotView& view) {
  return view.Preparing() ? BotAction::Press("Start") : BotAction::Wait();
}

}  // namespace holdline
