/*
 * Schedules its object's removal once at start, then raises it frame by frame.
 */
#include "game/FloatingText.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {

void FloatingText::OnStart() {
  scene().DestroyAfter(id(), lifetime);
}

void FloatingText::OnFrame() {
  const Vec3 p = object().Position();
  // Scaling by DeltaTime makes the rise independent of frame rate.
  object().SetPosition({p.x, p.y + speed * scene().time().DeltaTime(), p.z});
}

}  // namespace holdline
