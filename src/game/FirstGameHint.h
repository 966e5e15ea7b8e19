// The one-line hint over the map in the first game on a fresh profile: how to build, until the
// player's first tower stands (hidden while the construction zone is open). The profile then keeps that it
// was learnt (kHintKey), so the hint never comes back.
//
// Sits on the game controller's object; it changes nothing of the game.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Ref.h"

namespace holdline {

class GameController;

class FirstGameHint : public BehaviourOf<FirstGameHint> {
 public:
  static constexpr const char* kHintKey = "hintKey";

  ObjectRef text;  // the hint over the map: a band with its text

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void OnTower(bool sell);

  Ref<GameController> game_;
};

}  // namespace holdline
