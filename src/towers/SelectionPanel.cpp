#include "towers/SelectionPanel.h"

#include <cmath>
#include <string>

#include "camera/CameraDrag.h"
#include "game/GameController.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "towers/TowerController.h"

namespace holdline {
namespace {

// The HUD and the wave strip above the map, in logical pixels from the top edge.
constexpr float kTopMargin = 190.0f;
// How far a held finger must slide to scroll rather than tap, in logical pixels.
constexpr float kSlide = 12.0f;

// Puts a UI element's upper edge at screen height `top`, centred across its parent.
void PlaceTop(Scene& scene, GameObject& o, float top) {
  const ScreenRect parent = scene.RectOf(o.parent());
  UiRect& r = o.ui->rect;
  r.anchor = {0.5f, 0.0f};
  r.pivot = {0.5f, 1.0f};
  r.offset = {0.0f, top - parent.y};
}

void SetShownIfNeeded(GameObject* o, bool shown) {
  if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}

}  // namespace

void SelectionPanel::OnStart() {
  if (GameObject* controller = scene().FindWithTag("GameController"))
    if (GameController* g = controller->Get<GameController>()) game_ = *g;
  if (GameObject* b = bar.Get(); b && b->ui) {
    b->ui->onClick = [self = Ref<SelectionPanel>(*this)] {
      if (SelectionPanel* p = self.Get()) p->Unfold();
    };
  }
  if (const GameController* g = game_.Get())
    if (const GameObject* menu = g->upgradeMenu.Get(); menu && menu->ui) panelHeight_ = menu->ui->rect.size.y;
}

TowerController* SelectionPanel::Selected() const {
  const GameController* g = game_.Get();
  TowerController* t = g ? g->pressedTower.Get() : nullptr;
  return t && t->active && !t->object().DestroyPending() ? t : nullptr;
}

bool SelectionPanel::Scrolling() {
  const Scene& s = scene();
  const InputState& input = s.input();
  if (input.pressedThisFrame) {
    const GameObject* camera = s.Get(s.camera().object);
    const CameraDrag* drag = camera ? camera->Get<CameraDrag>() : nullptr;
    // Only a press that may drag the map can be a scroll, even against the camera's limit.
    pressY_ =
        drag && input.pointer.y > drag->ScreenLimit() ? std::optional<float>(input.pointer.y) : std::nullopt;
  }
  if (!input.held) pressY_.reset();
  return pressY_ && std::fabs(input.pointer.y - *pressY_) >= kSlide;
}

bool SelectionPanel::Covers(const TowerController& tower, float low, float high) const {
  const Scene& s = scene();
  const Camera& camera = s.camera();
  const float pixelsPerUnit = camera.screen.y / (2.0f * camera.orthographicSize);
  const float y = s.WorldToScreen(tower.object().Position().xy()).y;
  const float half = 0.5f * pixelsPerUnit;
  return y + half > low && y - half < high;
}

void SelectionPanel::OnFrame() {
  GameController* g = game_.Get();
  GameObject* menu = g ? g->upgradeMenu.Get() : nullptr;
  if (!menu || !menu->ui) return;
  const bool scrolling = Scrolling();
  const bool shown = menu->ActiveInHierarchy();
  const float cameraY = scene().CameraCentre().y;
  TowerController* tower = Selected();
  if (shown) {
    // Freshly opened, or opened again by a tap on a tower while folded.
    if (!wasShown_ || folded_) {
      folded_ = false;
      anchorY_ = cameraY;
    }
    if (tower && (cameraY != anchorY_ || scrolling)) {
      folded_ = true;
      menu->SetActive(false);
    } else if (tower) {
      PlacePanel(*tower);
      ShowKind(*tower);
    }
  } else if (folded_ && !tower) {
    folded_ = false;  // let go meanwhile: a tap on the ground, a sale, a shop button, a reset
  }
  wasShown_ = menu->ActiveInHierarchy();
  GameObject* b = bar.Get();
  SetShownIfNeeded(b, folded_);
  if (folded_ && tower && b) PlaceBar(*tower);
}

void SelectionPanel::PlacePanel(const TowerController& tower) {
  GameObject* menu = game_.Get()->upgradeMenu.Get();
  const float screenTop = scene().camera().screen.y - kTopMargin;
  top_ = Covers(tower, kBottom, kBottom + panelHeight_);
  UiRect& r = menu->ui->rect;
  r.anchor = {0.5f, 0.0f};
  r.pivot = {0.5f, 0.0f};
  r.offset = {0.0f, top_ ? screenTop - panelHeight_ : kBottom};
}

void SelectionPanel::PlaceBar(const TowerController& tower) {
  GameObject& b = *bar.Get();
  const float screenTop = scene().camera().screen.y - kTopMargin;
  barLow_ = Covers(tower, screenTop - kBarHeight, screenTop);
  PlaceTop(scene(), b, barLow_ ? kBottom + kBarHeight : screenTop);
  b.ui->text = tower.towerName + " \u00b7 level " + IntText(tower.level + 1) + " \u00b7 tap to open";
}

void SelectionPanel::ShowKind(const TowerController& tower) {
  // A Booster fires nothing: its damage row is its boost, and a fire rate of 0 says nothing.
  if (GameObject* caption = damageCaption.Get(); caption && caption->ui)
    caption->ui->text = tower.boost ? "Boost" : "Damage";
  const GameController* g = game_.Get();
  const ObjectRef rows[] = {fireRateCaption, g->fireRateTextUp, g->fireRateTextPlus};
  for (const ObjectRef& row : rows) SetShownIfNeeded(row.Get(), !tower.boost);
}

void SelectionPanel::Unfold() {
  GameController* g = game_.Get();
  GameObject* menu = g ? g->upgradeMenu.Get() : nullptr;
  if (!folded_ || !menu || !Selected()) return;
  menu->SetActive(true);
  folded_ = false;
  anchorY_ = scene().CameraCentre().y;
  wasShown_ = true;
  SetShownIfNeeded(bar.Get(), false);
  PlacePanel(*Selected());
}

}  // namespace holdline
