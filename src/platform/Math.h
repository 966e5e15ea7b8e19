// Vectors, rotations and colours in single precision, as the behaviours compute with them.
// All operations are written out in a fixed order so results do not depend on the compiler
// (the build also turns off fused multiply-add contraction).
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/StdBackport.h"

namespace holdline {

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;

  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
  friend constexpr bool operator==(Vec2 a, Vec2 b) = default;
  float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
};

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vec3() = default;
  constexpr Vec3(float ax, float ay, float az = 0.0f) : x(ax), y(ay), z(az) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y) {}  // NOLINT: a 2D position is a 3D one at depth 0
  constexpr Vec2 xy() const { return {x, y}; }

  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr bool operator==(Vec3 a, Vec3 b) = default;
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
};

// Linear interpolation a + (b - a) * t with t clamped to [0, 1].
Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec2 Lerp(Vec2 a, Vec2 b, float t);
float Distance(Vec2 a, Vec2 b);
float Distance(Vec3 a, Vec3 b);
// Moves `current` towards `target` by at most `maxDelta`, never past it.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);

// A unit quaternion. The game only rotates about z, but keeps the four components so that
// normalised blends between rotations come out as the behaviours expect.
struct Quat {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  static Quat Identity() { return {}; }
  // Rotation by `degrees` about the z axis.
  static Quat FromEulerZ(float degrees);
  // The z Euler angle in degrees, in [0, 360).
  float EulerZ() const;
  Quat Normalized() const;
  friend bool operator==(const Quat&, const Quat&) = default;
};

Quat operator*(const Quat& a, const Quat& b);
// Rotates a vector by q.
Vec3 Rotate(const Quat& q, Vec3 v);
// Normalised linear blend from a to b by t clamped to [0, 1], taking the shorter way round.
Quat Lerp(const Quat& a, const Quat& b, float t);
// Spherical blend from a to b by t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);
// Angle in degrees between two rotations, in [0, 180].
float Angle(const Quat& a, const Quat& b);
// Signed angle in degrees from `from` to `to`, in (-180, 180].
float SignedAngle(Vec2 from, Vec2 to);

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Clear() { return {1, 1, 1, 0}; }
  friend constexpr bool operator==(Color, Color) = default;
};

// Tolerant equality: squared distance (or squared component differences) below 1e-10.
bool Approximately(Vec2 a, Vec2 b);
bool Approximately(Vec3 a, Vec3 b);
bool Approximately(Color a, Color b);

// Nearest whole number, exact halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
int RoundHalfEven(float value);
// Like RoundHalfEven but keeps the float type: a zero result is +0 unless `value` is -0, and
// infinities and NaNs come back unchanged.
float RoundHalfEvenF(float value);

// Inline because grid code rounds every coordinate it reads.
inline float RoundHalfEvenF(float value) {
  // From 2^23 up the spacing of floats is 1 or more, so adding 2^23 to a smaller magnitude leaves
  // no fraction: the addition itself rounds, to nearest with exact halves to even (the default
  // mode, which the game never changes). A negative value is rounded on its magnitude and taken
  // from 2^23, which gives +0 rather than -0 for values that round to zero.
  constexpr float kWhole = 8388608.0f;  // 2^23
  const uint32_t magnitudeBits = BitCast<uint32_t>(value) & 0x7fffffffu;
  // Zeros, magnitudes from 2^23 up (already whole), infinities and NaNs are returned as they are;
  // the unsigned wrap sends zero to the top of the range.
  if (magnitudeBits - 1u >= BitCast<uint32_t>(kWhole) - 1u) return value;
  const float sum = std::fabs(value) + kWhole;
  return std::signbit(value) ? kWhole - sum : sum - kWhole;
}

}  // namespace holdline
