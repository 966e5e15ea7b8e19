// A small enemy scene: a GameController with its target at (0, -4) and a floating-text template,
// and enemy templates made like the game's: a walker (ground, with a path finder that sees the
// "Tower" layer), a flyer, a carrier and its passenger kind. Deviation is 0 unless a test sets it,
// so routes run exactly along the cell centres.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/EnemyController.h"
#include "game/FloatingText.h"
#include "game/GameController.h"
#include "pathfinding/PathFinder.h"
#include "platform/Ref.h"
#include "platform/Scene.h"

namespace holdline::test {

class EnemyTest : public ::testing::Test {
 protected:
  EnemyTest() {
    scene.log().SetEcho(false);
    GameObject& targetPoint = scene.Create("Target");
    targetPoint.SetPosition({0.0f, -4.0f});
    GameObject& reward = scene.CreateTemplate("rewardText");
    reward.Add<FloatingText>();
    scene.CreateTemplate("text", reward.id()).text = WorldText{};
    explosion = scene.CreateTemplate("explosion").id();

    GameObject& o = scene.Create("GameController");
    o.SetTag("GameController");
    GameController& g = o.Add<GameController>();
    g.target = targetPoint;
    g.rewardText = reward;
    g.deviation = 0.0f;
    g.startLives = 20;
    game = g;

    walker = Template("walker", false, 1.0f);
    flyer = Template("flyer", true, 1.0f);
    hatchling = Template("hatchling", false, 1.0f);
    Enemy(hatchling).passenger = true;
    carrier = Template("carrier", false, 1.0f);
    Enemy(carrier).passengers = ObjectRef(scene, hatchling);
    scene.RunFrame();  // the controller's creation step and first activation
  }

  // An enemy template of 10 hp with a freeze and a bash effect child, made as the scene builder
  // makes them.
  ObjectId Template(const std::string& name, bool air, float speed) {
    GameObject& t = scene.CreateTemplate(name);
    t.SetTag(air ? "AirEnemy" : "Enemy");
    ColliderDesc circle;
    circle.radius = 0.25f;
    circle.dynamic = true;
    circle.layer = scene.physics().Layer("Enemy");
    t.SetCollider(circle);
    GameObject& frost = scene.CreateTemplate("freezeEffect", t.id());
    frost.SetActive(false);
    GameObject& stun = scene.CreateTemplate("bashEffect", t.id());
    stun.SetActive(false);
    EnemyController& e = t.Add<EnemyController>();
    e.speed = speed;
    e.air = air;
    e.hp = 10;
    e.explosion_vfx = ObjectRef(scene, explosion);
    e.freezeEffect = frost;
    e.bashEffect = stun;
    if (!air) t.Add<PathFinder>().SolidLayer = scene.Mask({"Tower"});
    return t.id();
  }

  EnemyController& Enemy(ObjectId templateOrCopy) {
    return *scene.Get(templateOrCopy)->Get<EnemyController>();
  }

  // A copy of the template at `at`; its first activation has run when this returns, as it has
  // by the next phase of a frame.
  EnemyController& Spawn(ObjectId source, Vec2 at) {
    EnemyController& e = *scene.Instantiate(source, Vec3(at), Quat::Identity()).Get<EnemyController>();
    scene.RunPending();
    return e;
  }

  // A tower's root collider on its cell, as the construction check sees it.
  ObjectId Tower(Vec2 cell) {
    GameObject& t = scene.Create("tower");
    t.SetTag("Tower");
    t.SetPosition(Vec3(cell));
    ColliderDesc box;
    box.shape = ColliderShape::kBox;
    box.size = {0.9f, 0.9f};
    box.layer = scene.physics().Layer("Tower");
    t.SetCollider(box);
    return t.id();
  }

  // What a tower built or sold tells every ground enemy (the NewTower event's handler).
  void AnnounceTowerChange(bool sell) {
    for (EnemyController* e : Enemies())
      if (!e->air) e->ChangePath(sell);
  }

  GameController& Game() { return *game.Get(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.RunFrame();
  }
  // Frames until `done` holds, at most `limit`; false if it never did.
  template <class F>
  bool RunUntil(F done, int limit = 5000) {
    for (int i = 0; i < limit && !done(); ++i) scene.RunFrame();
    return done();
  }
  static bool Gone(const ObjectRef& o) { return !o || o->DestroyPending(); }
  // Every enemy copy in the scene, ground and air.
  std::vector<EnemyController*> Enemies() {
    std::vector<EnemyController*> found;
    for (const char* tag : {"Enemy", "AirEnemy"})
      for (ObjectId id : scene.FindAllWithTag(tag)) found.push_back(scene.Get(id)->Get<EnemyController>());
    return found;
  }
  // The texts of the floating-text copies in the scene.
  std::vector<std::string> FloatingTexts() {
    std::vector<std::string> texts;
    for (ObjectId id : scene.Objects()) {
      const GameObject* o = scene.Get(id);
      if (o->text && o->parent() && scene.Get(o->parent())->Get<FloatingText>())
        texts.push_back(o->text->text);
    }
    return texts;
  }
  int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }

  Scene scene{11};
  Ref<GameController> game;
  ObjectId explosion;
  ObjectId walker;
  ObjectId flyer;
  ObjectId hatchling;
  ObjectId carrier;
};

}  // namespace holdline::test
