// Rotations keep all four quaternion components even though the game only turns about z, so
// blends of rotations give the same components a behaviour would see in any engine that stores
// rotations as unit quaternions. Every expression is written out in one order on purpose.
#include "platform/Math.h"

#include <algorithm>
#include <climits>

namespace holdline {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 180.0f / kPi;

float Clamp01(float t) {
  return std::clamp(t, 0.0f, 1.0f);
}

float Dot(const Quat& a, const Quat& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Vec3 Cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
  return a + (b - a) * Clamp01(t);
}

Vec2 Lerp(Vec2 a, Vec2 b, float t) {
  return a + (b - a) * Clamp01(t);
}

float Distance(Vec2 a, Vec2 b) {
  return (a - b).Magnitude();
}

float Distance(Vec3 a, Vec3 b) {
  return (a - b).Magnitude();
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 toTarget = target - current;
  const float sqrDistance = toTarget.SqrMagnitude();
  // Landing exactly on the target when it is within reach keeps a mover from oscillating around it.
  if (sqrDistance == 0.0f || (maxDelta >= 0.0f && sqrDistance <= maxDelta * maxDelta)) return target;
  const float distance = std::sqrt(sqrDistance);
  return current + toTarget * (maxDelta / distance);
}

Quat Quat::FromEulerZ(float degrees) {
  const float half = degrees * kDegToRad * 0.5f;
  return {0.0f, 0.0f, std::sin(half), std::cos(half)};
}

float Quat::EulerZ() const {
  // The w^2 + x^2 - y^2 - z^2 form does not assume unit length.
  const float sinTerm = 2.0f * (w * z + x * y);
  const float cosTerm = w * w + x * x - y * y - z * z;
  float degrees = std::atan2(sinTerm, cosTerm) * kRadToDeg;
  if (degrees < 0.0f) degrees += 360.0f;
  // A tiny negative angle plus 360 rounds to 360 in single precision.
  if (degrees >= 360.0f) degrees -= 360.0f;
  return degrees;
}

Quat Quat::Normalized() const {
  const float length = std::sqrt(x * x + y * y + z * z + w * w);
  // A degenerate blend has no direction; the identity is the only safe answer.
  if (!(length > 1e-12f)) return Identity();
  return {x / length, y / length, z / length, w / length};
}

Quat operator*(const Quat& a, const Quat& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 Rotate(const Quat& q, Vec3 v) {
  const Vec3 axis{q.x, q.y, q.z};
  const Vec3 t = Cross(axis, v) * 2.0f;
  return v + t * q.w + Cross(axis, t);
}

Quat Lerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  const float s = 1.0f - t;
  const float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  const float tb = t * sign;
  return Quat{a.x * s + b.x * tb, a.y * s + b.y * tb, a.z * s + b.z * tb, a.w * s + b.w * tb}.Normalized();
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
  t = Clamp01(t);
  float cosTheta = Dot(a, b);
  Quat to = b;
  if (cosTheta < 0.0f) {
    cosTheta = -cosTheta;
    to = {-b.x, -b.y, -b.z, -b.w};
  }
  float wa = 1.0f - t;
  float wb = t;
  // Nearly equal rotations: sin(theta) is too small to divide by, and a linear blend is exact enough.
  if (cosTheta < 0.9995f) {
    const float theta = std::acos(cosTheta);
    const float sinTheta = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / sinTheta;
    wb = std::sin(t * theta) / sinTheta;
  }
  return Quat{a.x * wa + to.x * wb, a.y * wa + to.y * wb, a.z * wa + to.z * wb, a.w * wa + to.w * wb}
      .Normalized();
}

float Angle(const Quat& a, const Quat& b) {
  const float dot = std::min(std::fabs(Dot(a, b)), 1.0f);
  // Rounding leaves the dot of a rotation with itself just below 1, which acos magnifies to a
  // visible fraction of a degree; equal rotations must compare as 0 apart.
  if (dot > 1.0f - 1e-6f) return 0.0f;
  return 2.0f * std::acos(dot) * kRadToDeg;
}

float SignedAngle(Vec2 from, Vec2 to) {
  const float cross = from.x * to.y - from.y * to.x;
  const float dot = from.x * to.x + from.y * to.y;
  const float degrees = std::atan2(cross, dot) * kRadToDeg;
  // atan2 gives -180 for a negative zero cross product; the half-open range wants +180.
  return degrees <= -180.0f ? 180.0f : degrees;
}

bool Approximately(Vec2 a, Vec2 b) {
  return (a - b).SqrMagnitude() < 1e-10f;
}

bool Approximately(Vec3 a, Vec3 b) {
  return (a - b).SqrMagnitude() < 1e-10f;
}

bool Approximately(Color a, Color b) {
  const float dr = a.r - b.r;
  const float dg = a.g - b.g;
  const float db = a.b - b.b;
  const float da = a.a - b.a;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

int RoundHalfEven(float value) {
  // Converting a NaN or an out-of-range float to int is undefined; saturate instead.
  if (std::isnan(value)) return 0;
  const float rounded = RoundHalfEvenF(value);
  if (rounded >= 2147483648.0f) return INT_MAX;
  if (rounded < -2147483648.0f) return INT_MIN;
  return static_cast<int>(rounded);
}

}  // namespace holdline
