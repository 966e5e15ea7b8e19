#include "scene/MapBuilder.h"

#include <string>

#include "construction/TilemapController.h"
#include "construction/ZoneMarkerController.h"
#include "enemies/EnemyController.h"
#include "game/FloatingText.h"
#include "level/LevelData.h"
#include "pathfinding/PathFinder.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scene/BuildHelpers.h"
#include "scene/GameArt.h"
#include "towers/DestroyByTime.h"

namespace holdline {

namespace {

// A hidden particle effect over an enemy template, shown while a slow-down (freeze, bash) is on.
ObjectRef EffectChild(GameObject& enemy, const char* name, const char* effect, float size, Color color) {
  GameObject& child = EffectTemplate(enemy.scene(), name, enemy.id(), effect, color, size);
  // Among the enemies, over their bodies and under their health bars.
  child.particles->sortingLayer = "Enemy";
  child.particles->order = 1;
  child.SetActive(false);
  return child;
}

// The look of the kind an enemy kind carries, if it carries one.
const Color* PassengerColor(const LevelData& level, const EnemyKind& kind) {
  for (const EnemyKind& k : level.enemyKinds)
    if (!kind.passengers.empty() && k.name == kind.passengers) return &k.look.color;
  return nullptr;
}

void EnemyTemplate(Scene& scene, const EnemyKind& kind, const std::string& picture, int enemyLayer,
                   EnemyTemplates& out) {
  GameObject& t = BodyTemplate(scene, kind.name, kind.air ? "AirEnemy" : "Enemy", kind.look, "Enemy",
                               {.radius = kind.collider.radius, .dynamic = true, .layer = enemyLayer});
  // A flyer's wings spread wider than a walker's legs.
  t.sprite = PictureSprite(picture, kind.look.size * art::kEnemyScale * (kind.air ? 1.3f : 1.0f), "Enemy");
  EnemyController& enemy = t.Add<EnemyController>();
  enemy.speed = kind.speed;
  enemy.air = kind.air;
  enemy.passenger = kind.passenger;
  enemy.barLenght = kind.barLenght;
  enemy.barPositionY = kind.barPositionY;
  enemy.freezeSpeed = kind.freezeSpeed;
  enemy.bashSpeed = kind.bashSpeed;
  enemy.debuffTime = kind.debuffTime;
  const float effectSize = kind.look.size * 1.35f;
  enemy.freezeEffect = EffectChild(t, "freezeEffect", "freeze", effectSize, Color{0.55f, 0.85f, 1.0f, 0.9f});
  enemy.bashEffect = EffectChild(t, "bashEffect", "bash", effectSize, Color{1.0f, 0.65f, 0.2f, 0.9f});
  if (kind.explosion_vfx) {
    GameObject& vfx = EffectTemplate(scene, "explosion:" + kind.name, {}, "explosion",
                                     kind.explosion_vfx->look.color, kind.explosion_vfx->look.size);
    vfx.Add<DestroyByTime>().lifetime = kind.explosion_vfx->lifetime;
    enemy.explosion_vfx = vfx;
  }
  // Towers and the scenery's walk blockers keep ground enemies off a cell.
  if (!kind.air) t.Add<PathFinder>().SolidLayer = scene.Mask({"Tower", "Obstacle"});
  out.enemies.push_back(t.id());
}

}  // namespace

MapObjects BuildMap(Scene& scene, const MapData& map) {
  MapObjects out;
  const GridData& grid = map.grid;
  const float width = static_cast<float>(grid.xMax - grid.xMin + 1);
  const float height = static_cast<float>(grid.yMax - grid.yMin + 1);
  GameObject& ground = scene.Create("Ground");
  ground.SetTag("Ground");
  ground.SetPosition(
      {static_cast<float>(grid.xMin + grid.xMax) * 0.5f, static_cast<float>(grid.yMin + grid.yMax) * 0.5f});
  ground.SetLocalScale({width, height, 1.0f});
  ground.sprite = Sprite{};
  ground.sprite->image = art::Ground(scene, grid.xMax - grid.xMin + 1, grid.yMax - grid.yMin + 1);
  art::BattlefieldPictures(scene, grid.xMax - grid.xMin + 1, grid.yMax - grid.yMin + 1);
  ground.sprite->sortingLayer = "Ground";
  ground.sprite->pixelsPerUnit = 4.0f;
  ground.SetCollider(
      {.shape = ColliderShape::kBox, .size = {width, height}, .layer = scene.physics().Layer("Ground")});
  // Every tap that no marker, tower or control takes lands here and closes the zone.
  ground.Add<TilemapController>();
  out.ground = ground.id();

  for (const SceneryData& piece : map.scenery) {
    GameObject& s = scene.Create("scenery");
    s.SetPosition({static_cast<float>(piece.position.x), static_cast<float>(piece.position.y)});
    s.sprite = PictureSprite(art::Scenery(scene, piece.look), 1.0f, "Scenery");
    // One collider per rule: "Obstacle" keeps enemies off (the path finder's solid layers),
    // "NoBuild" keeps towers off (the construction zone's stopConstr).
    auto blocker = [&](const char* name, const char* layer) {
      GameObject& b = scene.Create(name, s.id());
      b.SetCollider(
          {.shape = ColliderShape::kBox, .size = {0.9f, 0.9f}, .layer = scene.physics().Layer(layer)});
    };
    if (piece.blocksWalking) blocker("walkBlock", "Obstacle");
    if (piece.blocksBuilding) blocker("buildBlock", "NoBuild");
  }

  // The two ends of the enemies' way, found by their tags, drawn as rings on the ground.
  auto end = [&](const char* tag, Vec2 at, std::string picture) {
    GameObject& o = scene.Create(tag);
    o.SetTag(tag);
    o.SetPosition(at);
    o.sprite = PictureSprite(std::move(picture), 1.3f, "Ground");
    o.sprite->order = 1;
    return o.id();
  };
  out.spawn = end("Spawn", map.spawnPoint, art::SpawnGate(scene));
  out.target = end("Target", map.target, art::ExitGate(scene));

  GameObject& arrow = scene.Create("attackDirection");
  // Below the wave strip, which covers the top of the first view.
  arrow.SetPosition(map.spawnPoint + Vec2{0.0f, -3.6f});
  arrow.SetRotation(Quat::FromEulerZ(180.0f));  // the triangle points up; enemies come down
  arrow.sprite = PictureSprite(art::AttackArrow(scene), 0.9f, "Effect");
  out.attackDirection = arrow.id();
  return out;
}

EnemyTemplates BuildEnemyTemplates(Scene& scene, const LevelData& level) {
  EnemyTemplates out;
  const float stripUnits = StripUnitsPerWorldUnit(level.gameController.enemyTilesStep);
  const int enemyLayer = scene.physics().Layer("Enemy");
  for (const EnemyKind& kind : level.enemyKinds) {
    // The strip's icon is the enemy's own picture, so a player knows what comes.
    const std::string picture = art::Enemy(scene, kind, PassengerColor(level, kind));
    EnemyTemplate(scene, kind, picture, enemyLayer, out);
    GameObject& icon = scene.CreateTemplate("icon:" + kind.name);
    icon.sprite = PictureSprite(picture, kIconSize * (kind.air ? 1.15f : 1.0f), "Hud", stripUnits);
    out.icons.push_back(icon.id());
  }
  for (size_t i = 0; i < level.enemyKinds.size(); ++i) {
    const std::string& carried = level.enemyKinds[i].passengers;
    if (carried.empty()) continue;
    for (size_t k = 0; k < level.enemyKinds.size(); ++k)
      if (level.enemyKinds[k].name == carried)
        scene.Get(out.enemies[i])->Get<EnemyController>()->passengers = ObjectRef(scene, out.enemies[k]);
  }
  GameObject& empty = scene.CreateTemplate("icon:none");
  empty.sprite = PictureSprite(art::EmptyIcon(scene), kIconSize, "Hud", stripUnits);
  out.emptyIcon = empty.id();

  GameObject& reward = scene.CreateTemplate("rewardText");
  FloatingText& motion = reward.Add<FloatingText>();
  motion.lifetime = level.rewardText.lifetime;
  motion.speed = level.rewardText.speed;
  GameObject& text = scene.CreateTemplate("text", reward.id());
  text.text = WorldText{};
  text.text->size = 0.4f;
  out.rewardText = reward.id();
  return out;
}

ObjectRef BuildMarkerTemplate(Scene& scene, const ZoneMarkerData& data) {
  // A ring on every free cell, white while a tower may go there and red while it may not; the
  // whole cell takes the tap.
  GameObject& marker = scene.CreateTemplate("marker");
  marker.sprite = PictureSprite(art::Marker(scene), 0.96f, "Marker");
  marker.SetCollider(
      {.shape = ColliderShape::kBox, .size = {1.0f, 1.0f}, .layer = scene.physics().Layer("Marker")});
  // The same solid layers as a ground enemy's, so the check sees the routes the enemies take.
  marker.Add<PathFinder>().SolidLayer = scene.Mask({"Tower", "Obstacle"});
  ZoneMarkerController& m = marker.Add<ZoneMarkerController>();
  m.checkTime = data.checkTime;
  m.enemyLayer = scene.Mask({"Enemy"});
  return marker;
}

}  // namespace holdline
