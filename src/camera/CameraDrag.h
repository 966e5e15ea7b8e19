// Vertical scrolling of the main camera by dragging: while the primary pointer is held the camera
// moves so that the grabbed map point stays under the pointer, within limits that keep the view
// inside the map. A drag starts only from a press above a band four world units high at the
// bottom of the screen, and only once the press has lasted delayDrag seconds of scaled time, so a
// short tap never moves the camera (the construction markers tell a tap from a drag by that).
//
// Sits on the main camera's own scene object; the limits come from the half-height that
// GameController fitted in its creation step.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Camera.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace holdline {

// The buttons that can drag the map (the engine has one pointer: mouse button or first touch).
enum class DragKey { kPrimaryPointer };

class CameraDrag : public BehaviourOf<CameraDrag> {
 public:
  // A plane by its unit normal and its signed distance: normal · p + distance = 0 on the plane.
  struct GroundPlane {
    Vec3 normal;
    float distance = 0.0f;
  };

  float startPositionY = 2.0f;  // centre of the camera's vertical range, world units
  float delayDrag = 0.1f;       // seconds a press must last before the camera follows
  float maxOrthSize = 10.0f;    // half-height of the map around startPositionY
  DragKey dragKey = DragKey::kPrimaryPointer;
  Vec3 groundOrigin{0.0f, 0.0f, 0.0f};  // a point of the ground plane
  Vec3 groundNormal{0.0f, 1.0f, 0.0f};  // its normal; need not be of length 1

  // Links the camera and computes the limits. Without the main camera on this object, or with a
  // half-height that is not positive, it logs why and never moves anything.
  void OnStart() override;
  // Starts, delays, follows or ignores the drag (see the note in CameraDrag.cpp).
  void OnFrame() override;

  // The camera's y range, the height of the bottom band in pixels and the plane, as computed at
  // the first activation.
  float DeltaMin() const { return deltaMin; }
  float DeltaMax() const { return deltaMax; }
  float DeltaLimit() const { return deltaLimit; }
  float ScreenLimit() const { return screenLimit; }
  const GroundPlane& Plane() const { return _groundPlane; }
  // True while the last press may turn into a drag.
  bool AllowDrag() const { return allowDrag; }

  // Moves the view as near to height `y` as the limits let it (a new game looks at the spawn).
  // Any drag under way lets go, so the map does not jump back under the finger.
  void LookAt(float y);

 private:
  // Where `ray` meets the ground plane; its origin when the ray runs parallel to it.
  Vec3 GroundPoint(const Ray& ray) const;

  float deltaMax = 0.0f;     // highest camera y
  float deltaMin = 0.0f;     // lowest camera y
  float deltaLimit = 0.0f;   // half of the camera's vertical range
  float screenLimit = 0.0f;  // pixels: only a press above this may start a drag
  float dragTime = 0.0f;     // scaled time of the last press that may start a drag
  bool allowDrag = false;
  GroundPlane _groundPlane;
  Vec3 _dragOrigin;                 // the ground point grabbed
  const Camera* _camera = nullptr;  // the scene's camera, when it is this object's; null: inert
  ObjectRef _transform;             // this object, which the drag moves
};

}  // namespace holdline
