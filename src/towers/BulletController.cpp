#include "towers/BulletController.h"

#include <limits>

#include "enemies/EnemyController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {
namespace {

// The target, unless it is gone or its destruction is pending (it has then left the game).
const GameObject* Alive(const ObjectRef& target) {
  const GameObject* o = target.Get();
  return o && !o->DestroyPending() ? o : nullptr;
}

// The first particle emitter on the object or below it, depth first.
ParticleEmitter* FirstEmitter(Scene& scene, GameObject& root) {
  if (root.particles) return &*root.particles;
  for (ObjectId child : root.children())
    if (GameObject* c = scene.Get(child))
      if (ParticleEmitter* found = FirstEmitter(scene, *c)) return found;
  return nullptr;
}

}  // namespace

void BulletController::OnStart() {
  startPosition = object().Position().xy();
  endPosition = {0.0f, 0.0f};
}

void BulletController::OnPhysicsTick() {
  GameObject& self = object();
  if (const GameObject* target = Alive(targetPosition)) {
    endPosition = target->Position().xy();
  } else if (endPosition == Vec2{0.0f, 0.0f}) {
    // Never saw a target: it goes, and this step still runs.
    scene().Destroy(id());
  }
  distance = endPosition - startPosition;
  if (!rocket) {
    self.SetPosition(Vec3(Lerp(startPosition, endPosition, t)));
  } else {
    self.SetPosition(Vec3(Lerp(startPosition, endPosition, t * t)));
    direction = endPosition - startPosition;
    rotation = Quat::FromEulerZ(SignedAngle({1.0f, 0.0f}, direction));
    self.SetRotation(Lerp(self.Rotation(), rotation, t));
  }
  if (t < 1.0f) {
    const float length = distance.Magnitude();
    // Launched right on the target: it arrives at the next tick.
    t += length > 0.0f ? 1.0f / (length / (speed * scene().time().DeltaTime()))
                       : std::numeric_limits<float>::infinity();
    return;
  }
  Arrive();
}

void BulletController::Arrive() {
  Scene& s = scene();
  GameObject& self = object();
  const Vec2 here = self.Position().xy();
  if (rocket) {
    for (ObjectId hit : s.OverlapCircle(here, splash, s.Mask({"Enemy"}))) {
      GameObject* o = s.Get(hit);
      EnemyController* enemy = o ? o->Get<EnemyController>() : nullptr;
      if (enemy && enemy->air == antiAir) enemy->Health(damage, false, false, source);
    }
    if (ParticleEmitter* trail = FirstEmitter(s, self)) trail->Stop();
    // The trail outlives the rocket.
    const std::vector<ObjectId> children = self.children();
    for (ObjectId child : children)
      if (GameObject* c = s.Get(child)) c->SetParent({});
  } else if (const GameObject* target = Alive(targetPosition)) {
    if (EnemyController* enemy = target->Get<EnemyController>()) enemy->Health(damage, frost, false, source);
  }
  if (explosion) s.Instantiate(explosion.id(), self.Position(), Quat::Identity());
  s.Destroy(id());
}

}  // namespace holdline
