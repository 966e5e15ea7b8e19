// Shows where the chosen tower would stand before it is built: a ghost of its look with its range
// circle on the marker that the finger (or the mouse button) went down on, while it stays on that
// marker, and on the marker under the mouse while no button is held. The build itself stays the
// marker's click: releasing on the marker builds as a tap does, sliding off builds nothing.
//
// Sits on the game controller's object; it changes only what is drawn.
#pragma once

#include <optional>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace holdline {

class GameController;
class TowerController;

class PlacementGhost : public BehaviourOf<PlacementGhost> {
 public:
  ObjectRef ghost;   // a world object drawing the tower's look
  ObjectRef circle;  // its child: the range circle, two units across before its scale

  void OnStart() override;
  void OnFrame() override;

  // The cell the ghost stands on, and the kind it shows; nothing while it is hidden.
  std::optional<Vec2> Cell() const { return cell_; }
  const TowerController* Kind() const;

 private:
  // The marker under the screen point, if the point hits one first.
  ObjectId MarkerAt(Vec2 screen) const;
  void Show(TowerController& kind, Vec2 at);
  void Hide();

  Ref<GameController> game_;
  Ref<TowerController> kind_;
  ObjectId pressed_;  // the marker the held press went down on
  std::optional<Vec2> cell_;
  // Where the pointer was let go last: a finger rests there after a tap, which is no hover.
  std::optional<Vec2> releasedAt_;
};

}  // namespace holdline
