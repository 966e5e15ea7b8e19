// One button of the tower shop. It shows whether its tower type is affordable, and a click on it
// chooses that type: the construction zone opens if the player can pay for it, the type's
// characteristics are shown and the button is highlighted.
//
// Which button is chosen is stored nowhere else: a button counts as chosen while the colour of
// its own UI element equals `opaque`. So the zone follows the money on its own: while the chosen
// type is affordable every money change (re)opens the zone, and while it is not the markers go.
//
// Sits on a UI button tagged "TowerButton"; its own click calls Click. The buttons never leave
// NewCurrentMoney: they live as long as the scene.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace holdline {

class GameController;
class TowerController;

class TowerButton : public BehaviourOf<TowerButton> {
 public:
  Ref<TowerController> tower;          // the template of the tower type this button sells
  ObjectRef notActive;                 // overlay shown while the type is not affordable; may be empty
  Color opaque = Color::White();       // highlight of the chosen button
  Color transparent = Color::Clear();  // look of the others

  // Binds the button's own click to Click.
  void OnCreate() override;
  // Links to GameController (tag "GameController"), checks affordability and follows every
  // change of money from then on.
  void OnStart() override;

  // Shows or hides `notActive` as the money does (money equal to costs[0] affords the type);
  // for the chosen button it also opens the zone, or removes its markers only, to match.
  void AvailabilityCheck();
  // Chooses this type: every shop button transparent, the zone opened if affordable and closed
  // otherwise, GameController.selectedTower set, its characteristics shown, this one opaque.
  void Click();
  // Own colour back to `transparent`.
  void SetTransparent();

  // --- Read-only views -------------------------------------------------------------------------
  // The type was affordable at the last check.
  bool Active() const { return active; }
  // The own colour equals `opaque` (within the game's colour tolerance).
  bool Chosen() const;

 private:
  void SetColor(Color color);

  Ref<GameController> gameController;
  bool active = false;
};

}  // namespace holdline
