// The turret of a shooting tower: it keeps the accepted enemies inside its range trigger in order
// of entry, tracks one of them, turns the gun towards it in timed steps and reports a lock.
//
// The behaviour sits on the object that carries the tower's circular range trigger. While a
// target is tracked one TargetTracking routine runs for it; when the target leaves, the oldest
// enemy still in range takes over (not the nearest), and with none left a repeating timer turns
// the gun back to its rest rotation. The gun is locked when the smallest angle between the aim
// and the gun is below `accuracy`.
#pragma once

#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

namespace holdline {

// The behaviour starts on a cache line, and what a tracking step reads and writes leads, in
// declaration order across the access sections (from the base's fields to `rotation`).
class alignas(64) LockOnTarget : public BehaviourOf<LockOnTarget> {
 public:
  float turnSpeed = 0.0f;    // each step covers turnSpeed x updateTime of the remaining turn
  ObjectRef gun;             // the part that rotates
  float updateTime = 0.02f;  // seconds between tracking steps and between return-to-rest steps
  ObjectRef currentTarget;   // the enemy tracked; empty exactly while targetDetected is false
  float accuracy = 7.0f;     // degrees
  bool targetDetected = false;
  bool targetLocked = false;

 private:
  Vec3 direction;
  Quat rotation;

 public:
  std::string enemyTag;   // the one tag accepted unless anyEnemy ("Enemy" or "AirEnemy")
  bool anyEnemy = false;  // accept "Enemy" and "AirEnemy"

  // Not tracking, not locked; the gun's rotation now is its rest rotation.
  void OnStart() override;
  // An accepted enemy is appended; with no target yet it becomes the target.
  void OnTriggerBegin(const Contact& contact) override;
  // An accepted enemy's first entry is removed; the tracking step notices a lost target.
  void OnTriggerEnd(const Contact& contact) override;
  void RemapRefs(const RefRemap& remap) override;

  // Whether a collider with this tag is one this turret aims at.
  bool CheckObject(const std::string& tag) const;
  // One return-to-rest step (run by the repeating timer): blends the gun towards rest and, once
  // its rotation's z component rounds to 0.00, snaps it to rest and cancels the timer.
  void BackDefoultRotation();

  // --- Read-only views of the working state --------------------------------------------------
  const std::vector<ObjectRef>& Enemies() const { return enemies; }
  Quat DefoultRotation() const { return defoultRotation; }

 private:
  Routine TargetTracking(ObjectRef enemy);
  // Drops entries whose enemy is gone, leaving or out of contact, so none of them is ever picked.
  void DropGone();
  // Whether the enemy's collider touches this range's, asked with the two objects at hand: a tower
  // asks it at every tracking step.
  bool InRange(const GameObject& enemy) const;

  std::vector<ObjectRef> enemies;
  Quat defoultRotation;
};

}  // namespace holdline
