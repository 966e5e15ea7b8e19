// Keeps the selection panel (GameController's upgradeMenu) out of the player's way.
//
// The full panel stands above the shop unless it would cover the selected tower; then it stands
// under the wave strip. Scrolling the map while it is open folds it into a slim bar with the
// tower's name (under the strip, or above the shop when the bar would cover the tower), so every
// cell can be scrolled into the free view and tapped (a slide of the finger folds it even against
// the camera's limit); a tap on the bar, or on a tower, opens the
// panel again. Folding hides upgradeMenu itself, so its controls are out of reach meanwhile.
//
// A Booster's panel shows its boost where the other kinds show damage and fire rate.
//
// Sits on the game controller's object; changes only what the panel shows and where.
#pragma once

#include <optional>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace holdline {

class GameController;
class TowerController;

class SelectionPanel : public BehaviourOf<SelectionPanel> {
 public:
  // Screen bands of the panel and of the bar, in logical pixels from the bottom edge.
  static constexpr float kBottom = 220.0f;  // the full panel's lower edge above the shop
  static constexpr float kBarHeight = 56.0f;

  ObjectRef bar;            // the folded form: a button under the HUD
  ObjectRef damageCaption;  // captions of the panel's damage and fire-rate rows
  ObjectRef fireRateCaption;

  void OnStart() override;
  void OnFrame() override;

  // Opens the folded panel again where the map now stands.
  void Unfold();
  bool Folded() const { return folded_; }
  // The full panel stands under the wave strip (not above the shop).
  bool AtTop() const { return top_; }
  // The bar stands above the shop (not under the wave strip).
  bool BarLow() const { return barLow_; }

 private:
  // Whether the finger, held since a press that may drag the map, has slid far enough to scroll.
  bool Scrolling();
  // The selected tower while it stands and is selected.
  TowerController* Selected() const;
  // Whether the selected tower's cell overlaps the screen band [low, high].
  bool Covers(const TowerController& tower, float low, float high) const;
  void PlacePanel(const TowerController& tower);
  void PlaceBar(const TowerController& tower);
  void ShowKind(const TowerController& tower);

  Ref<GameController> game_;
  bool folded_ = false;
  bool top_ = false;
  bool barLow_ = false;
  bool wasShown_ = false;
  float anchorY_ = 0.0f;         // the camera's y when the panel last opened
  std::optional<float> pressY_;  // where the held press began, if it may drag the map
  float panelHeight_ = 0.0f;
};

}  // namespace holdline
