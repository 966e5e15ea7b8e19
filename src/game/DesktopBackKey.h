// Escape on the desktop: it closes what is open on the map as a tap on empty ground would (the
// construction zone, the selected tower), and pauses a running game only when nothing is open.
// The menus keep their own buttons, and before Start nothing runs that a pause could stop.
// On Android the back key keeps its own rule (GameController pauses).
//
// Sits on the game controller's object.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Ref.h"

namespace holdline {

class GameController;

class DesktopBackKey : public BehaviourOf<DesktopBackKey> {
 public:
  void OnStart() override;
  void OnFrame() override;

 private:
  Ref<GameController> game_;
};

}  // namespace holdline
