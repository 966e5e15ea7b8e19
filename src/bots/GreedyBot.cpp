/*
 * Chooses one action per decision by a fixed priority: carry on with the upgrade already picked,
 * build a plan cell, upgrade once no plan cell is left, start the game, call the next wave early,
 * else wait. A helper that answers Wait passes the turn to the next one. A build or upgrade can
 * take several decisions (shop press or tower selection, scrolls, then the final tap or press), so
 * the view is read afresh at each. Begin must run before Decide, because it sizes the refused list
 * to the plan and picks the tower kind.
 */
#include "bots/GreedyBot.h"

#include "bots/BotView.h"
#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "towers/TowerController.h"

namespace holdline {
namespace {

// Lives below this share of the start keep the bot from calling waves early.
constexpr float kSafeLives = 0.75f;

}  // namespace

GreedyBot::GreedyBot(const MazePlan& plan) : plan_(plan), route_(plan.Route(plan.Order().size())) {}

void GreedyBot::Begin(const BotView& view, uint64_t) {
  refused_.assign(plan_.Order().size(), false);
  upgradeTarget_ = {};
  kind_ = nullptr;
  // The cheapest tower that fires at ground and air enemies alike.
  for (const TowerKind& k : view.level().towerKinds) {
    // ShopFor searches the shop list of the last Refresh, so the view must be refreshed before
    // Begin or no kind qualifies.
    if (!k.Shooting() || !k.lockOnTarget || !k.lockOnTarget->anyEnemy || !view.ShopFor(k.towerName)) continue;
    // The strict comparison keeps the first of equally cheap kinds.
    if (!kind_ || k.costs[0] < kind_->costs[0]) kind_ = &k;
  }
}

BotAction GreedyBot::Decide(const BotView& view) {
  const bool preparing = view.Preparing();
  if (!preparing && !view.Running()) return BotAction::Wait();
  // Comes before building, so that a shop press does not cut in between selecting the tower and
  // pressing Upgrade.
  if (upgradeTarget_) {
    const BotAction next = ContinueUpgrade(view);
    if (next.kind != BotAction::Kind::kWait) return next;
  }
  if (BotAction build = Build(view); build.kind != BotAction::Kind::kWait) return build;
  if (PlanComplete(view))
    if (BotAction up = Upgrade(view); up.kind != BotAction::Kind::kWait) return up;
  if (preparing) return BotAction::Press("Start");

  const GameController& g = view.game();
  // currentWave counts from zero: with 10 waves, 9 is the last.
  const bool lastWave = g.currentWave + 1 >= static_cast<int>(view.level().waves.size());
  // With 20 lives at the start, 15 are enough and 14 are not.
  const bool livesSafe = static_cast<float>(g.currentLives) >= kSafeLives * static_cast<float>(g.startLives);
  if (!lastWave && livesSafe && view.Enemies() == 0 && view.WaveSent() && view.CanPress("Next"))
    return BotAction::Press("Next");
  return BotAction::Wait();
}

BotAction GreedyBot::Build(const BotView& view) {
  if (!kind_) return BotAction::Wait();
  const std::vector<Cell>& order = plan_.Order();
  const int money = view.game().currentMoney;
  if (money < kind_->costs[0]) return BotAction::Wait();
  const BotView::ShopButton* shop = view.ShopFor(kind_->towerName);
  bool anyLeft = false;
  for (size_t i = 0; i < order.size(); ++i) {
    if (refused_[i] || view.TowerAt(order[i])) continue;
    anyLeft = true;
    // Without this kind chosen and the zone shown there is no marker to tap, so one unbuilt cell
    // is enough to know that the shop must be pressed first.
    if (!shop->chosen || !view.ZoneShown()) break;
    const BotView::Marker* marker = view.MarkerAt(order[i]);
    if (!marker) continue;
    if (marker->blocked) {
      refused_[i] = true;
      continue;
    }
    // An enemy close by: another cell of the plan for now.
    if (!marker->allowed) continue;
    const Vec2 at{static_cast<float>(order[i].x), static_cast<float>(order[i].y)};
    // Wait here means this cell cannot be tapped now, so the loop tries later cells; the plan's
    // order is a preference, not a guarantee.
    if (BotAction reach = view.Reach(at, marker->id); reach.kind != BotAction::Kind::kWait) return reach;
  }
  // The shop opens the zone (again) with this kind chosen.
  if (anyLeft && (!shop->chosen || !view.ZoneShown()) && view.CanPress(shop->control))
    return BotAction::Press(shop->control);
  return BotAction::Wait();
}

// Refused cells count as done; otherwise a single one would hold back upgrades for the whole game.
bool GreedyBot::PlanComplete(const BotView& view) const {
  const std::vector<Cell>& order = plan_.Order();
  for (size_t i = 0; i < order.size(); ++i)
    if (!refused_[i] && !view.TowerAt(order[i])) return false;
  return true;
}

BotAction GreedyBot::Upgrade(const BotView& view) {
  const int money = view.game().currentMoney;
  const BotView::Tower* best = nullptr;
  long bestScore = -1;
  for (const BotView::Tower& t : view.Towers()) {
    const TowerController& c = *t.tower;
    const size_t next = static_cast<size_t>(c.level) + 1;
    // Level n pays costs[n + 1] to rise, so a missing next entry ends the upgrades just as
    // maxLevel does.
    if (c.upgrading || c.level >= c.maxLevel || next >= c.costs.size() || c.costs[next] > money) continue;
    // Most route in reach first; among equals the lowest level, which upgrades fastest.
    const long score = static_cast<long>(Coverage(t.cell, c.ranges[next])) * 100 - c.level;
    if (score > bestScore) {
      bestScore = score;
      best = &t;
    }
  }
  if (!best) return BotAction::Wait();
  upgradeTarget_ = best->id;
  return ContinueUpgrade(view);
}

// Looks the tower up by id and repeats the checks at each call, since it may be gone, upgrading or
// too dear by now. Giving up clears the target, so a later decision picks afresh.
BotAction GreedyBot::ContinueUpgrade(const BotView& view) {
  const GameObject* o = view.scene().Get(upgradeTarget_);
  const TowerController* t = o ? o->Get<TowerController>() : nullptr;
  const size_t next = t ? static_cast<size_t>(t->level) + 1 : 0;
  if (!t || t->upgrading || t->level >= t->maxLevel || next >= t->costs.size() ||
      t->costs[next] > view.game().currentMoney) {
    upgradeTarget_ = {};
    return BotAction::Wait();
  }
  if (view.Selected() == t) {
    // Cleared before the press, so a press that fails is not repeated for the same target.
    upgradeTarget_ = {};
    return view.CanPress("Upgrade") ? BotAction::Press("Upgrade") : BotAction::Wait();
  }
  BotAction reach = view.Reach(o->Position().xy(), upgradeTarget_);
  if (reach.kind == BotAction::Kind::kWait) upgradeTarget_ = {};
  return reach;
}

// Compares squared distances between cell centres, with the edge included: at range 2.5 an offset
// of (2, 1) counts, 5 against 6.25, and (2, 2) does not, 8 against 6.25.
int GreedyBot::Coverage(Cell cell, float range) const {
  int n = 0;
  for (Cell r : route_) {
    const float dx = static_cast<float>(r.x - cell.x);
    const float dy = static_cast<float>(r.y - cell.y);
    n += dx * dx + dy * dy <= range * range ? 1 : 0;
  }
  return n;
}

}  // namespace holdline
