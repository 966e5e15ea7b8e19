/*
 * Once a frame this settles on at most one marker, from the held press or the desktop mouse, and
 * moves the ghost there or hides it. The choice is made afresh from the input, the chosen tower
 * and the markers; only the press's marker and the last release point carry over between frames.
 */
#include "construction/PlacementGhost.h"

#include "construction/ZoneMarkerController.h"
#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "towers/TowerController.h"

namespace holdline {

void PlacementGhost::OnStart() {
  if (GameObject* controller = scene().FindWithTag("GameController"))
    if (GameController* g = controller->Get<GameController>()) game_ = *g;
  Hide();
}

const TowerController* PlacementGhost::Kind() const {
  return kind_.Get();
}

ObjectId PlacementGhost::MarkerAt(Vec2 screen) const {
  const Scene& s = scene();
  const ObjectId hit = s.HitTest(screen);
  const GameObject* o = s.Get(hit);
  return o && o->Get<ZoneMarkerController>() ? hit : ObjectId{};
}

void PlacementGhost::OnFrame() {
  Scene& s = scene();
  GameController* g = game_.Get();
  TowerController* chosen = g ? g->selectedTower.Get() : nullptr;
  const InputState& input = s.input();
  // A press that starts off the markers stores an empty id, so sliding onto a marker later shows
  // nothing.
  if (input.pressedThisFrame) pressed_ = MarkerAt(input.pointer);
  if (input.releasedThisFrame) releasedAt_ = input.pointer;
  ObjectId on;
  if (chosen && !g->Markers().empty()) {
    if (input.held) {
      if (pressed_ && MarkerAt(input.pointer) == pressed_) on = pressed_;
    } else if (s.platform().kind == PlatformKind::kDesktop && input.pointer != releasedAt_) {
      on = MarkerAt(input.pointer);  // the mouse hovers: it has moved since the last release
    }
  }
  if (!input.held) pressed_ = {};
  // A marker is found only if a tower was chosen above, so chosen is not null in Show.
  const GameObject* marker = s.Get(on);
  if (marker && !marker->DestroyPending())
    Show(*chosen, marker->Position().xy());
  else
    Hide();
}

void PlacementGhost::Show(TowerController& kind, Vec2 at) {
  GameObject* g = ghost.Get();
  if (!g) return;
  // Hide keeps kind_, so showing the same kind again only moves the ghost.
  if (kind_.Get() != &kind) {
    kind_ = kind;
    if (const GameObject& body = kind.object(); body.sprite && g->sprite) {
      const Color tint = body.sprite->color;
      g->sprite->image = body.sprite->image;
      g->sprite->pixels = body.sprite->pixels;
      g->sprite->pixelsPerUnit = body.sprite->pixelsPerUnit;
      g->sprite->color = {tint.r, tint.g, tint.b, 0.55f};
    }
    // The unscaled circle has radius 1, so a first-level range of 2.5 gives scale 2.5 and radius
    // 2.5.
    const float range = kind.ranges.empty() ? 0.0f : kind.ranges.front();
    if (GameObject* c = circle.Get()) c->SetLocalScale({range, range, 1.0f});
  }
  g->SetPosition({at.x, at.y, g->Position().z});
  if (!g->ActiveSelf()) g->SetActive(true);
  cell_ = at;
}

void PlacementGhost::Hide() {
  if (GameObject* g = ghost.Get(); g && g->ActiveSelf()) g->SetActive(false);
  cell_.reset();
}

}  // namespace holdline
