/*
 * Gives a bot its picture of the game in two ways. Refresh copies the shop, markers, towers, enemy
 * count and the rectangles of pointer-taking UI into members, which the lookups by cell or tower
 * name scan; the questions about game phase, time, wave and selection read the scene live. Reach
 * uses both: a live hit test at the present camera height, then the stored rectangles for heights
 * the camera has not taken yet. The lookups return pointers into those lists, so the next Refresh
 * makes them stale.
 */
#include "bots/BotView.h"

#include <cmath>

#include "automation/ControlPress.h"
#include "camera/CameraDrag.h"
#include "construction/TowerButton.h"
#include "construction/ZoneMarkerController.h"
#include "game/GameController.h"
#include "game/Wave.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "towers/TowerController.h"

namespace holdline {
namespace {

// Halves go to the even neighbour under the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
Cell CellOf(Vec3 p) {
  return {static_cast<int>(std::nearbyint(p.x)), static_cast<int>(std::nearbyint(p.y))};
}

// Camera heights tried by Reach, in world units.
constexpr float kScrollStep = 0.25f;

}  // namespace

// The lists stay empty until the first Refresh. Both camera limits start at the present height, so
// the reachable range is that one height until a drag range is read.
BotView::BotView(const Scene& scene, const LevelData& level) : scene_(scene), level_(level) {
  const GameObject* g = scene_.FindWithTag("GameController");
  game_ = g ? g->Get<GameController>() : nullptr;
  cameraMin_ = cameraMax_ = CameraY();
}

void BotView::Refresh() {
  if (const GameObject* camera = scene_.Get(scene_.camera().object))
    if (const CameraDrag* drag = camera->Get<CameraDrag>(); drag && drag->DeltaMax() > drag->DeltaMin()) {
      cameraMin_ = drag->DeltaMin();
      cameraMax_ = drag->DeltaMax();
    }

  shop_.clear();
  for (ObjectId id : scene_.FindAllWithTag("TowerButton")) {
    const GameObject* o = scene_.Get(id);
    const TowerButton* button = o->Get<TowerButton>();
    if (!button) continue;
    shop_.push_back({o->name(), button->tower.Get(), button->Active(), button->Chosen()});
  }

  markers_.clear();
  if (game_)
    for (const ObjectRef& ref : game_->Markers()) {
      const GameObject* o = ref.Get();
      // A marker about to be destroyed can still be listed; leaving it out also keeps ZoneShown
      // from counting it.
      if (!o || o->DestroyPending()) continue;
      const ZoneMarkerController* m = o->Get<ZoneMarkerController>();
      if (!m) continue;
      markers_.push_back({o->id(), CellOf(o->Position()), m->ConstrAlowed(), m->Blocked()});
    }

  towers_.clear();
  for (ObjectId id : scene_.FindAllWithTag("Tower")) {
    const GameObject* o = scene_.Get(id);
    if (const TowerController* t = o->Get<TowerController>())
      towers_.push_back({id, CellOf(o->Position()), t});
  }

  enemies_ =
      static_cast<int>(scene_.FindAllWithTag("Enemy").size() + scene_.FindAllWithTag("AirEnemy").size());

  uiRects_.clear();
  for (ObjectId id : scene_.UiDrawOrder())
    if (const GameObject* o = scene_.Get(id); o && o->ui->TakesPointer())
      uiRects_.push_back(scene_.RectOf(id));
}

const BotView::Marker* BotView::MarkerAt(Cell cell) const {
  for (const Marker& m : markers_)
    if (m.cell == cell) return &m;
  return nullptr;
}

const BotView::Tower* BotView::TowerAt(Cell cell) const {
  for (const Tower& t : towers_)
    if (t.cell == cell) return &t;
  return nullptr;
}

const BotView::ShopButton* BotView::ShopFor(std::string_view towerName) const {
  for (const ShopButton& b : shop_)
    if (b.tower && b.tower->towerName == towerName) return &b;
  return nullptr;
}

const TowerController* BotView::Selected() const {
  // A pressed tower counts only while the upgrade menu is shown, so one left over from a closed
  // menu is not reported.
  if (!game_ || !GameController::IsShown(game_->upgradeMenu)) return nullptr;
  const TowerController* t = game_->pressedTower.Get();
  return t && t->active ? t : nullptr;
}

bool BotView::Preparing() const {
  return game_ && GameController::IsShown(game_->startButton) && CanPress("Start");
}

bool BotView::Running() const {
  if (!game_ || scene_.time().TimeScale() <= 0.0f) return false;
  return !GameController::IsShown(game_->startButton) && !GameController::IsShown(game_->mainMenu) &&
         !GameController::IsShown(game_->gameOverMenu) && !GameController::IsShown(game_->winMenu) &&
         !GameController::IsShown(game_->menuTransitionImg);
}

bool BotView::CanPress(std::string_view control) const {
  return static_cast<bool>(FindControlTap(scene_, control));
}

float BotView::Time() const {
  return scene_.time().Time();
}

// Judges by elapsed time, not by counting spawns: ten enemies at a wait of 0.5 count as sent 5
// seconds after WaveStartTime. A wave whose own spawnWait is zero uses the level's. An index
// outside the wave list gives true; a negative one becomes a huge size_t and takes the same exit.
bool BotView::WaveSent() const {
  if (!game_) return true;
  const size_t wave = static_cast<size_t>(game_->currentWave);
  if (wave >= level_.waves.size()) return true;
  const WaveData& w = level_.waves[wave];
  const float wait = w.spawnWait != 0.0f ? w.spawnWait : level_.gameController.spawnWait;
  return Time() - game_->WaveStartTime() >= wait * static_cast<float>(w.enemies.size());
}

float BotView::CameraY() const {
  return scene_.CameraCentre().y;
}

bool BotView::Covered(Vec2 screen) const {
  for (const ScreenRect& r : uiRects_)
    if (r.Contains(screen)) return true;
  return false;
}

BotAction BotView::Reach(Vec2 world, ObjectId object) const {
  const Vec2 screen = scene_.WorldToScreen(world);
  if (OnScreen(scene_, screen)) {
    const ObjectId hit = scene_.HitTest(screen);
    if (hit == object) return BotAction::Tap(world);
    // Something of the world lies on top: no camera height changes that.
    if (hit && !scene_.Get(hit)->ui) return BotAction::Wait();
  }
  // The nearest height, searching outward from the present one, where the point is on the
  // screen and clear of the UI (which stays put on the screen while the map scrolls).
  const Camera& camera = scene_.camera();
  const Vec2 centre = scene_.CameraCentre();
  // A range of 3 units gives 13 steps and so 26 tries, enough to cross the whole range in either
  // direction from a height inside it.
  const int steps = static_cast<int>((cameraMax_ - cameraMin_) / kScrollStep) + 1;
  for (int k = 1; k <= 2 * steps; ++k) {
    // k = 1, 2, 3, 4 gives offsets +0.25, -0.25, +0.5, -0.5, so of two equally near heights the
    // upper one wins.
    const float offset = static_cast<float>((k + 1) / 2) * kScrollStep * (k % 2 == 1 ? 1.0f : -1.0f);
    const float y = centre.y + offset;
    if (y < cameraMin_ - 1e-4f || y > cameraMax_ + 1e-4f) continue;
    // Projects the point as if the camera stood at y, without moving it. Only the UI is checked
    // here; a world object on top shows up in the hit test when Reach is called again after the
    // scroll.
    const Vec2 there = camera.WorldToScreen({centre.x, y}, world);
    if (OnScreen(scene_, there) && !Covered(there)) return BotAction::Scroll(y);
  }
  return BotAction::Wait();
}

}  // namespace holdline
