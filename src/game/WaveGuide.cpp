/*
 * Lays the wave hints over the screen, recomputed every frame from the controller's state. OnStart
 * finds the controller and wires the taps, which only change pinned_; the next OnFrame turns that
 * into a visible card. OnFrame stops when the controller is gone, and the private steps it calls
 * rely on that check when they dereference game_. The buttons are moved before the pointer is
 * tested against them.
 */
#include "game/WaveGuide.h"

#include <cmath>

#include "game/GameController.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {
namespace {

void SetShownIfNeeded(GameObject* o, bool shown) {
  if (o && o->ActiveSelf() != shown) o->SetActive(shown);
}

}  // namespace

void WaveGuide::OnStart() {
  if (GameObject* controller = scene().FindWithTag("GameController"))
    if (GameController* g = controller->Get<GameController>()) game_ = *g;
  for (size_t i = 0; i < iconButtons.size(); ++i) {
    GameObject* b = iconButtons[i].Get();
    if (!b || !b->ui) continue;
    // Holds a Ref instead of a bare pointer, so a tap after the guide is gone does nothing.
    auto tap = [self = Ref<WaveGuide>(*this), i] {
      if (WaveGuide* guide = self.Get()) guide->TapIcon(static_cast<int>(i));
    };
    b->ui->onClick = tap;
    // The air mark on the icon takes the same tap.
    if (GameObject* mark = b->FindChild("airMark"); mark && mark->ui) mark->ui->onClick = tap;
  }
  if (GameObject* c = card.Get(); c && c->ui)
    c->ui->onClick = [self = Ref<WaveGuide>(*this)] {
      if (WaveGuide* guide = self.Get()) guide->Unpin();
    };
}

void WaveGuide::TapIcon(int wave) {
  // With 2 pinned, tapping 2 gives -1, while tapping 3 moves the pin to 3.
  pinned_ = pinned_ == wave ? -1 : wave;
}

void WaveGuide::Toast(const std::string& text) {
  toast_ = text;
  // Unscaled time lets the toast run out even while the game's time is stopped; a new toast
  // replaces the old one and restarts the count.
  toastUntil_ = scene().time().UnscaledTime() + kToastSeconds;
}

void WaveGuide::OnFrame() {
  if (!game_.Get()) return;
  FollowIcons();
  const int hovered = Hovered();
  // Hovering wins over the pin without clearing it, so the pinned card returns when the mouse
  // leaves.
  ShowCard(hovered >= 0 ? hovered : pinned_);
  ShowBanner();
  ShowNext();
}

void WaveGuide::FollowIcons() {
  Scene& s = scene();
  const GameController& g = *game_.Get();
  const float width = s.camera().screen.x;
  for (size_t i = 0; i < iconButtons.size(); ++i) {
    GameObject* b = iconButtons[i].Get();
    if (!b || !b->ui) continue;
    // A button with no matching icon gets null here and is hidden below.
    const GameObject* icon = i < g.EnemyIcons().size() ? g.EnemyIcons()[i].Get() : nullptr;
    const Vec2 at = icon ? s.WorldToScreen(icon->Position().xy()) : Vec2{};
    const float half = 0.5f * b->ui->rect.size.x;
    // A partly visible icon still counts: with half 20, a centre at -10 leaves its right edge at
    // 10 and shows, while -20 hides it.
    const bool shown = icon && icon->ActiveInHierarchy() && at.x + half > 0.0f && at.x - half < width;
    SetShownIfNeeded(b, shown);
    if (!shown) continue;
    const ScreenRect parent = s.RectOf(b->parent());
    UiRect& r = b->ui->rect;
    // With a zero anchor and a centred pivot, the offset is the icon's screen position relative to
    // the parent's rectangle.
    r.anchor = {0.0f, 0.0f};
    r.pivot = {0.5f, 0.5f};
    r.offset = {at.x - parent.x, at.y - parent.y};
  }
}

int WaveGuide::Hovered() {
  Scene& s = scene();
  const InputState& input = s.input();
  // Recorded before the early return, so the frame of the release itself is no hover. Until a
  // first release releasedAt_ is empty and blocks nothing.
  if (input.releasedThisFrame) releasedAt_ = input.pointer;
  // A finger rests where it tapped, which is no hover: the mouse must move first.
  if (s.platform().kind != PlatformKind::kDesktop || input.held || input.pointer == releasedAt_) return -1;
  const ObjectId under = s.HitTest(input.pointer);
  const GameObject* hit = s.Get(under);
  if (!hit) return -1;
  // The pointer may hit a child such as the air mark, so the hit object's parent is compared too.
  for (size_t i = 0; i < iconButtons.size(); ++i)
    if (iconButtons[i].id() == under || iconButtons[i].id() == hit->parent()) return static_cast<int>(i);
  return -1;
}

void WaveGuide::ShowCard(int wave) {
  GameObject* c = card.Get();
  if (!c || !c->ui) return;
  const bool shown = wave >= 0 && wave < static_cast<int>(notes.size());
  shown_ = shown ? wave : -1;
  SetShownIfNeeded(c, shown);
  if (!shown) return;
  // Read anew each frame, so a change of difficulty reaches an open card; 0.25 shows as "25%".
  const float armour = game_.Get()->armor;
  const std::string text = notes[static_cast<size_t>(wave)].card + "\nArmour " +
                           IntText(std::lround(armour * 100.0f)) + "% on this difficulty";
  if (c->ui->text != text) c->ui->text = text;
}

void WaveGuide::ShowBanner() {
  GameObject* b = banner.Get();
  if (!b || !b->ui) return;
  const GameController& g = *game_.Get();
  // A zero-based index into notes; past the last wave it falls outside and no warning is set.
  const int coming = g.currentWave + 1;
  warning_.clear();
  // The waves run once the start control is gone; until then no wave has a clock.
  if (!GameController::IsShown(g.startButton) && coming < static_cast<int>(notes.size())) {
    // With waveWait 20 and a wave started at 100, the next is due at 120; at 117.5 the remaining
    // 2.5 is within kWarningSeconds.
    const float remaining = g.waveWait + g.WaveStartTime() - scene().time().Time();
    if (remaining > 0.0f && remaining <= kWarningSeconds)
      warning_ = notes[static_cast<size_t>(coming)].warning;
  }
  const bool toast = !toast_.empty() && scene().time().UnscaledTime() < toastUntil_;
  // A toast only covers the warning: warning_ stays set and appears once the toast ends, if still
  // due.
  const std::string& text = toast ? toast_ : warning_;
  if (!text.empty() && b->ui->text != text) b->ui->text = text;
  SetShownIfNeeded(b, !text.empty());
}

void WaveGuide::ShowNext() {
  const GameController& g = *game_.Get();
  // After the last wave has started the control could only show its placeholder.
  const bool last =
      !GameController::IsShown(g.startButton) && g.currentWave + 1 >= static_cast<int>(g.waves.size());
  // With 20 waves the control disappears when currentWave reaches 19, and returns with the start
  // control.
  SetShownIfNeeded(next.Get(), !last);
}

}  // namespace holdline
