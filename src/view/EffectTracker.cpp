#include "view/EffectTracker.h"

#include <algorithm>
#include <cmath>

#include "enemies/EnemyController.h"
#include "game/GameController.h"
#include "platform/Scene.h"
#include "scene/GameArt.h"
#include "towers/BulletController.h"

namespace holdline {
namespace {

constexpr float kShakeSeconds = 0.3f;
constexpr float kShakeUnits = 0.07f;
constexpr Color kLifeLost{1.0f, 0.2f, 0.15f, 0.9f};

const GameController* Controller(const Scene& scene) {
  const GameObject* o = scene.FindWithTag("GameController");
  return o ? o->Get<GameController>() : nullptr;
}

Color ShotColor(const BulletController& b) {
  if (b.rocket) return b.antiAir ? Color{0.55f, 0.75f, 1.0f, 0.8f} : Color{1.0f, 0.55f, 0.2f, 0.8f};
  return b.frost ? Color{0.7f, 0.93f, 1.0f, 0.85f} : Color{1.0f, 0.9f, 0.5f, 0.85f};
}

float Degrees(Vec2 d) {
  return std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
}

}  // namespace

void EffectTracker::Follow(const Scene& scene, const char* tag, bool bullets) {
  for (ObjectId id : scene.FindAllWithTag(tag)) {
    const GameObject* o = scene.Get(id);
    if (!o || !o->ActiveInHierarchy()) continue;
    const Vec2 at = o->Position().xy();
    auto [it, fresh] = seen_.try_emplace(id);
    Seen& s = it->second;
    s.previous = fresh ? at : s.at;
    s.at = at;
    s.updated = update_;
    if (bullets) {
      const BulletController* b = o->Get<BulletController>();
      if (!b) continue;
      s.rocket = b->rocket;
      s.splash = b->splash;
      s.color = ShotColor(*b);
      // A new shot leaves its muzzle with a flash, turned the way it flies.
      if (fresh && watching_)
        Start({art::kFlash, at, o->Rotation().EulerZ(), Color::White(), now_, 0.08f, 0.5f, 0.6f, "Bullet"});
    } else if (o->sprite) {
      s.color = o->sprite->color;
      s.size = o->sprite->UnscaledSize().x * std::abs(o->LossyScale().x);
      if (const EnemyController* e = o->Get<EnemyController>()) {
        s.color = e->Frozen() ? Color{0.7f, 0.9f, 1.0f, 1.0f} : Color{1.0f, 0.95f, 0.8f, 1.0f};
      }
    }
  }
}

void EffectTracker::Update(const Scene& scene, Overlay& out) {
  ++update_;
  const float now = scene.time().Time();
  // A new game (or a restart) starts from a clock at zero: what was seen belongs to the old one.
  if (now < now_) {
    seen_.clear();
    effects_.clear();
    lives_ = -1;
    shakeUntil_ = -1.0f;
  }
  // Changes are events only when seen shortly after they happened; after a gap (the first look,
  // a screenshot long after the last) what is there is simply taken as it is.
  watching_ = update_ > 1 && now - now_ <= 0.25f;
  now_ = now;
  Follow(scene, "Enemy", false);
  Follow(scene, "AirEnemy", false);
  Follow(scene, "Bullet", true);
  const GameController* game = Controller(scene);
  const int lives = game ? game->currentLives : -1;
  const bool lifeLost = watching_ && lives_ >= 0 && lives >= 0 && lives < lives_;
  lives_ = lives;
  for (auto it = seen_.begin(); it != seen_.end();) {
    if (it->second.updated == update_) {
      ++it;
      continue;
    }
    const Seen& s = it->second;
    if (watching_ && s.rocket) {
      // The splash's reach, shown for a moment where the rocket landed.
      Start({art::kRing, s.at, 0.0f, s.color, now, 0.35f, s.splash * 1.6f, s.splash * 2.0f, "Effect"});
      Start({art::kBurst, s.at, 0.0f, s.color, now, 0.25f, 0.5f, 1.1f, "Effect"});
    } else if (watching_ && s.size > 0.0f && !lifeLost) {
      Start({art::kBurst, s.at, 0.0f, s.color, now, 0.35f, s.size * 0.6f, s.size * 1.6f, "Effect"});
    }
    it = seen_.erase(it);
  }
  if (lifeLost) {
    if (const GameObject* exit = game->target.Get()) {
      Start({art::kWave, exit->Position().xy(), 0.0f, kLifeLost, now, 0.6f, 0.8f, 2.6f, "Effect"});
      Start({art::kBurst, exit->Position().xy(), 0.0f, kLifeLost, now, 0.3f, 0.6f, 1.4f, "Effect"});
    }
    shakeUntil_ = now + kShakeSeconds;
  }

  // Straight shots streak: a fading wedge from where the shot was a moment ago.
  for (const auto& [id, s] : seen_) {
    if (s.rocket || s.size > 0.0f) continue;
    const Vec2 step = s.at - s.previous;
    const float length = step.Magnitude();
    if (length < 1e-3f || length > 2.0f) continue;
    const float shown = std::clamp(length * 3.0f, 0.2f, 0.7f);
    const Vec2 dir = step * (1.0f / length);
    out.pictures.push_back(
        {art::kStreak, s.at - dir * (shown * 0.5f), {shown, 0.12f}, Degrees(dir), s.color, "Bullet", -1});
  }

  std::erase_if(effects_, [&](const Effect& e) { return now - e.start >= e.length; });
  for (const Effect& e : effects_) {
    const float k = std::clamp((now - e.start) / e.length, 0.0f, 1.0f);
    const float size = e.from + (e.to - e.from) * k;
    Color c = e.color;
    c.a *= 1.0f - k * k;
    out.pictures.push_back({e.picture, e.at, {size, size}, e.turn, c, e.layer, 100, true});
  }
  if (now < shakeUntil_) {
    const float k = (shakeUntil_ - now) / kShakeSeconds * kShakeUnits;
    out.shake = {std::sin(now * 71.0f) * k, std::cos(now * 53.0f) * k * 0.6f};
  }
}

}  // namespace holdline
