#include "scene/TowerTemplates.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "level/LevelData.h"
#include "level/ServicesConfig.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scene/BuildHelpers.h"
#include "scene/GameArt.h"
#include "towers/BulletController.h"
#include "towers/DestroyByTime.h"
#include "towers/LockOnTarget.h"
#include "towers/TowerController.h"

namespace holdline {

namespace {

// Length of each synthesised sound in seconds, in the order of Sound; the shot-sound pool holds a
// shot for its clip's length.
constexpr float kSoundLengths[] = {0.15f, 0.3f, 0.6f, 0.5f, 0.7f};
constexpr float kTrailLifetime = 4.0f;  // seconds from launch: longer than any rocket's flight
constexpr float kPipsWidth = 0.8f;      // world units of a level badge (its picture is 1 x 0.3)

using Named = std::vector<std::pair<std::string, ObjectId>>;

// One projectile template per bullet kind, with its impact and its rocket's trail; by kind name.
Named BulletTemplates(Scene& scene, const std::vector<BulletKind>& kinds) {
  Named bullets;
  for (const BulletKind& kind : kinds) {
    GameObject& t = scene.CreateTemplate("bullet:" + kind.name);
    t.SetTag("Bullet");
    // The picture holds the shot's glow, a little wider than the shot itself.
    t.sprite =
        PictureSprite(art::Projectile(scene, kind), kind.look.size * (kind.rocket ? 2.0f : 2.2f), "Bullet");
    BulletController& b = t.Add<BulletController>();
    b.speed = kind.speed;
    b.rocket = kind.rocket;
    b.splash = kind.splash;
    b.frost = kind.frost;
    b.antiAir = kind.antiAir;
    if (kind.explosion) {
      // The effect's size is its radius; the look's is the width across.
      GameObject& impact = EffectTemplate(scene, "impact:" + kind.name, {}, "explosion",
                                          kind.explosion->look.color, kind.explosion->look.size * 0.5f);
      impact.Add<DestroyByTime>().lifetime = kind.explosion->lifetime;
      b.explosion = impact;
    }
    if (kind.rocket) {
      // Left behind where the rocket arrives; it fades out on its own.
      GameObject& trail = EffectTemplate(scene, "trail", t.id(), "trail", WithAlpha(kind.look.color, 0.6f),
                                         kind.look.size * 1.5f);
      trail.Add<DestroyByTime>().lifetime = kTrailLifetime;
    }
    bullets.emplace_back(kind.name, t.id());
  }
  return bullets;
}

// A sound source child of a template, playing one of the synthesised sounds.
ObjectRef SoundChild(GameObject& parent, const char* name, Sound sound) {
  GameObject& s = parent.scene().CreateTemplate(name, parent.id());
  s.SetSound();
  const auto index = static_cast<size_t>(sound);
  s.sound()->clip = AudioClip{std::string(kSoundNames[index]), kSoundLengths[index]};
  return s;
}

// A picture in a tower template: `image` tinted `color`, `size` across, drawn at `order`.
GameObject& Picture(Scene& scene, const char* name, ObjectId parent, const std::string& image, Color color,
                    float size, const char* layer, int order) {
  GameObject& c = scene.CreateTemplate(name, parent);
  c.sprite = PictureSprite(image, size, layer);
  c.sprite->color = color;
  c.sprite->order = order;
  return c;
}

// The pictures around a tower: the selection and boost glows, the range circle, the level badge
// and the overlay with the progress bar of an upgrade.
void Marks(GameObject& root, const TowerKind& kind, const art::TowerPictures& pictures, TowerController& t) {
  Scene& scene = root.scene();
  GameObject& glow =
      Picture(scene, "glow", root.id(), art::SelectionGlow(scene), Color::White(), 1.3f, "Tower", -1);
  glow.SetActive(false);
  t.glow = glow;
  GameObject& buffGlow =
      Picture(scene, "buffGlow", root.id(), art::BoostedMark(scene), Color::White(), 1.3f, "Tower", -2);
  buffGlow.SetActive(false);
  t.buffGlow = buffGlow;
  // Two units across before its scale, so the scale is the range shown.
  t.circle = Picture(scene, "circle", root.id(), art::RangeCircle(scene), Color::Clear(), 2.0f, "Effect", 0);
  GameObject& chevron = Picture(scene, "chevron", root.id(), "white", Color::White(), kPipsWidth, "Tower", 3);
  chevron.SetLocalPosition({0.0f, -0.4f, 0.0f});
  chevron.sprite->enabled = false;  // level 0 shows no badge
  t.chevron = chevron;
  for (int k = 1; k <= kind.maxLevel; ++k) {
    Sprite s = PictureSprite(art::LevelPips(scene, k), kPipsWidth, "Tower");
    s.pixels.y = s.pixels.x * 0.3f;
    s.order = 3;
    t.chevrons.push_back(s);
  }
  // The tower greyed with its turret at rest: it is offline while it upgrades.
  GameObject& dark = Picture(scene, "darkImgForUp", root.id(), pictures.offline, Color::White(),
                             art::kTowerSize, "Tower", 4);
  dark.SetActive(false);
  t.darkImgForUp = dark;
  // Under the overlay, so it shows only during an upgrade.
  GameObject& up = Picture(scene, "upProgress", dark.id(), "white", kProgressColor, 1.0f, "Tower", 5);
  up.sprite->pixels = {4.0f, 4.0f};
  up.SetLocalPosition({0.0f, -0.02f, 0.0f});
  up.SetLocalScale({0.8f, 0.12f, 1.0f});
  t.upProgress = up;
}

// The aiming of a shooting tower on its turret, the gun it turns with the muzzles, its bullet
// and its shot sound.
void Gun(GameObject& root, GameObject& turret, const TowerKind& kind, const std::string& turretPicture,
         const Named& bullets, TowerController& t) {
  Scene& scene = root.scene();
  LockOnTarget& lock = turret.Add<LockOnTarget>();
  const LockOnTargetData& d = *kind.lockOnTarget;
  lock.turnSpeed = d.turnSpeed;
  lock.updateTime = d.updateTime;
  lock.accuracy = d.accuracy;
  lock.enemyTag = d.enemyTag;
  lock.anyEnemy = d.anyEnemy;
  // The gun rests facing +x, along its barrel; its picture holds the barrel.
  GameObject& gun =
      Picture(scene, "gun", turret.id(), turretPicture, Color::White(), art::kTurretSize, "Tower", 1);
  lock.gun = gun;
  GameObject& barrel = scene.CreateTemplate("barrel", gun.id());
  barrel.SetLocalPosition({0.22f, 0.0f, 0.0f});
  t.lockOnTarget = lock;
  for (const Vec2 point : kind.spawnPoints) {
    GameObject& muzzle = scene.CreateTemplate("spawnPoint", gun.id());
    muzzle.SetLocalPosition(Vec3(point));
    t.spawnPoints.emplace_back(muzzle);
  }
  for (const auto& [name, id] : bullets)
    if (name == kind.bullet) t.bullet = ObjectRef(scene, id);
  t.shotSound = SoundChild(root, "shotSound", *kind.shotSound);
}

// The ripples of an earthquake tower, hidden until it shakes, and their sound.
void Quake(GameObject& root, const TowerKind& kind, TowerController& t) {
  // The ripples run out to one and a half times the effect's scale.
  GameObject& quake = EffectTemplate(root.scene(), "quakeEffect", root.id(), "quake",
                                     WithAlpha(kind.look.color, 0.8f), kind.ranges.front() / 1.5f);
  quake.SetActive(false);
  t.quakeEffect = quake;
  t.quakeSound = SoundChild(root, "quakeSound", *kind.quakeSound);
}

struct TowerParts {
  ObjectId progress;  // the upgrade-progress bar template
  const Named& bullets;
  int towerLayer;
  int rangeLayer;
};

ObjectId TowerTemplate(Scene& scene, const TowerKind& kind, const BulletKind* bullet,
                       const ServicesConfig& services, const TowerParts& parts) {
  const art::TowerPictures pictures = art::Tower(scene, kind, bullet);
  GameObject& root = BodyTemplate(scene, kind.towerName, "Tower", kind.look, "Tower",
                                  {.shape = ColliderShape::kBox,
                                   .size = {kind.collider.size, kind.collider.size},
                                   .layer = parts.towerLayer});
  TowerController& t = root.Add<TowerController>();
  t.boost = kind.boost;
  t.earthquake = kind.earthquake;
  t.quakeDuration = kind.quakeDuration;
  t.towerName = kind.towerName;
  t.description = kind.description;
  root.sprite = PictureSprite(pictures.base, art::kTowerSize, "Tower");
  t.hits = kind.HitsGround() ? (kind.HitsAir() ? "Hits ground and air" : "Hits ground only")
                             : (kind.HitsAir() ? "Hits air only"
                                : kind.boost   ? "Boosts towers in range"
                                               : "");
  t.icon = PictureSprite(pictures.icon, kind.look.size, "Hud");
  t.maxLevel = kind.maxLevel;
  t.costs = kind.costs;
  t.damages = kind.damages;
  t.ranges = kind.ranges;
  t.fireRates = kind.fireRates;
  t.progress = ObjectRef(scene, parts.progress);
  t.ACH_TOP_LEVEL = services.ACH_TOP_LEVEL;
  Marks(root, kind, pictures, t);

  GameObject& turret = scene.CreateTemplate("turret", root.id());
  turret.SetCollider({.radius = kind.ranges.front(), .trigger = true, .layer = parts.rangeLayer});
  t.turret = turret;
  if (kind.Shooting()) Gun(root, turret, kind, pictures.turret, parts.bullets, t);
  if (kind.earthquake) Quake(root, kind, t);
  return root.id();
}

}  // namespace

std::vector<Ref<TowerController>> BuildTowerTemplates(Scene& scene, const LevelData& level,
                                                      const ServicesConfig& services) {
  const Named bullets = BulletTemplates(scene, level.bulletKinds);

  GameObject& bar = scene.CreateTemplate("progress");
  bar.SetTag("Progress");
  bar.ui = UiElement{};
  bar.ui->kind = UiKind::kImage;
  bar.ui->rect = Anchored({0.0f, 0.0f}, {0.0f, 0.0f}, {8.0f, 10.0f}, {114.0f, 16.0f});
  bar.ui->color = kProgressColor;

  const int towerLayer = scene.physics().Layer("Tower");
  // Range triggers on a layer of their own, so queries on "Tower" see only the towers' bodies.
  const int rangeLayer = scene.physics().Layer("Range");
  const TowerParts parts{bar.id(), bullets, towerLayer, rangeLayer};
  Named towers;
  for (const TowerKind& kind : level.towerKinds) {
    const BulletKind* bullet = nullptr;
    for (const BulletKind& b : level.bulletKinds)
      if (b.name == kind.bullet) bullet = &b;
    towers.emplace_back(kind.towerName, TowerTemplate(scene, kind, bullet, services, parts));
  }

  std::vector<Ref<TowerController>> shop;
  for (const std::string& name : level.shop)
    for (const auto& [towerName, id] : towers)
      if (towerName == name) shop.emplace_back(scene.Get(id)->Get<TowerController>());
  return shop;
}

}  // namespace holdline
