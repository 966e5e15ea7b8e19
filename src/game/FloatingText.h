// The behaviour of the floating-text template `rewardText`: a copy rises and removes itself.
#pragma once

#include "platform/Behaviour.h"

namespace holdline {

class FloatingText : public BehaviourOf<FloatingText> {
 public:
  float lifetime = 1.0f;  // seconds of scaled time until the copy is removed
  float speed = 1.0f;     // world units per second, upwards

  void OnStart() override;
  void OnFrame() override;
};

}  // namespace holdline
