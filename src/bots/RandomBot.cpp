#include "bots/RandomBot.h"

#include "bots/BotView.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {
namespace {

// Share of decisions on which the bot just lets the game run.
constexpr float kWaitShare = 0.5f;
constexpr uint64_t kStream = 0x5eed'b075'0f5a'd0aaULL;
enum Kind { kShop, kMarker, kTower, kControl, kScroll, kKinds };

}  // namespace

void RandomBot::Begin(const BotView&, uint64_t seed) {
  // Not the game's own seed: the two generators would draw the same numbers.
  random_.Seed(seed ^ kStream);
  kinds_.resize(kKinds);
}

BotAction RandomBot::Decide(const BotView& view) {
  if (!view.Preparing() && !view.Running()) return BotAction::Wait();
  if (random_.Value() < kWaitShare) return BotAction::Wait();
  for (std::vector<BotAction>& k : kinds_) k.clear();

  for (const BotView::ShopButton& b : view.Shop())
    if (view.CanPress(b.control)) kinds_[kShop].push_back(BotAction::Press(b.control));
  for (const BotView::Marker& m : view.Markers()) {
    if (!m.allowed) continue;
    const Vec2 at{static_cast<float>(m.cell.x), static_cast<float>(m.cell.y)};
    // Only what can be tapped as the map lies now; scrolling is an action of its own.
    if (BotAction a = view.Reach(at, m.id); a.kind == BotAction::Kind::kTap) kinds_[kMarker].push_back(a);
  }
  for (const BotView::Tower& t : view.Towers())
    if (const GameObject* o = view.scene().Get(t.id))
      if (BotAction a = view.Reach(o->Position().xy(), t.id); a.kind == BotAction::Kind::kTap)
        kinds_[kTower].push_back(a);
  for (const char* control : {"Upgrade", "Sell", "Next", "Start"})
    if (view.CanPress(control)) kinds_[kControl].push_back(BotAction::Press(control));
  if (view.CameraMax() > view.CameraMin())
    kinds_[kScroll].push_back(BotAction::Scroll(random_.Range(view.CameraMin(), view.CameraMax())));

  int present = 0;
  for (const std::vector<BotAction>& k : kinds_) present += k.empty() ? 0 : 1;
  if (present == 0) return BotAction::Wait();
  int pick = random_.Range(0, present);
  for (const std::vector<BotAction>& k : kinds_) {
    if (k.empty()) continue;
    if (pick-- == 0) return k[static_cast<size_t>(random_.Range(0, static_cast<int>(k.size())))];
  }
  return BotAction::Wait();
}

}  // namespace holdline
