// The drag as a small state machine read off two fields:
//   idle      allowDrag false                                   _dragOrigin follows the pointer
//   pressed   allowDrag, less than delayDrag since the press    _dragOrigin follows the pointer
//   dragging  allowDrag, delayDrag or more, button held         the camera follows the pointer
//   released  allowDrag, delayDrag or more, button not held     nothing
// A press above screenLimit leads to pressed, one at or below it to idle. While dragging,
// _dragOrigin stays put and the camera goes to _dragOrigin.y minus the pointer's offset from the
// view centre, so the grabbed point sits under the pointer unless a limit holds the camera back.
// Following the pointer until the delay is over throws away the movement made during a tap.
#include "camera/CameraDrag.h"

#include <cmath>
#include <string>

#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {
namespace {

float Dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Length 1, or the zero vector for one too short to give a direction.
Vec3 Normalized(Vec3 v) {
  const float length = v.Magnitude();
  if (length > 1e-5f) return {v.x / length, v.y / length, v.z / length};
  return {};
}

float Clamp(float value, float low, float high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

}  // namespace

void CameraDrag::OnStart() {
  Scene& s = scene();
  _transform = ObjectRef(object());
  _camera = s.camera().object == id() ? &s.camera() : nullptr;
  if (!_camera) {
    s.log().Tagged("camera", "CameraDrag on \"" + object().name() +
                                 "\", which is not the main camera's object: dragging is off");
  }

  _groundPlane.normal = Normalized(groundNormal);
  _groundPlane.distance = -Dot(_groundPlane.normal, groundOrigin);
  if (_groundPlane.normal == Vec3{}) {
    s.log().Tagged("camera", "CameraDrag groundNormal is zero; the pointer's own position is used");
  }

  const float halfHeight = s.camera().orthographicSize;
  if (_camera && !(halfHeight > 0.0f && std::isfinite(halfHeight))) {
    s.log().Tagged("camera", "CameraDrag needs a positive orthographic half-height, not " +
                                 ShortestFloat(halfHeight) + ": dragging is off");
    _camera = nullptr;
  }
  if (!_camera) return;

  screenLimit = 2.0f * _camera->screen.y / halfHeight;
  deltaLimit = maxOrthSize - halfHeight;
  if (deltaLimit < 0.25f) deltaLimit = 0.0f;
  deltaMax = startPositionY + deltaLimit;
  deltaMin = startPositionY - deltaLimit;
}

Vec3 CameraDrag::GroundPoint(const Ray& ray) const {
  const float v = Dot(ray.direction, _groundPlane.normal);
  float enter = 0.0f;
  // A ray parallel to the plane stays at its origin; a hit behind the origin is used as it is.
  if (v != 0.0f) enter = (-Dot(ray.origin, _groundPlane.normal) - _groundPlane.distance) / v;
  return ray.origin + ray.direction * enter;
}

void CameraDrag::LookAt(float y) {
  GameObject* camera = _transform.Get();
  if (!_camera || !camera) return;
  allowDrag = false;
  camera->SetPosition({0.0f, Clamp(y, deltaMin, deltaMax), -10.0f});
}

void CameraDrag::OnFrame() {
  if (!_camera) return;
  Scene& s = scene();
  const InputState& input = s.input();
  const Ray ray = s.ScreenPointToRay(input.pointer);
  const float now = s.time().Time();

  if (input.pressedThisFrame) {
    if (input.pointer.y > screenLimit) {
      dragTime = now;
      allowDrag = true;
    } else {
      allowDrag = false;
      _dragOrigin = GroundPoint(ray);
      return;
    }
  } else if (!allowDrag) {
    _dragOrigin = GroundPoint(ray);
    return;
  }

  if (now - dragTime < delayDrag) {
    _dragOrigin = GroundPoint(ray);
    return;
  }

  if (!input.held) return;
  GameObject* camera = _transform.Get();
  if (!camera) return;
  const Vec3 delta = _dragOrigin - GroundPoint(ray);
  const float y = Clamp(delta.y + camera->Position().y, deltaMin, deltaMax);
  camera->SetPosition({0.0f, y, -10.0f});
}

}  // namespace holdline
