// Removes its object a fixed time of scaled game time after the object's first activation
// (impact effects and other short-lived objects).
#pragma once

#include "platform/Behaviour.h"

namespace holdline {

class DestroyByTime : public BehaviourOf<DestroyByTime> {
 public:
  float lifetime = 0.0f;  // seconds

  void OnStart() override;
};

}  // namespace holdline
