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

const GameController* Controller(const Scene& scene) {
  const GameObject* o = scene.FindWithTag("GameController");
  return o ? o->Get<GameController>() : nullptr;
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
  // An upgrading tower is offline: a ring of beads round it fills as the upgrade goes on.
  constexpr int kBeads = 16;
  for (ObjectId id : scene.FindAllWithTag("Tower")) {
    const GameObject* o = scene.Get(id);
    const TowerController* t = o ? o->Get<TowerController>() : nullptr;
    if (!t || !t->upgrading || !o->ActiveInHierarchy()) continue;
    const int lit = static_cast<int>(std::lround(t->UpgradePercent() / 100.0f * kBeads));
    for (int i = 0; i < kBeads; ++i) {
      const float a = (90.0f - 360.0f / kBeads * static_cast<float>(i)) * 3.14159265f / 180.0f;
      const Vec2 at = o->Position().xy() + Vec2{std::cos(a), std::sin(a)} * 0.44f;
      const Color c = i < lit ? Color{0.45f, 0.95f, 0.45f, 1.0f} : Color{0.35f, 0.38f, 0.42f, 0.9f};
      out.pictures.push_back({art::kDot, at, {0.1f, 0.1f}, 0.0f, c, "Tower", 6});
    }
  }
  const float now = scene.time().Time();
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
