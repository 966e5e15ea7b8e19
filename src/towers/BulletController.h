// A projectile: it flies on the physics tick from its launch point to its target, following the
// target as it moves, and on arrival hurts it (a straight shot, which may freeze) or every enemy
// of its kind within `splash` (a rocket), shows its impact effect and removes itself.
//
// The flight parameter t advances by speed x dt / |line| along the current line from the fixed
// launch point to the target's last known position. A straight shot sits at lerp(t); a rocket at
// lerp(t x t), starting slowly, and turns from its launch rotation onto the line as t grows. A
// target destroyed in flight leaves its last position as the goal: the straight shot then hits
// nothing, the rocket still splashes. The object is tagged "Bullet".
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace holdline {

// The behaviour starts on a cache line, and what a flight step reads and writes leads, in
// declaration order across the access sections (from the base's fields to `rotation`): a step
// reads the first two lines of it, a rocket's too.
class alignas(64) BulletController : public BehaviourOf<BulletController> {
 public:
  float speed = 0.0f;        // world units per second along the line
  ObjectRef targetPosition;  // the target enemy, set by the tower at launch; may be gone
  bool rocket = false;

 private:
  Vec2 startPosition;
  Vec2 endPosition{0.0f, 0.0f};
  float t = 0.0f;
  Vec2 distance;
  Vec2 direction;
  Quat rotation;

 public:
  ObjectRef explosion;   // impact effect template; may be empty
  float splash = 1.5f;   // a rocket's splash radius
  bool frost = false;    // a straight shot freezes what it hits
  bool antiAir = false;  // a rocket's splash hurts air enemies only, else ground enemies only
  int damage = 0;        // set by the tower at launch
  std::string source;    // the towerName of the tower that fired it, set at launch

  // Takes the launch point.
  void OnStart() override;
  // One flight step; arrival on the step where t has reached 1.
  void OnPhysicsTick() override;

  // --- Read-only views of the working state --------------------------------------------------
  float T() const { return t; }
  Vec2 StartPosition() const { return startPosition; }

 private:
  void Arrive();
};

}  // namespace holdline
