/*
 * Keeps no state: each decision depends only on whether the view is preparing.
 */
#include "app/NoneBot.h"

#include "app/BotView.h"

namespace holdline {

BotAction NoneBot::Decide(const BotView& view) {
  return view.Preparing() ? BotAction::Press("Start") : BotAction::Wait();
}

}  // namespace holdline
