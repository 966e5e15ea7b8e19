// Every picture is drawn in a box of world units (a unit box for most, the map's size for the
// ground) with the light from the top: shapes shade from a lighter top to a darker bottom, stand
// on a soft shadow down and to the right, and have a dark outline, so each reads against the
// ground at a glance. A kind's colour family comes from its look's colour: its darker shades make
// the body, its lighter ones the highlights.
#include "scene/GameArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Format.h"
#include "platform/Picture.h"
#include "platform/Scene.h"

namespace holdline::art {
namespace {

constexpr Color kInk{0.06f, 0.07f, 0.09f, 1.0f};
constexpr Color kShadow{0.0f, 0.0f, 0.0f, 0.35f};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
// The centre of the unit box. Most shapes here are placed about it, and it is the fixed point when
// a picture is scaled.
constexpr Vec2 kMid{0.5f, 0.5f};

// Scales the colour towards black and keeps its alpha. A `k` above 1 brightens instead, as Ground
// uses it; nothing is clamped, so the caller has to keep the channels within 1.
Color Dark(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}
Color Light(Color c, float k) {
  return {c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a};
}
// Replaces the alpha; it does not multiply the one the colour had.
Color Alpha(Color c, float a) {
  return {c.r, c.g, c.b, a};
}
// The weights add up to 1, so white stays white and a grey keeps its brightness; green counts
// most, as it does to the eye.
Color Grey(Color c) {
  const float y = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return {y, y, y, c.a};
}

// Turns `v` counter-clockwise, y being up, and keeps its length: {1, 0} turned by 90 degrees
// becomes {0, 1}.
Vec2 Turn(Vec2 v, float degrees) {
  const float r = degrees * 3.14159265f / 180.0f;
  return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}

// A stable number in 0..1 for a cell, so the ground looks the same on every run.
float Noise(int x, int y, int salt) {
  // The arithmetic is unsigned, where overflow wraps by definition, so a cell hashes the same on
  // every platform. The salt gives one cell several unrelated numbers.
  uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
               static_cast<uint32_t>(salt) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The low 16 bits over 65535 reach both ends of the range, 0 and 1.
  return static_cast<float>(h & 0xffffu) / 65535.0f;
}

// Stores the picture and returns the name it is found by. The name has to tell different drawings
// apart, so callers build into it what the drawing varies with, such as a colour, a size or a
// level.
std::string Put(Scene& scene, std::string name, Picture picture) {
  scene.SetPicture(name, std::move(picture));
  return name;
}

// The tower's colour family.
struct Palette {
  Color key, light, dark, deep;
};

// The values are given in the order of Palette's fields: the key itself, 45% of the way to white,
// 60% of its brightness and 32% of it.
Palette Family(Color key) {
  return {key, Light(key, 0.45f), Dark(key, 0.6f), Dark(key, 0.32f)};
}

// Each shade is lifted a fifth of the way to white before it loses its colour, so even a black one
// ends at a grey of 0.2 and the details remain visible.
Palette Greyed(const Palette& p) {
  return {Grey(Light(p.key, 0.2f)), Grey(Light(p.light, 0.2f)), Grey(Light(p.dark, 0.2f)),
          Grey(Light(p.deep, 0.2f))};
}

// Which set of shapes a tower is drawn with; Plinth and Turret both switch on it.
enum class Role { kGun, kFrost, kRocket, kAntiAir, kQuake, kBoost };

// The first match decides. The tower's own earthquake and boost flags come before its bullet, so a
// boosting tower with a rocket bullet is drawn as a booster. A rocket that also frosts counts as a
// rocket, and a tower without a bullet falls through to the gun.
Role RoleOf(const TowerKind& kind, const BulletKind* bullet) {
  if (kind.earthquake) return Role::kQuake;
  if (kind.boost) return Role::kBoost;
  if (bullet && bullet->rocket) return bullet->antiAir ? Role::kAntiAir : Role::kRocket;
  if (bullet && bullet->frost) return Role::kFrost;
  return Role::kGun;
}

// --- Towers ------------------------------------------------------------------------------------

void Plinth(Picture& p, Role role, const Palette& c) {
  // The shadow, then the plinth's outline, body and lit top edge.
  switch (role) {
    // Layers are added from back to front. The shadow's centre lies 0.03 right of and 0.04 below
    // the middle, and the ink box is 0.04 larger than the body on each side, which leaves the
    // outline showing around it.
    case Role::kGun:
      p.Add(Box({0.53f, 0.46f}, {0.45f, 0.45f}, 0.12f, kShadow).Soft(0.06f));
      p.Add(Box(kMid, {0.45f, 0.45f}, 0.12f, kInk));
      p.Add(Box(kMid, {0.41f, 0.41f}, 0.09f, c.dark).Shaded(c.key, c.deep));
      // Shaded the other way round from the body, with the darker colour at the top, so that the
      // inner square looks sunken.
      p.Add(Box(kMid, {0.31f, 0.31f}, 0.07f, c.deep).Shaded(c.deep, Dark(c.dark, 0.8f)));
      for (Vec2 corner : {Vec2{0.2f, 0.2f}, Vec2{0.8f, 0.2f}, Vec2{0.2f, 0.8f}, Vec2{0.8f, 0.8f}})
        p.Add(Circle(corner, 0.04f, c.light));
      break;
    case Role::kFrost:
      p.Add(RegularPolygon({0.53f, 0.46f}, 0.48f, 6, 0.0f, kShadow).Soft(0.06f));
      p.Add(RegularPolygon(kMid, 0.48f, 6, 0.0f, kInk));
      p.Add(RegularPolygon(kMid, 0.44f, 6, 0.0f, c.dark).Shaded(c.light, c.dark));
      // Turned by 30 degrees, half of a hexagon's step, so its corners point at the middles of the
      // outer hexagon's sides.
      p.Add(RegularPolygon(kMid, 0.32f, 6, 30.0f, c.deep));
      // Six small squares stand 60 degrees apart at 0.36 from the middle, each turned by its own
      // angle so that the ring looks the same from every side of the hexagon.
      for (int i = 0; i < 6; ++i)
        p.Add(
            RegularPolygon(kMid + Turn({0.36f, 0.0f}, 60.0f * i), 0.06f, 4, 60.0f * i, Light(c.light, 0.6f)));
      break;
    case Role::kRocket:
      // 22.5 degrees is half of an octagon's step, which lays flat sides along the edges of the
      // box. The stripes below run along two of them, at x = 0.32, 0.44, 0.56 and 0.68, evenly
      // about the middle.
      p.Add(RegularPolygon({0.53f, 0.46f}, 0.49f, 8, 22.5f, kShadow).Soft(0.06f));
      p.Add(RegularPolygon(kMid, 0.49f, 8, 22.5f, kInk));
      p.Add(RegularPolygon(kMid, 0.45f, 8, 22.5f, c.dark).Shaded(c.key, c.deep));
      // Hazard stripes along two sides of the pad.
      for (float y : {0.16f, 0.84f})
        for (int i = 0; i < 4; ++i)
          p.Add(Box({0.32f + 0.12f * i, y}, {0.035f, 0.045f}, 0.0f, Light(c.light, 0.5f), 35.0f));
      p.Add(Circle(kMid, 0.27f, c.deep));
      break;
    case Role::kAntiAir:
      // A square on its corner reaches further than one lying flat: the ink's half side of 0.35
      // puts its sharp corners at about 0.495, just within the box. Hence the smaller sizes here
      // than for the gun.
      p.Add(Box({0.53f, 0.46f}, {0.34f, 0.34f}, 0.08f, kShadow, 45.0f).Soft(0.06f));
      p.Add(Box(kMid, {0.35f, 0.35f}, 0.08f, kInk, 45.0f));
      p.Add(Box(kMid, {0.31f, 0.31f}, 0.06f, c.dark, 45.0f).Shaded(c.light, c.deep));
      p.Add(Circle(kMid, 0.26f, c.deep));
      p.Add(Circle(kMid, 0.3f, Light(c.light, 0.4f)).Outline(0.025f));
      break;
    case Role::kQuake:
      p.Add(Circle({0.53f, 0.46f}, 0.48f, kShadow).Soft(0.06f));
      p.Add(Circle(kMid, 0.48f, kInk));
      p.Add(Circle(kMid, 0.44f, c.dark).Shaded(c.key, c.deep));
      p.Add(Circle(kMid, 0.34f, c.deep).Outline(0.03f));
      for (int i = 0; i < 8; ++i) {
        // A unit vector, so the factors below are distances from the middle: each tick runs from
        // 0.36 to 0.43, between the ring and the rim. The extra 22.5 degrees keep the ticks off
        // the axes, where the arms of the cross lie.
        const Vec2 d = Turn({1.0f, 0.0f}, 45.0f * i + 22.5f);
        p.Add(Segment(kMid + d * 0.36f, kMid + d * 0.43f, 0.035f, c.light));
      }
      // The hammer in the middle, which the ripples come from.
      p.Add(Circle(kMid, 0.2f, c.deep).Radial(c.light, c.dark));
      p.Add(Box(kMid, {0.13f, 0.035f}, 0.02f, c.deep));
      p.Add(Box(kMid, {0.035f, 0.13f}, 0.02f, c.deep));
      p.Add(Circle(kMid, 0.05f, Light(c.light, 0.5f)));
      break;
    case Role::kBoost:
      p.Add(RegularPolygon({0.53f, 0.46f}, 0.48f, 6, 30.0f, kShadow).Soft(0.06f));
      p.Add(RegularPolygon(kMid, 0.48f, 6, 30.0f, kInk));
      p.Add(RegularPolygon(kMid, 0.44f, 6, 30.0f, c.dark).Shaded(c.key, c.deep));
      // The glow fades to an alpha of 0 at its rim, so it has no visible edge against the body.
      p.Add(Circle(kMid, 0.3f, Alpha(Light(c.light, 0.5f), 0.9f))
                .Radial(Alpha(kWhite, 0.9f), Alpha(c.key, 0.0f)));
      p.Add(Star(kMid, 0.24f, 0.1f, 4, 90.0f, Light(c.light, 0.3f)).Shaded(kWhite, c.key));
      // The same star once more as a line, since the filled one has no ink shape behind it.
      p.Add(Star(kMid, 0.24f, 0.1f, 4, 90.0f, c.deep).Outline(0.02f));
      break;
  }
}

// Draws the part that turns, pointing along +x in its own unit box. Barrels go in before the
// housing, which then covers their inner ends. The middle of the box is the middle of the housing,
// so turning the picture about it keeps the housing in place.
void Turret(Picture& p, Role role, const Palette& c) {
  switch (role) {
    case Role::kGun:
      p.Add(Segment({0.5f, 0.5f}, {0.93f, 0.5f}, 0.16f, kInk));
      p.Add(Segment({0.5f, 0.5f}, {0.9f, 0.5f}, 0.1f, c.deep).Shaded(c.light, c.deep));
      p.Add(Box({0.88f, 0.5f}, {0.045f, 0.07f}, 0.015f, kInk));
      p.Add(Circle({0.47f, 0.47f}, 0.24f, kShadow).Soft(0.05f));
      p.Add(Circle(kMid, 0.23f, kInk));
      p.Add(Circle(kMid, 0.2f, c.key).Radial(c.light, c.dark));
      p.Add(Circle({0.45f, 0.56f}, 0.06f, Alpha(kWhite, 0.55f)));
      break;
    case Role::kFrost:
      // The nozzle widens away from the housing, from 0.16 across at x = 0.55 to 0.28 at x = 0.9.
      p.Add(Polygon({{0.55f, 0.42f}, {0.9f, 0.36f}, {0.9f, 0.64f}, {0.55f, 0.58f}}, kInk));
      p.Add(Polygon({{0.56f, 0.445f}, {0.87f, 0.4f}, {0.87f, 0.6f}, {0.56f, 0.555f}}, c.light)
                .Shaded(Light(c.light, 0.5f), c.dark));
      p.Add(RegularPolygon({0.92f, 0.5f}, 0.07f, 4, 0.0f, Light(c.light, 0.7f)));
      p.Add(RegularPolygon({0.47f, 0.47f}, 0.25f, 6, 0.0f, kShadow).Soft(0.05f));
      p.Add(RegularPolygon(kMid, 0.24f, 6, 0.0f, kInk));
      p.Add(RegularPolygon(kMid, 0.2f, 6, 0.0f, c.key).Radial(Light(c.light, 0.5f), c.dark));
      p.Add(Star(kMid, 0.12f, 0.045f, 6, 90.0f, Light(c.light, 0.8f)));
      break;
    case Role::kRocket:
      // Two launch tubes, placed evenly on either side of the axis at y = 0.5.
      for (float y : {0.35f, 0.65f}) {
        p.Add(Segment({0.45f, y}, {0.86f, y}, 0.17f, kInk));
        p.Add(Segment({0.45f, y}, {0.84f, y}, 0.12f, c.dark).Shaded(c.light, c.deep));
        p.Add(Circle({0.86f, y}, 0.045f, kInk));
      }
      p.Add(Box({0.47f, 0.47f}, {0.2f, 0.24f}, 0.05f, kShadow).Soft(0.05f));
      p.Add(Box(kMid, {0.2f, 0.24f}, 0.05f, kInk));
      p.Add(Box(kMid, {0.16f, 0.2f}, 0.04f, c.key).Shaded(c.light, c.dark));
      p.Add(Box({0.46f, 0.5f}, {0.05f, 0.14f}, 0.02f, c.deep));
      break;
    case Role::kAntiAir:
      for (float y : {0.38f, 0.62f}) {
        p.Add(Segment({0.5f, y}, {0.92f, y}, 0.11f, kInk));
        p.Add(Segment({0.5f, y}, {0.9f, y}, 0.07f, Light(c.light, 0.3f)).Shaded(kWhite, c.dark));
        p.Add(Polygon({{0.9f, y - 0.035f}, {0.97f, y}, {0.9f, y + 0.035f}}, Light(c.light, 0.6f)));
      }
      p.Add(Circle({0.47f, 0.47f}, 0.22f, kShadow).Soft(0.05f));
      p.Add(Circle(kMid, 0.21f, kInk));
      p.Add(Circle(kMid, 0.18f, c.key).Radial(c.light, c.deep));
      // The radar dish on its back.
      p.Add(Segment({0.36f, 0.34f}, {0.36f, 0.66f}, 0.07f, kInk));
      p.Add(Segment({0.36f, 0.36f}, {0.36f, 0.64f}, 0.035f, Light(c.light, 0.5f)));
      break;
    // These towers are complete with their plinth. Naming the cases, with no default, lets the
    // compiler warn when a new role is not handled here.
    case Role::kQuake:
    case Role::kBoost:
      break;
  }
}

// --- Enemies -----------------------------------------------------------------------------------

void Eyes(Picture& p, Vec2 at, float spread, float size, Color pupil) {
  // Enemies face +x, so the pair is spread along y and the pupils are shifted forward. For {0.6,
  // 0.5} with a spread of 0.09 and a size of 0.07 the eyes are at y = 0.41 and 0.59, the pupils at
  // x = 0.6245.
  for (float side : {-1.0f, 1.0f}) {
    const Vec2 e{at.x, at.y + side * spread};
    p.Add(Circle(e, size, kWhite));
    p.Add(Circle({e.x + size * 0.35f, e.y}, size * 0.55f, pupil));
  }
}

// Picks the body in a fixed order: flyer, passenger, carrier, then the look's shape. The first
// that fits returns, so a flying carrier is drawn as a flyer, without pods. `passengers` is the
// colour of what the enemy carries, or null when it carries nothing.
Picture EnemyPicture(const EnemyKind& kind, const Color* passengers) {
  const Color key = kind.look.color;
  const Palette c = Family(key);
  Picture p;
  const bool flying = kind.air;
  // A flyer gets no shadow in its own picture, as one this close would set it on the ground;
  // BattlefieldPictures draws kFlyerShadow as a separate picture.
  if (!flying) p.Add(Circle({0.53f, 0.45f}, 0.34f, kShadow).Soft(0.08f));
  if (flying) {
    // Wings swept back from a slim body, the light catching their leading edges.
    for (float side : {-1.0f, 1.0f}) {
      const std::vector<Vec2> wing = {{0.62f, 0.5f + side * 0.06f},
                                      {0.3f, 0.5f + side * 0.44f},
                                      {0.16f, 0.5f + side * 0.4f},
                                      {0.36f, 0.5f + side * 0.08f}};
      p.Add(Polygon(wing, kInk));
      std::vector<Vec2> inner;
      // Shrinks the wing towards the middle and moves it 0.02 forward, which leaves more ink at
      // the back than at the front. The tip {0.3, 0.94} goes to about {0.348, 0.878}.
      for (Vec2 v : wing) inner.push_back(kMid + (v - kMid) * 0.86f + Vec2{0.02f, 0.0f});
      p.Add(Polygon(inner, c.dark).Shaded(c.light, c.deep));
    }
    // Added after the wings so that the body covers their inner ends.
    p.Add(Polygon({{0.86f, 0.5f}, {0.5f, 0.62f}, {0.16f, 0.5f}, {0.5f, 0.38f}}, kInk));
    p.Add(
        Polygon({{0.82f, 0.5f}, {0.5f, 0.59f}, {0.2f, 0.5f}, {0.5f, 0.41f}}, c.key).Shaded(c.light, c.dark));
    Eyes(p, {0.64f, 0.5f}, 0.045f, 0.035f, kInk);
    return p;
  }
  if (kind.passenger) {
    p.Add(Circle(kMid, 0.3f, kInk));
    p.Add(Circle(kMid, 0.26f, c.key).Radial(c.light, c.dark));
    Eyes(p, {0.6f, 0.5f}, 0.09f, 0.07f, kInk);
    return p;
  }
  if (passengers) {
    // A hexagonal shell carrying three pods of its passengers.
    const Palette pods = Family(*passengers);
    p.Add(RegularPolygon(kMid, 0.4f, 6, 0.0f, kInk));
    p.Add(RegularPolygon(kMid, 0.36f, 6, 0.0f, c.key).Shaded(c.light, c.deep));
    p.Add(RegularPolygon(kMid, 0.27f, 6, 0.0f, c.deep));
    for (int i = 0; i < 3; ++i) {
      // The pods sit at 60, 180 and 300 degrees, leaving the front free for the eyes. Their
      // centres are about 0.225 apart, more than two radii of 0.1, so the outlines do not touch.
      const Vec2 at = kMid + Turn({0.13f, 0.0f}, 120.0f * i + 60.0f);
      p.Add(Circle(at, 0.1f, kInk));
      p.Add(Circle(at, 0.08f, pods.key).Radial(pods.light, pods.dark));
    }
    Eyes(p, {0.8f, 0.5f}, 0.08f, 0.05f, kInk);
    return p;
  }
  switch (kind.look.shape) {
    case Shape::kTriangle: {
      // A dart: quick, light, pointed the way it runs.
      const std::vector<Vec2> dart = {{0.92f, 0.5f}, {0.16f, 0.86f}, {0.32f, 0.5f}, {0.16f, 0.14f}};
      p.Add(Polygon(dart, kInk));
      std::vector<Vec2> inner;
      // Scaled about a point on the dart's axis, slightly ahead of the box's middle: the nose
      // moves from 0.92 to 0.848 and the notch at the back from 0.32 to 0.356, leaving ink at both
      // ends.
      for (Vec2 v : dart) inner.push_back(Vec2{0.52f, 0.5f} + (v - Vec2{0.52f, 0.5f}) * 0.82f);
      p.Add(Polygon(inner, c.key).Shaded(c.light, c.dark));
      p.Add(Segment({0.08f, 0.5f}, {0.26f, 0.5f}, 0.06f, Alpha(c.light, 0.7f)));
      Eyes(p, {0.62f, 0.5f}, 0.07f, 0.05f, kInk);
      break;
    }
    case Shape::kSquare:
      // A brute: a heavy armoured block with tusks.
      for (float side : {-1.0f, 1.0f})
        p.Add(
            Polygon({{0.78f, 0.5f + side * 0.18f}, {0.97f, 0.5f + side * 0.24f}, {0.8f, 0.5f + side * 0.28f}},
                    Light(c.light, 0.7f)));
      // The block reaches x = 0.86 and is added after the tusks, which start at 0.78, so they seem
      // to grow out from under it.
      p.Add(Box(kMid, {0.36f, 0.36f}, 0.1f, kInk));
      p.Add(Box(kMid, {0.32f, 0.32f}, 0.08f, c.key).Shaded(c.light, c.deep));
      for (float x : {0.33f, 0.5f}) p.Add(Box({x, 0.5f}, {0.035f, 0.3f}, 0.02f, Alpha(c.deep, 0.8f)));
      Eyes(p, {0.72f, 0.5f}, 0.1f, 0.055f, Color{0.7f, 0.05f, 0.05f, 1.0f});
      break;
    case Shape::kDiamond:
      // A crawler: a bug low on six legs.
      for (int i = 0; i < 3; ++i)
        for (float side : {-1.0f, 1.0f}) {
          // The legs start at x = 0.36, 0.5 and 0.64 and end 0.08 further back, so they trail
          // behind as the bug moves along +x. The body added next hides where they start.
          const float x = 0.36f + 0.14f * i;
          p.Add(Segment({x, 0.5f + side * 0.1f}, {x - 0.08f, 0.5f + side * 0.42f}, 0.05f, kInk));
        }
      p.Add(Polygon({{0.9f, 0.5f}, {0.5f, 0.76f}, {0.12f, 0.5f}, {0.5f, 0.24f}}, kInk));
      p.Add(Polygon({{0.85f, 0.5f}, {0.5f, 0.72f}, {0.17f, 0.5f}, {0.5f, 0.28f}}, c.key)
                .Shaded(c.light, c.deep));
      p.Add(Segment({0.5f, 0.3f}, {0.5f, 0.7f}, 0.025f, c.deep));
      Eyes(p, {0.72f, 0.5f}, 0.06f, 0.045f, kInk);
      break;
    // The same shell as a carrier's, for an enemy with no passengers to show.
    case Shape::kHexagon:
      p.Add(RegularPolygon(kMid, 0.4f, 6, 0.0f, kInk));
      p.Add(RegularPolygon(kMid, 0.36f, 6, 0.0f, c.key).Shaded(c.light, c.deep));
      Eyes(p, {0.7f, 0.5f}, 0.09f, 0.055f, kInk);
      break;
    case Shape::kCircle:
      // A walker: a round beetle on little legs.
      for (float x : {0.38f, 0.56f})
        for (float side : {-1.0f, 1.0f})
          p.Add(Segment({x, 0.5f + side * 0.2f}, {x - 0.05f, 0.5f + side * 0.4f}, 0.06f, kInk));
      p.Add(Circle(kMid, 0.34f, kInk));
      p.Add(Circle(kMid, 0.3f, c.key).Radial(c.light, c.dark));
      p.Add(Segment({0.24f, 0.5f}, {0.58f, 0.5f}, 0.025f, Alpha(c.deep, 0.7f)));
      // The head comes after the body and the line down its back, and overlaps the front of the
      // shell.
      p.Add(Circle({0.72f, 0.5f}, 0.14f, kInk));
      p.Add(Circle({0.72f, 0.5f}, 0.11f, c.dark));
      Eyes(p, {0.76f, 0.5f}, 0.06f, 0.04f, kInk);
      break;
  }
  return p;
}

}  // namespace

// Draws the whole map in one picture whose box is the map's size, one unit to a cell. What is
// drawn depends on the cell numbers and fixed salts alone, so the size is enough for the name.
std::string Ground(Scene& scene, int cellsWide, int cellsHigh) {
  Picture p;
  p.size = {static_cast<float>(cellsWide), static_cast<float>(cellsHigh)};
  const Color grass{0.2f, 0.33f, 0.22f, 1.0f};
  p.Add(Box(p.size * 0.5f, p.size * 0.5f, 0.0f, grass));
  for (int y = 0; y < cellsHigh; ++y)
    for (int x = 0; x < cellsWide; ++x) {
      // A checker of slightly lighter and darker tiles, each a little off its neighbours.
      const float k = ((x + y) % 2 == 0 ? 1.03f : 0.97f) * (0.97f + 0.06f * Noise(x, y, 1));
      const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
      p.Add(Box(centre, {0.5f, 0.5f}, 0.0f, Dark(grass, k))
                .Shaded(Dark(grass, k * 1.04f), Dark(grass, k * 0.96f)));
      // A tuft or a pebble here and there.
      if (Noise(x, y, 2) > 0.55f) {
        // The centre moves by at most 0.3 each way and the radius is at most 0.09, so a tuft stays
        // within its own cell and is not covered by a tile drawn later. Salts 3, 4 and 5 keep
        // place and size independent of each other.
        const Vec2 at = centre + Vec2{Noise(x, y, 3) - 0.5f, Noise(x, y, 4) - 0.5f} * 0.6f;
        p.Add(Circle(at, 0.05f + 0.04f * Noise(x, y, 5), Alpha(Dark(grass, 0.75f), 0.7f)));
        p.Add(Circle(at + Vec2{-0.015f, 0.015f}, 0.03f, Alpha(Light(grass, 0.25f), 0.6f)));
      }
    }
  // The edges of the map fall into shade.
  p.Add(Box(p.size * 0.5f, p.size * 0.5f, 0.0f, Alpha(kInk, 0.5f)).Outline(0.5f).Soft(0.5f));
  return Put(scene, "ground:" + std::to_string(cellsWide) + "x" + std::to_string(cellsHigh), std::move(p));
}

std::string Scenery(Scene& scene, const Look& look) {
  const Palette c = Family(look.color);
  Picture p;
  std::string name = "scenery:" + std::string(kShapeNames[static_cast<int>(look.shape)]);
  if (look.shape == Shape::kHexagon) {
    // A rock: facets lit from the top left.
    const std::vector<Vec2> rock = {{0.12f, 0.42f}, {0.3f, 0.8f},  {0.62f, 0.9f}, {0.88f, 0.64f},
                                    {0.86f, 0.28f}, {0.56f, 0.1f}, {0.22f, 0.16f}};
    std::vector<Vec2> shadow;
    // Moves the rock's own outline right and down, so the shadow has the shape of the rock.
    for (Vec2 v : rock) shadow.push_back(v + Vec2{0.05f, -0.06f});
    p.Add(Polygon(shadow, kShadow).Soft(0.06f));
    p.Add(Polygon(rock, kInk));
    std::vector<Vec2> body;
    for (Vec2 v : rock) body.push_back(kMid + (v - kMid) * 0.9f);
    p.Add(Polygon(body, c.key).Shaded(c.light, c.deep));
    p.Add(Polygon({{0.28f, 0.74f}, {0.6f, 0.83f}, {0.52f, 0.56f}, {0.24f, 0.48f}}, Alpha(c.light, 0.8f)));
    p.Add(Segment({0.55f, 0.5f}, {0.72f, 0.3f}, 0.025f, Alpha(c.deep, 0.8f)));
  } else if (look.shape == Shape::kCircle) {
    // A tree: three overlapping crowns over a soft shadow.
    p.Add(Circle({0.56f, 0.42f}, 0.42f, kShadow).Soft(0.1f));
    const Vec2 crowns[] = {{0.36f, 0.44f}, {0.62f, 0.4f}, {0.5f, 0.62f}};
    // All the ink discs come first and all the fills after them. Drawing each crown complete in
    // turn would leave ink lines across the tree where crowns overlap; this way the outline runs
    // around the whole.
    for (Vec2 at : crowns) p.Add(Circle(at, 0.27f, kInk));
    for (Vec2 at : crowns) p.Add(Circle(at, 0.24f, c.key).Radial(Light(c.key, 0.35f), c.deep));
    for (Vec2 at : crowns) p.Add(Circle(at + Vec2{-0.07f, 0.07f}, 0.07f, Alpha(Light(c.light, 0.3f), 0.5f)));
  } else {
    // Shapes without a drawing of their own become a plain shaded disc, so every look gives a
    // picture.
    p.Add(Circle({0.54f, 0.44f}, 0.4f, kShadow).Soft(0.08f));
    p.Add(Circle(kMid, 0.4f, kInk));
    p.Add(Circle(kMid, 0.36f, c.key).Shaded(c.light, c.deep));
  }
  // The colour is part of the name because level looks of one shape can differ in it, and each
  // needs its own picture.
  return Put(scene,
             name + ":" + ShortestFloat(look.color.r) + "," + ShortestFloat(look.color.g) + "," +
                 ShortestFloat(look.color.b),
             std::move(p));
}

std::string SpawnGate(Scene& scene) {
  Picture p;
  const Color red{0.95f, 0.25f, 0.2f, 1.0f};
  // The halo reaches the edge of the box with an alpha of 0, so the square box does not show.
  p.Add(Circle(kMid, 0.5f, Alpha(red, 0.5f)).Radial(Alpha(red, 0.6f), Alpha(red, 0.0f)));
  p.Add(Circle(kMid, 0.36f, kInk));
  p.Add(Circle(kMid, 0.33f, Color{0.25f, 0.05f, 0.08f, 1.0f}).Radial(Color{0.05f, 0.0f, 0.02f, 1.0f}, red));
  // Rings of radius 0.1, 0.17 and 0.24 with alphas of 0.5, 0.38 and 0.26: they fade outwards.
  for (int i = 0; i < 3; ++i)
    p.Add(Circle(kMid, 0.1f + 0.07f * i, Alpha(Light(red, 0.3f), 0.5f - 0.12f * i)).Outline(0.025f));
  // Eight stones cover the portal's rim, each turned by its own angle so that its longer side
  // points away from the middle.
  for (int i = 0; i < 8; ++i)
    p.Add(Box(kMid + Turn({0.38f, 0.0f}, 45.0f * i), {0.06f, 0.045f}, 0.015f,
              Color{0.45f, 0.42f, 0.45f, 1.0f}, 45.0f * i));
  return Put(scene, "gate:spawn", std::move(p));
}

std::string ExitGate(Scene& scene) {
  Picture p;
  const Color blue{0.3f, 0.65f, 1.0f, 1.0f};
  p.Add(Circle(kMid, 0.5f, Alpha(blue, 0.5f)).Radial(Alpha(blue, 0.55f), Alpha(blue, 0.0f)));
  // A keep's gate: a wall with battlements and a blue-lit archway.
  p.Add(Box({0.5f, 0.44f}, {0.38f, 0.22f}, 0.03f, kInk));
  // Four battlements at x = 0.2, 0.4, 0.6 and 0.8. Their ink goes in before any stone, so no
  // outline is left between them and the wall: the stone battlements start at y = 0.64, just where
  // the stone wall ends.
  for (int i = 0; i < 4; ++i) p.Add(Box({0.2f + 0.2f * i, 0.7f}, {0.065f, 0.07f}, 0.015f, kInk));
  const Color stone{0.55f, 0.58f, 0.66f, 1.0f};
  p.Add(Box({0.5f, 0.45f}, {0.35f, 0.19f}, 0.02f, stone).Shaded(Light(stone, 0.3f), Dark(stone, 0.6f)));
  for (int i = 0; i < 4; ++i)
    p.Add(Box({0.2f + 0.2f * i, 0.69f}, {0.045f, 0.05f}, 0.01f, stone).Shaded(Light(stone, 0.3f), stone));
  p.Add(Box({0.5f, 0.38f}, {0.12f, 0.13f}, 0.1f, kInk));
  p.Add(Box({0.5f, 0.38f}, {0.095f, 0.11f}, 0.08f, blue).Shaded(Light(blue, 0.6f), Dark(blue, 0.5f)));
  return Put(scene, "gate:exit", std::move(p));
}

std::string AttackArrow(Scene& scene) {
  Picture p;
  const Color red{1.0f, 0.35f, 0.3f, 1.0f};
  // Two chevrons pointing up, one above the other. `y` is the height of the lower edge at the ends
  // of the arms; the ink line is added before the red fill, which covers its inner half.
  for (float y : {0.25f, 0.6f}) {
    p.Add(
        Polygon(
            {{0.1f, y}, {0.5f, y + 0.32f}, {0.9f, y}, {0.9f, y + 0.1f}, {0.5f, y + 0.42f}, {0.1f, y + 0.1f}},
            kInk)
            .Outline(0.06f));
    p.Add(Polygon(
        {{0.1f, y}, {0.5f, y + 0.32f}, {0.9f, y}, {0.9f, y + 0.1f}, {0.5f, y + 0.42f}, {0.1f, y + 0.1f}},
        red));
  }
  return Put(scene, "arrow:attack", std::move(p));
}

std::string Marker(Scene& scene) {
  Picture p;
  // The fill is faint enough for the ground to show through; the frame and the small cross after
  // it carry the shape.
  p.Add(Box(kMid, {0.44f, 0.44f}, 0.1f, Alpha(kWhite, 0.12f)));
  p.Add(Box(kMid, {0.44f, 0.44f}, 0.1f, Alpha(kWhite, 0.85f)).Outline(0.05f));
  p.Add(Box(kMid, {0.1f, 0.022f}, 0.01f, Alpha(kWhite, 0.8f)));
  p.Add(Box(kMid, {0.022f, 0.1f}, 0.01f, Alpha(kWhite, 0.8f)));
  return Put(scene, "marker", std::move(p));
}

// Makes a tower's pictures from its role and colour: the base, the turret if it has one, the
// greyed whole and the icon. The base and turret are separate so that the turret can turn on a
// base that stands still, while the other two join them in one picture.
TowerPictures Tower(Scene& scene, const TowerKind& kind, const BulletKind* bullet) {
  const Role role = RoleOf(kind, bullet);
  const Palette c = Family(kind.look.color);
  const std::string name = "tower:" + kind.towerName;
  TowerPictures out;
  Picture base;
  Plinth(base, role, c);
  // Passed as a copy, since the icon below starts from the same layers.
  out.base = Put(scene, name + ":base", base);
  // The quake and boost towers have no turret, so `out.turret` is left as it was constructed, and
  // their offline and icon pictures are the plinth alone.
  const bool turns = role != Role::kQuake && role != Role::kBoost;
  Picture turret;
  if (turns) {
    Turret(turret, role, c);
    out.turret = Put(scene, name + ":turret", turret);
  }
  // The greyed whole, the turret resting facing +x as its template rests, scaled into the base's
  // box as it stands on the tower.
  const Palette grey = Greyed(c);
  Picture offline;
  Plinth(offline, role, grey);
  Picture icon = base;
  if (turns) {
    Picture restingTurret;
    Turret(restingTurret, role, grey);
    // The turret's unit box is shown at kTurretSize and the base's at kTowerSize, so their ratio
    // brings turret measures into the base's box.
    const float k = kTurretSize / kTowerSize;
    // The offline picture takes the grey turret and the icon the coloured one. The layers are
    // appended after the plinth's, so the turret lies on top.
    for (Picture* target : {&offline, &icon})
      for (const PictureLayer& l : (target == &offline ? restingTurret : turret).layers) {
        // A copy, because the layers belong to the turret's picture. Every length has to shrink,
        // line widths and soft edges too, or the outlines would come out too heavy. Positions
        // shrink about the middle: with k = 0.5 a centre at {0.9, 0.5} would go to {0.7, 0.5} and
        // a radius of 0.2 to 0.1.
        PictureLayer m = l;
        m.centre = kMid + (l.centre - kMid) * k;
        m.half = l.half * k;
        m.radius = l.radius * k;
        m.line = l.line * k;
        m.soft = l.soft * k;
        for (Vec2& v : m.points) v = kMid + (v - kMid) * k;
        target->Add(std::move(m));
      }
  }
  // Added last, so that it dims the plinth and the turret alike.
  offline.Add(Box(kMid, {0.47f, 0.47f}, 0.12f, Alpha(kInk, 0.25f)));
  out.offline = Put(scene, name + ":offline", offline);
  out.icon = Put(scene, name + ":icon", icon);
  return out;
}

// Draws `level` pips in a row on a dark plate, in a box 1 wide and 0.3 high. The plate's half
// width is 0.11 per level plus 0.04: four levels need 0.48 and still fit the box, five would need
// 0.59.
std::string LevelPips(Scene& scene, int level) {
  Picture p;
  p.size = {1.0f, 0.3f};
  const Color gold{1.0f, 0.82f, 0.25f, 1.0f};
  const float step = 0.22f;
  // Centres the row: with three levels the first pip is at 0.5 - 0.22 = 0.28 and the others at 0.5
  // and 0.72. One level puts its pip in the middle.
  const float left = 0.5f - step * static_cast<float>(level - 1) * 0.5f;
  p.Add(Box({0.5f, 0.15f}, {step * static_cast<float>(level) * 0.5f + 0.04f, 0.12f}, 0.12f,
            Alpha(kInk, 0.85f)));
  for (int i = 0; i < level; ++i) {
    const Vec2 at{left + step * static_cast<float>(i), 0.15f};
    p.Add(RegularPolygon(at, 0.095f, 4, 90.0f, Dark(gold, 0.5f)));
    p.Add(RegularPolygon(at, 0.075f, 4, 90.0f, gold).Shaded(Light(gold, 0.6f), Dark(gold, 0.8f)));
  }
  return Put(scene, "pips:" + std::to_string(level), std::move(p));
}

std::string SelectionGlow(Scene& scene) {
  Picture p;
  const Color glow{1.0f, 0.95f, 0.6f, 1.0f};
  // A wide soft frame makes the glow, and the thin white one after it gives it a sharp line. Both
  // are outlines, so the tower inside stays uncovered.
  p.Add(Box(kMid, {0.36f, 0.36f}, 0.12f, Alpha(glow, 0.9f)).Outline(0.12f).Soft(0.12f));
  p.Add(Box(kMid, {0.33f, 0.33f}, 0.1f, Alpha(kWhite, 1.0f)).Outline(0.03f));
  return Put(scene, "glow:selected", std::move(p));
}

std::string BoostedMark(Scene& scene) {
  Picture p;
  const Color orange{1.0f, 0.62f, 0.15f, 1.0f};
  p.Add(Box(kMid, {0.36f, 0.36f}, 0.12f, Alpha(orange, 0.8f)).Outline(0.1f).Soft(0.1f));
  // Upward chevrons at the four corners, outside the tower's own square.
  for (Vec2 corner : {Vec2{0.15f, 0.15f}, Vec2{0.85f, 0.15f}, Vec2{0.15f, 0.85f}, Vec2{0.85f, 0.85f}}) {
    // Six points, the lower edge from left to right and the upper one back. A chevron reaches from
    // 0.03 below its corner point to 0.1 above it, so the upper two end at 0.95, within the box.
    const std::vector<Vec2> up = {{corner.x - 0.07f, corner.y - 0.03f}, {corner.x, corner.y + 0.05f},
                                  {corner.x + 0.07f, corner.y - 0.03f}, {corner.x + 0.07f, corner.y + 0.02f},
                                  {corner.x, corner.y + 0.1f},          {corner.x - 0.07f, corner.y + 0.02f}};
    p.Add(Polygon(up, kInk).Outline(0.03f));
    p.Add(Polygon(up, Light(orange, 0.3f)));
  }
  return Put(scene, "glow:boosted", std::move(p));
}

std::string RangeCircle(Scene& scene) {
  Picture p;
  // The disc fills the unit box from edge to edge, so the width the picture is shown at is the
  // diameter of the circle.
  p.Add(Circle(kMid, 0.5f, Alpha(kWhite, 0.1f)));
  p.Add(Circle(kMid, 0.497f, Alpha(kWhite, 0.85f)).Outline(0.006f));
  return Put(scene, "range", std::move(p));
}

// There is one picture to a kind's name, so a kind is to be drawn with the same passenger colour
// each time.
std::string Enemy(Scene& scene, const EnemyKind& kind, const Color* passengers) {
  return Put(scene, "enemy:" + kind.name, EnemyPicture(kind, passengers));
}

std::string EmptyIcon(Scene& scene) {
  Picture p;
  p.Add(Circle(kMid, 0.2f, Alpha(kWhite, 0.25f)).Outline(0.05f));
  return Put(scene, "icon:empty", std::move(p));
}

std::string Projectile(Scene& scene, const BulletKind& kind) {
  const Palette c = Family(kind.look.color);
  Picture p;
  if (kind.rocket) {
    // A rocket facing +x: fins, body, nose, and its flame.
    const float slim = kind.antiAir ? 0.75f : 1.0f;
    // `slim` narrows a rocket across its axis and leaves its length alone: at 0.75 the fins reach
    // 0.18 to each side instead of 0.24. The flame and fins come first, so the body covers where
    // they join.
    p.Add(Polygon({{0.18f, 0.5f}, {0.02f, 0.5f + 0.1f * slim}, {0.06f, 0.5f}, {0.02f, 0.5f - 0.1f * slim}},
                  Color{1.0f, 0.8f, 0.3f, 0.9f}));
    p.Add(Polygon({{0.3f, 0.5f}, {0.16f, 0.5f + 0.24f * slim}, {0.24f, 0.5f}}, c.dark));
    p.Add(Polygon({{0.3f, 0.5f}, {0.16f, 0.5f - 0.24f * slim}, {0.24f, 0.5f}}, c.dark));
    p.Add(Segment({0.2f, 0.5f}, {0.78f, 0.5f}, 0.2f * slim, kInk));
    p.Add(Segment({0.22f, 0.5f}, {0.76f, 0.5f}, 0.14f * slim, Light(c.light, 0.5f)).Shaded(kWhite, c.key));
    p.Add(Polygon({{0.72f, 0.5f + 0.08f * slim}, {0.96f, 0.5f}, {0.72f, 0.5f - 0.08f * slim}}, c.dark));
  } else if (kind.frost) {
    // The glow goes from an alpha of 0.7 to 0 in one colour, so it fades out at the edge of the
    // box without a change of hue.
    p.Add(Circle(kMid, 0.5f, Alpha(c.light, 0.5f)).Radial(Alpha(c.light, 0.7f), Alpha(c.light, 0.0f)));
    p.Add(RegularPolygon(kMid, 0.28f, 4, 0.0f, Light(c.light, 0.6f)).Shaded(kWhite, c.key));
  } else {
    p.Add(Circle(kMid, 0.5f, Alpha(c.key, 0.5f)).Radial(Alpha(c.light, 0.8f), Alpha(c.key, 0.0f)));
    p.Add(Circle(kMid, 0.2f, Light(c.light, 0.7f)));
  }
  return Put(scene, "projectile:" + kind.name, std::move(p));
}

// Makes the pictures that do not depend on a tower, enemy or bullet kind. They are stored under
// fixed names, so nothing is returned. Only the grid varies with the map, and its name carries the
// map's size.
void BattlefieldPictures(Scene& scene, int cellsWide, int cellsHigh) {
  Picture flash;
  const Color fire{1.0f, 0.85f, 0.4f, 1.0f};
  // The flash sits back at x = 0.35 and its spike runs forward to 0.98, along +x like the turrets'
  // barrels.
  flash.Add(Circle({0.35f, 0.5f}, 0.3f, Alpha(fire, 0.6f)).Radial(Alpha(kWhite, 0.9f), Alpha(fire, 0.0f)));
  flash.Add(Star({0.35f, 0.5f}, 0.34f, 0.1f, 5, 0.0f, Alpha(Light(fire, 0.5f), 0.95f)));
  flash.Add(Polygon({{0.3f, 0.42f}, {0.98f, 0.5f}, {0.3f, 0.58f}}, Alpha(kWhite, 0.9f)));
  scene.SetPicture(kFlash, std::move(flash));

  Picture burst;
  burst.Add(Circle(kMid, 0.5f, Alpha(kWhite, 0.5f)).Radial(Alpha(kWhite, 0.7f), Alpha(kWhite, 0.0f)));
  for (int i = 0; i < 8; ++i) {
    // Eight rays, turned 10 degrees off the axes so that they look less regular; the even ones
    // reach 0.46 from the middle and the odd ones 0.36.
    const Vec2 d = Turn({1.0f, 0.0f}, 45.0f * i + 10.0f);
    burst.Add(Segment(kMid + d * 0.22f, kMid + d * (i % 2 ? 0.36f : 0.46f), 0.05f, kWhite));
  }
  burst.Add(Circle(kMid, 0.16f, kWhite));
  scene.SetPicture(kBurst, std::move(burst));

  Picture ring;
  ring.Add(Circle(kMid, 0.49f, Alpha(kWhite, 0.12f)));
  ring.Add(Circle(kMid, 0.485f, kWhite).Outline(0.02f));
  scene.SetPicture(kRing, std::move(ring));

  Picture wave;
  wave.Add(Circle(kMid, 0.44f, Alpha(kWhite, 0.8f)).Outline(0.08f).Soft(0.06f));
  scene.SetPicture(kWave, std::move(wave));

  Picture shadow;
  // The radius stops 0.14 short of the box's edge, which leaves room for the soft rim.
  shadow.Add(Circle(kMid, 0.36f, Alpha(kInk, 0.45f)).Soft(0.14f));
  scene.SetPicture(kFlyerShadow, std::move(shadow));

  Picture bar;
  bar.size = {4.0f, 1.0f};
  // The corner radius is half the bar's height, which makes both ends round.
  bar.Add(Box({2.0f, 0.5f}, {2.0f, 0.5f}, 0.5f, kWhite));
  scene.SetPicture(kBar, std::move(bar));

  Picture marker;
  const std::vector<Vec2> arrow = {{0.5f, 0.95f},  {0.9f, 0.45f},  {0.65f, 0.45f}, {0.65f, 0.08f},
                                   {0.35f, 0.08f}, {0.35f, 0.45f}, {0.1f, 0.45f}};
  // The ink line lies under the white arrow, so only its outer part shows. The arrow points up in
  // its box, with its tip at y = 0.95.
  marker.Add(Polygon(arrow, Alpha(kInk, 0.8f)).Outline(0.1f));
  marker.Add(Polygon(arrow, kWhite).Shaded(kWhite, Color{0.8f, 0.8f, 0.8f, 1.0f}));
  scene.SetPicture(kGateMarker, std::move(marker));

  Picture dot;
  dot.Add(Circle(kMid, 0.5f, Alpha(kInk, 0.8f)));
  dot.Add(Circle(kMid, 0.36f, kWhite));
  scene.SetPicture(kDot, std::move(dot));

  Picture streak;
  streak.Add(Polygon({{0.0f, 0.5f}, {1.0f, 0.3f}, {1.0f, 0.7f}}, Alpha(kWhite, 0.7f)).Shaded(kWhite, kWhite));
  scene.SetPicture(kStreak, std::move(streak));

  // Cell lines over the whole map, faint so the ground's tiles still show through.
  Picture grid;
  grid.size = {static_cast<float>(cellsWide), static_cast<float>(cellsHigh)};
  // One line more than there are cells, so that both outer edges get one: three cells have lines
  // at 0, 1, 2 and 3. Each line is centred on the map and half the map long to either side.
  for (int x = 0; x <= cellsWide; ++x)
    grid.Add(Box({static_cast<float>(x), grid.size.y * 0.5f}, {0.012f, grid.size.y * 0.5f}, 0.0f,
                 Alpha(kWhite, 0.22f)));
  for (int y = 0; y <= cellsHigh; ++y)
    grid.Add(Box({grid.size.x * 0.5f, static_cast<float>(y)}, {grid.size.x * 0.5f, 0.012f}, 0.0f,
                 Alpha(kWhite, 0.22f)));
  scene.SetPicture(kGridPrefix + std::to_string(cellsWide) + "x" + std::to_string(cellsHigh),
                   std::move(grid));
}

// Draws in a box of `size` pixels, not in a unit box, so plain numbers below are pixels and edges
// keep their width on a button of any size.
std::string Button(Scene& scene, Vec2 size, bool primary) {
  Picture p;
  p.size = size;
  // The corners grow with the height up to 18 pixels: a button 40 high gets 11.2, and from about
  // 64 on the radius stays the same.
  const float r = std::min(size.y * 0.28f, 18.0f);
  const Color body = primary ? Color{0.16f, 0.68f, 0.55f, 1.0f} : Color{0.27f, 0.36f, 0.52f, 1.0f};
  const Vec2 mid = size * 0.5f;
  p.Add(Box(mid + Vec2{0.0f, -2.0f}, mid - Vec2{1.0f, 1.0f}, r, Alpha(kInk, 0.6f)).Soft(3.0f));
  p.Add(Box(mid, mid - Vec2{1.0f, 1.0f}, r, Dark(body, 0.45f)));
  // Raised by 2 and 3 less in half height than the button, the face leaves a dark lip below. On a
  // button 40 high the rim covers 1 to 39 and the face 5 to 39, so they meet at the top and 4
  // pixels show at the bottom.
  p.Add(Box(mid + Vec2{0.0f, 2.0f}, mid - Vec2{2.0f, 3.0f}, r - 1.0f, body).Shaded(Light(body, 0.25f), body));
  // A faint sheen on the upper half, from 24 to 33.6 on a button 40 high, and shortened at both
  // ends to keep clear of the rounded corners.
  p.Add(Box(mid + Vec2{0.0f, size.y * 0.22f}, {mid.x - r * 0.6f - 2.0f, size.y * 0.12f}, size.y * 0.12f,
            Alpha(kWhite, 0.12f)));
  // The label is not part of the picture, so buttons of one size and kind can share it under this
  // name.
  return Put(scene,
             std::string(primary ? "button:primary:" : "button:") + ShortestFloat(size.x) + "x" +
                 ShortestFloat(size.y),
             std::move(p));
}

}  // namespace holdline::art
