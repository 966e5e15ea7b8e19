// The greedy bot: a simple strong player. It builds the level's maze plan (MazePlan) cell by
// cell with the cheapest tower that fires at every enemy, as soon as the money allows, before the
// first wave and during the game; once the maze stands it upgrades the tower that covers the most
// of the route. It never sells, and it calls the next wave early when the field is empty, the
// wave has been sent in full and most lives are left.
#pragma once

#include <string>
#include <vector>

#include "bots/Bot.h"
#include "bots/MazePlan.h"
#include "platform/ObjectId.h"

namespace holdline {

struct TowerKind;

class GreedyBot : public Bot {
 public:
  // `plan` must be the plan of the level played and outlive the bot.
  explicit GreedyBot(const MazePlan& plan);

  void Begin(const BotView& view, uint64_t seed) override;
  BotAction Decide(const BotView& view) override;

 private:
  // The next build: a shop press, a tap on a marker, a scroll toward one; Wait when there is
  // nothing to build now or not enough money for the next cell.
  BotAction Build(const BotView& view);
  // Picks the tower to upgrade next and heads for it; Wait when none is affordable.
  BotAction Upgrade(const BotView& view);
  // Carries on with the upgrade picked before: selects the tower, then presses Upgrade.
  BotAction ContinueUpgrade(const BotView& view);
  bool PlanComplete(const BotView& view) const;
  // Cells of the finished maze's route within `range` of `cell`.
  int Coverage(Cell cell, float range) const;

  const MazePlan& plan_;
  std::vector<Cell> route_;          // the finished maze's route
  const TowerKind* kind_ = nullptr;  // what every cell gets
  std::vector<bool> refused_;        // per plan cell: refused for good in this game
  ObjectId upgradeTarget_;
};

}  // namespace holdline
