#include "view/BattlefieldOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "enemies/EnemyController.h"
#include "game/GameController.h"
#include "platform/Scene.h"
#include "scene/GameArt.h"
#include "towers/TowerController.h"

namespace holdline {
namespace {

constexpr Color kBarBack{0.05f, 0.06f, 0.08f, 0.85f};
constexpr float kBarLength = 0.66f;  // world units: wider than the enemy bar it covers
constexpr float kBarHeight = 0.13f;
constexpr float kPi = 3.14159265f;
constexpr Color kAura{1.0f, 0.62f, 0.15f, 0.8f};

const GameController* Controller(const Scene& scene) {
  const GameObject* o = scene.FindWithTag("GameController");
  return o ? o->Get<GameController>() : nullptr;
}

// `count` copies of `picture` (`size` world units) evenly round a circle, the first at
// `startDegrees` and the rest clockwise, each in `colorOf(its index)`; `alongEdge` turns each
// to follow the circle (dashes), else they stay upright (beads).
template <class ColorOf>
void Ring(Overlay& out, const char* picture, Vec2 centre, float radius, int count, float startDegrees,
          Vec2 size, bool alongEdge, const char* layer, int order, ColorOf colorOf) {
  for (int i = 0; i < count; ++i) {
    const float degrees = startDegrees - 360.0f / static_cast<float>(count) * static_cast<float>(i);
    const float a = degrees * kPi / 180.0f;
    out.pictures.push_back({picture, centre + Vec2{std::cos(a), std::sin(a)} * radius, size,
                            alongEdge ? degrees + 90.0f : 0.0f, colorOf(i), layer, order});
  }
}

Color HealthColor(float share) {
  if (share > 0.6f) return {0.35f, 0.9f, 0.35f, 1.0f};
  if (share > 0.3f) return {1.0f, 0.8f, 0.2f, 1.0f};
  return {1.0f, 0.3f, 0.2f, 1.0f};
}

}  // namespace

BattlefieldOverlay::BattlefieldOverlay(const Scene& scene) : scene_(&scene), routes_(scene) {}

Overlay BattlefieldOverlay::Make() {
  Overlay out;
  out.paths = routes_.Paths();
  Marks(out);
  GateMarkers(out);
  effects_.Update(*scene_, out);
  return out;
}

void BattlefieldOverlay::Marks(Overlay& out) const {
  const Scene& scene = *scene_;
  const GameController* game = Controller(scene);
  if (!game) return;
  if (!game->Markers().empty())
    if (const GameObject* ground = scene.FindWithTag("Ground"); ground && ground->sprite) {
      const Vec3 size = ground->LossyScale();
      const std::string grid =
          art::kGridPrefix + std::to_string(std::lround(size.x)) + "x" + std::to_string(std::lround(size.y));
      out.pictures.push_back(
          {grid, ground->Position().xy(), {size.x, size.y}, 0.0f, Color::White(), "Ground", 10});
    }
  const float now = scene.time().Time();
  for (ObjectId id : scene.FindAllWithTag("Tower")) {
    const GameObject* o = scene.Get(id);
    const TowerController* t = o ? o->Get<TowerController>() : nullptr;
    if (!t || !o->ActiveInHierarchy()) continue;
    const Vec2 centre = o->Position().xy();
    // An upgrading tower is offline: a ring of beads round it fills as the upgrade goes on.
    if (t->upgrading) {
      constexpr int kBeads = 16;
      const int lit = static_cast<int>(std::lround(t->UpgradePercent() / 100.0f * kBeads));
      Ring(out, art::kDot, centre, 0.44f, kBeads, 90.0f, {0.1f, 0.1f}, false, "Tower", 6, [&](int i) {
        return i < lit ? Color{0.45f, 0.95f, 0.45f, 1.0f} : Color{0.35f, 0.38f, 0.42f, 0.9f};
      });
    }
    // A booster's reach: a dashed ring in the boosted towers' orange, so a player sees which
    // towers it lifts, and where to build for it, at a glance. Over the building grid and under
    // the route, turning slowly.
    if (t->boost && t->currentRange > 0.0f) {
      constexpr float kSpacing = 0.32f;  // world units from one dash to the next
      const int dashes = std::max(8, static_cast<int>(std::lround(2.0f * kPi * t->currentRange / kSpacing)));
      Ring(out, art::kBar, centre, t->currentRange, dashes, now * 4.0f, {0.17f, 0.05f}, true, "Marker", 990,
           [](int) { return kAura; });
    }
  }
  for (const char* tag : {"Enemy", "AirEnemy"})
    for (ObjectId id : scene.FindAllWithTag(tag)) {
      const GameObject* o = scene.Get(id);
      const EnemyController* e = o ? o->Get<EnemyController>() : nullptr;
      if (!e || !o->ActiveInHierarchy()) continue;
      if (e->air && o->sprite) {
        // Lifted off the ground: a shadow below and behind, breathing as the flyer bobs.
        const float bob = 1.0f + 0.08f * std::sin(now * 4.0f + static_cast<float>(id.index));
        const float size = o->sprite->UnscaledSize().x * std::abs(o->LossyScale().x) * 0.8f * bob;
        out.pictures.push_back({art::kFlyerShadow,
                                o->Position().xy() + Vec2{0.16f, -0.34f},
                                {size, size * 0.7f},
                                0.0f,
                                Color::White(),
                                "Enemy",
                                -1});
      }
      // A hurt enemy's health, wide and framed over its own bar, where that bar stands.
      const GameObject* bar = e->healthBar.Get();
      if (!bar || e->hp <= 0 || e->currentHp >= e->hp || e->currentHp <= 0) continue;
      const float share = static_cast<float>(e->currentHp) / static_cast<float>(e->hp);
      const Vec2 at = bar->Position().xy() + Vec2{0.0f, e->barPositionY};
      out.pictures.push_back({art::kBar, at, {kBarLength, kBarHeight}, 0.0f, kBarBack, "Enemy", 6});
      const float inner = (kBarLength - 0.05f) * share;
      out.pictures.push_back({art::kBar,
                              at + Vec2{(inner - (kBarLength - 0.05f)) * 0.5f, 0.0f},
                              {std::max(inner, 0.06f), kBarHeight - 0.05f},
                              0.0f,
                              HealthColor(share),
                              "Enemy",
                              7});
    }
}

void BattlefieldOverlay::GateMarkers(Overlay& out) const {
  const Scene& scene = *scene_;
  const GameController* game = Controller(scene);
  if (!game) return;
  const ScreenRect* field = scene.LayerClip(scene.SortingLayerRank("Enemy"));
  if (!field) return;
  const float top = scene.ScreenToWorld({0.0f, field->y + field->height}).y;
  const float bottom = scene.ScreenToWorld({0.0f, field->y}).y;
  const float pulse = 0.6f + 0.2f * std::sin(scene.time().Time() * 5.0f);
  auto mark = [&](const ObjectRef& gate, Color color) {
    const GameObject* g = gate.Get();
    if (!g) return;
    const Vec2 at = g->Position().xy();
    color.a = pulse;
    if (at.y > top - 0.2f)
      out.pictures.push_back(
          {art::kGateMarker, {at.x, top - 0.3f}, {0.45f, 0.45f}, 0.0f, color, "Effect", 200});
    else if (at.y < bottom + 0.2f)
      out.pictures.push_back(
          {art::kGateMarker, {at.x, bottom + 0.3f}, {0.45f, 0.45f}, 180.0f, color, "Effect", 200});
  };
  mark(game->spawnPoint, {1.0f, 0.35f, 0.3f, 1.0f});
  mark(game->target, {0.4f, 0.75f, 1.0f, 1.0f});
}

}  // namespace holdline
