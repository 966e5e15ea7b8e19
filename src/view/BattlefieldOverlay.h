// Everything the view draws over the scene's own pictures, made anew each frame: the enemies'
// route, the building grid while the zone is open, a progress ring round an upgrading tower, a
// booster's reach, readable health bars on hurt enemies, the flyers' ground shadows, markers at the
// field's edge pointing to a gate out of sight, and the effects (EffectTracker). It reads the scene
// and never changes it.
#pragma once

#include "platform/sdl/Overlay.h"
#include "view/EffectTracker.h"
#include "view/RouteOverlay.h"

namespace holdline {

class Scene;

class BattlefieldOverlay {
 public:
  // The scene must outlive the overlay.
  explicit BattlefieldOverlay(const Scene& scene);

  Overlay Make();

 private:
  void Marks(Overlay& out) const;
  void GateMarkers(Overlay& out) const;

  const Scene* scene_;
  RouteOverlay routes_;
  EffectTracker effects_;
};

}  // namespace holdline
