/*
 * Aims a gun at one enemy at a time through a timed loop. Trigger contacts keep the `enemies` list
 * and start the loop when nothing is tracked; the loop itself finds that its target is lost, then
 * hands over to the front of the list or starts the return to rest. `targetDetected` stays set
 * across a handover, which keeps a new contact from starting a second loop beside the running one.
 */
#include "towers/LockOnTarget.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {

void LockOnTarget::OnStart() {
  targetDetected = false;
  targetLocked = false;
  if (GameObject* g = gun.Get()) defoultRotation = g->Rotation();
}

bool LockOnTarget::CheckObject(const std::string& tag) const {
  if (anyEnemy) return tag == "Enemy" || tag == "AirEnemy";
  return tag == enemyTag;
}

void LockOnTarget::OnTriggerBegin(const Contact& contact) {
  if (!CheckObject(contact.otherTag)) return;
  enemies.emplace_back(scene(), contact.other);
  if (!targetDetected) {
    targetDetected = true;
    currentTarget = ObjectRef(scene(), contact.other);
    StartRoutine(TargetTracking(currentTarget));
  }
}

void LockOnTarget::OnTriggerEnd(const Contact& contact) {
  if (!CheckObject(contact.otherTag)) return;
  // An enemy that DropGone has already erased is not found here, and nothing changes.
  const auto it = std::find(enemies.begin(), enemies.end(), ObjectRef(scene(), contact.other));
  if (it != enemies.end()) enemies.erase(it);
}

void LockOnTarget::DropGone() {
  // An enemy whose destruction is pending has left the queries, but its end of contact comes
  // only after the end-of-frame flush; it must not become a target in between.
  std::erase_if(enemies, [this](const ObjectRef& e) {
    const GameObject* o = e.Get();
    return !o || o->DestroyPending() || !InRange(*o);
  });
}

bool LockOnTarget::InRange(const GameObject& enemy) const {
  return scene().IsTouching(object(), enemy);
}

Routine LockOnTarget::TargetTracking(ObjectRef enemy) {
  // Stops a return to rest still under way, which would otherwise turn the gun against the
  // tracking.
  CancelRepeats();
  for (;;) {
    // Looked up anew after each wait, since the enemy may have been destroyed meanwhile.
    const GameObject* target = enemy.Get();
    if (!target || target->DestroyPending() || !InRange(*target)) {
      DropGone();
      if (!enemies.empty()) {
        currentTarget = enemies.front();
        StartRoutine(TargetTracking(currentTarget));
        co_return;
      }
      Repeat([this] { BackDefoultRotation(); }, 0.0f, updateTime);
      currentTarget = {};
      targetDetected = false;
      targetLocked = false;
      co_return;
    }
    GameObject* g = gun.Get();
    if (g) {
      direction = target->Position() - g->Position();
      // Radians to degrees: a target up and right at equal offsets gives 45.
      rotation = Quat::FromEulerZ(std::atan2(direction.y, direction.x) * 57.29578f);
      // With turnSpeed 10 and updateTime 0.02 a step covers 0.2 of the remaining turn, so the gun
      // slows as it closes in.
      g->SetRotation(Lerp(g->Rotation(), rotation, turnSpeed * updateTime));
      // The smallest angle between aim and gun, so 1 and 359 degrees are 2 apart and a gun
      // facing away never counts as locked.
      targetLocked = Angle(rotation, g->Rotation()) < accuracy;
    }
    co_await Wait(updateTime);
  }
}

void LockOnTarget::BackDefoultRotation() {
  GameObject* g = gun.Get();
  if (!g) return;
  g->SetRotation(Lerp(g->Rotation(), defoultRotation, turnSpeed * updateTime));
  if (RoundHalfEven(g->Rotation().z * 100.0f) == 0) {
    g->SetRotation(defoultRotation);
    CancelRepeats();
  }
}

void LockOnTarget::RemapRefs(const RefRemap& remap) {
  remap(gun);
  remap(currentTarget);
  remap(enemies);
}

}  // namespace holdline
