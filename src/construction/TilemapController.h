// The ground's click receiver: every click on empty ground becomes the event Click. Markers,
// towers and the interface lie above the ground, so only a click that none of them takes reaches
// it; the construction zone closes and the selected tower lets go on it.
//
// Sits on the scene object tagged "Ground", whose non-trigger collider covers the map.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Event.h"

namespace holdline {

// Raised on a click on empty ground.
using EmptyClick = Event<>;

class TilemapController : public BehaviourOf<TilemapController> {
 public:
  // Subscribe and unsubscribe here: subscribing appends, unsubscribing removes the last equal
  // entry; handlers run in list order.
  EmptyClick Click;

  bool HandlesPointer() const override { return true; }
  // Down and up are taken and do nothing.
  void OnPointerDown() override {}
  void OnPointerUp() override {}
  // Raises Click when it has subscribers.
  void OnPointerClick() override;
};

}  // namespace holdline
