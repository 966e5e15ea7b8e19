// A small tower scene made by hand: a GameController with the selection and upgrade-progress
// panels and their texts, the ground, an AudioController, tower templates of each mode, projectile
// templates and enemies that stand where they are put (the controller has no target point, so
// they neither walk nor fly) and are moved by the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "construction/TilemapController.h"
#include "enemies/EnemyController.h"
#include "game/GameController.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "towers/BulletController.h"
#include "towers/DestroyByTime.h"
#include "towers/LockOnTarget.h"
#include "towers/TowerController.h"

namespace holdline::test {

// Builds a scene in the fixture's constructor, then lets a test describe a tower or projectile in
// a spec, turn it into a template and put copies into the scene. BulletTemplate returns an id that
// can go into TowerSpec::bullet, and TowerTemplate returns one for Place or Build. The scene, the
// layer numbers and the shared progress and impact templates live in the fixture, so the
// constructor must have run before a template is made. After that, time moves only when a test
// steps frames, and results are read from the returned controllers, the panels and the tagged
// bullets.
enum class Mode { kShooting, kEarthquake, kBoost };

// The number of costs sets the top level, and nothing checks that the other three lists have the
// same length, so change them together. The aiming, spawn point and bullet fields are used only in
// shooting mode.
struct TowerSpec {
  Mode mode = Mode::kShooting;
  std::vector<int> costs{10, 15, 20, 30, 40};
  std::vector<int> damages{10, 14, 20, 28, 40};
  std::vector<float> ranges{2.0f, 2.0f, 2.5f, 3.0f, 3.0f};
  std::vector<float> fireRates{1.0f, 1.0f, 1.2f, 1.5f, 2.0f};
  int spawnPoints = 1;
  float turnSpeed = 1000.0f;  // faces the target after one step
  float accuracy = 7.0f;
  bool anyEnemy = true;
  std::string enemyTag;
  // If left empty, TowerTemplate makes a default projectile template for the tower.
  ObjectId bullet;
  float quakeDuration = 0.1f;
};

struct BulletSpec {
  float speed = 5.0f;
  bool rocket = false;
  bool frost = false;
  bool antiAir = false;
  float splash = 1.5f;
};

// GoogleTest constructs a new fixture for each test, so money, towers and panel state do not carry
// over.
class TowerTest : public ::testing::Test {
 protected:
  TowerTest() {
    scene.log().SetEcho(false);
    // The layer numbers are looked up first because the tower and enemy helpers copy them into
    // their colliders.
    rangeLayer = scene.physics().Layer("Range");
    towerLayer = scene.physics().Layer("Tower");
    enemyLayer = scene.physics().Layer("Enemy");

    GameObject& ground = scene.Create("Ground");
    ground.SetTag("Ground");
    // The local object hides the member of the same name, hence the this->.
    this->ground = ground.Add<TilemapController>();

    GameObject& audioObject = scene.Create("AudioController");
    audioObject.SetTag("AudioController");
    AudioController& a = audioObject.Add<AudioController>();
    a.maxShotSounds = 1000;
    audio = a;

    GameObject& o = scene.Create("GameController");
    o.SetTag("GameController");
    GameController& g = o.Add<GameController>();
    g.startMoney = 100;
    g.normal = 0.0f;  // enemies absorb nothing
    // Walks a list of member pointers so that each text field gets its own parentless object. A
    // text field added to GameController must be added here too, or it stays unset in these tests.
    for (ObjectRef GameController::*text :
         {&GameController::moneyText, &GameController::costTextUp, &GameController::damageTextUp,
          &GameController::rangeTextUp, &GameController::fireRateTextUp, &GameController::costTextUpPlus,
          &GameController::damageTextPlus, &GameController::rangeTextPlus, &GameController::fireRateTextPlus,
          &GameController::towerNameTextUp, &GameController::descriptionText, &GameController::sellText})
      g.*text = Ui("text", UiKind::kText, {});
    // Parents come before children, since a child needs its parent's id: upgradeMenu first, and
    // buffCanvas before buffValue. The menu, buffCanvas and upgradingMenu start inactive.
    g.upgradeMenu = Ui("upgradeMenu", UiKind::kPanel, {}, false);
    g.upgradeButton = Ui("Upgrade", UiKind::kButton, g.upgradeMenu.id());
    g.towerIcon = Ui("towerIcon", UiKind::kImage, g.upgradeMenu.id());
    g.buffCanvas = Ui("buffCanvas", UiKind::kPanel, g.upgradeMenu.id(), false);
    g.buffValue = Ui("buffValue", UiKind::kText, g.buffCanvas.id());
    g.upgradingMenu = Ui("upgradingMenu", UiKind::kPanel, g.upgradeMenu.id(), false);
    GameObject& sell = scene.Create("sellTowerSound");
    sell.SetSound();
    sell.sound()->clip = AudioClip{"sell", 0.4f};
    g.sellTowerSound = sell;
    game = g;

    GameObject& bar = scene.CreateTemplate("progress");
    bar.SetTag("Progress");
    bar.ui = UiElement{};
    bar.ui->kind = UiKind::kImage;
    bar.ui->rect.size = {200.0f, 20.0f};
    progress = bar.id();

    GameObject& effect = scene.CreateTemplate("impact");
    effect.Add<DestroyByTime>().lifetime = 0.5f;
    impact = effect.id();

    // Runs only after the controllers' fields are wired, so the first frame already sees the
    // texts, panels and sounds.
    scene.RunFrame();
  }

  GameController& Game() { return *game.Get(); }

  // Every call makes a separate template, while the impact effect is shared by all of them. A
  // rocket also gets a child with a particle emitter.
  ObjectId BulletTemplate(const BulletSpec& setup = {}) {
    GameObject& root = scene.CreateTemplate("bullet");
    root.SetTag("Bullet");
    BulletController& b = root.Add<BulletController>();
    b.speed = setup.speed;
    b.rocket = setup.rocket;
    b.frost = setup.frost;
    b.antiAir = setup.antiAir;
    b.splash = setup.splash;
    b.explosion = ObjectRef(scene, impact);
    if (setup.rocket) {
      GameObject& trail = scene.CreateTemplate("trail", root.id());
      trail.particles = ParticleEmitter{};
    }
    return root.id();
  }

  ObjectId TowerTemplate(const TowerSpec& setup) {
    GameObject& root = scene.CreateTemplate("tower");
    root.SetTag("Tower");
    ColliderDesc box;
    box.shape = ColliderShape::kBox;
    box.size = {0.9f, 0.9f};
    box.layer = towerLayer;
    root.SetCollider(box);
    TowerController& t = root.Add<TowerController>();
    t.towerName = "Test tower";
    t.description = "A tower for tests.";
    t.costs = setup.costs;
    t.damages = setup.damages;
    t.ranges = setup.ranges;
    t.fireRates = setup.fireRates;
    // Levels count from 0, so five costs give a top level of 4. An empty list would give -1 and no
    // chevrons.
    t.maxLevel = static_cast<int>(setup.costs.size()) - 1;
    t.boost = setup.mode == Mode::kBoost;
    t.earthquake = setup.mode == Mode::kEarthquake;
    t.quakeDuration = setup.quakeDuration;
    t.progress = ObjectRef(scene, progress);
    t.ACH_TOP_LEVEL = "ACH_TOP_LEVEL";

    GameObject& turret = scene.CreateTemplate("turret", root.id());
    ColliderDesc range;
    // This radius is fixed; the ranges in the spec go to the controller, not to this collider.
    range.radius = 1.0f;
    range.trigger = true;
    range.layer = rangeLayer;
    turret.SetCollider(range);
    t.turret = turret;
    auto child = [&](const char* name, bool shown) -> GameObject& {
      GameObject& c = scene.CreateTemplate(name, root.id());
      c.SetActive(shown);
      return c;
    };
    t.glow = child("glow", false);
    t.buffGlow = child("buffGlow", false);
    GameObject& circle = child("circle", true);
    // The circle and the chevron stay active and are hidden through a clear colour and a disabled
    // sprite, unlike the glows, whose objects are inactive.
    circle.sprite = Sprite{};
    circle.sprite->color = Color::Clear();
    t.circle = circle;
    GameObject& chevron = child("chevron", true);
    chevron.sprite = Sprite{};
    chevron.sprite->enabled = false;
    t.chevron = chevron;
    // Images start at 1 but the list at 0: with a top level of 4, chevron1 to chevron4 land at
    // indexes 0 to 3.
    for (int k = 1; k <= t.maxLevel; ++k) {
      Sprite s;
      s.image = "chevron" + std::to_string(k);
      t.chevrons.push_back(s);
    }
    t.darkImgForUp = child("darkImgForUp", false);
    GameObject& up = child("upProgress", true);
    up.SetLocalScale({0.8f, 0.1f, 1.0f});
    t.upProgress = up;
    if (setup.mode == Mode::kEarthquake) {
      t.quakeEffect = child("quakeEffect", false);
      GameObject& sound = child("quakeSound", true);
      sound.SetSound();
      sound.sound()->clip = AudioClip{"quake", 0.3f};
      t.quakeSound = sound;
    }
    // A boost tower takes neither this branch nor the earthquake one, so it has no LockOnTarget,
    // gun, spawn points or bullet.
    if (setup.mode == Mode::kShooting) {
      LockOnTarget& lock = turret.Add<LockOnTarget>();
      lock.turnSpeed = setup.turnSpeed;
      lock.accuracy = setup.accuracy;
      lock.anyEnemy = setup.anyEnemy;
      lock.enemyTag = setup.enemyTag;
      GameObject& gun = scene.CreateTemplate("gun", turret.id());
      lock.gun = gun;
      t.lockOnTarget = lock;
      for (int k = 0; k < setup.spawnPoints; ++k) {
        GameObject& point = scene.CreateTemplate("spawnPoint", gun.id());
        // Points share x = 0.4 and step by 0.1 in y: three of them sit at 0, 0.1 and 0.2. As
        // children of the gun they move with it.
        point.SetLocalPosition({0.4f, 0.1f * static_cast<float>(k), 0.0f});
        t.spawnPoints.emplace_back(point);
      }
      GameObject& sound = child("shotSound", true);
      sound.SetSound();
      sound.sound()->clip = AudioClip{"shot", 0.2f};
      t.shotSound = sound;
      t.bullet = ObjectRef(scene, setup.bullet ? setup.bullet : BulletTemplate());
    }
    return root.id();
  }

  // A copy of the template at `at`, created and first activated.
  TowerController& Place(ObjectId tmpl, Vec2 at) {
    // Unlike Build, this does not tell the GameController about the tower.
    GameObject& o = scene.Instantiate(tmpl, Vec3(at), Quat::Identity());
    scene.RunPending();
    return *o.Get<TowerController>();
  }
  // As a build does it: the copy made, announced through NewTower, then first activated.
  TowerController& Build(ObjectId tmpl, Vec2 at) {
    GameObject& o = scene.Instantiate(tmpl, Vec3(at), Quat::Identity());
    Game().AddingNewTower(o.id());
    scene.RunPending();
    return *o.Get<TowerController>();
  }

  // Tag and air flag are set from the same argument, so they agree. The fields are filled before
  // RunPending, so the enemy does not start with default hp.
  EnemyController& Enemy(Vec2 at, bool air = false, int hp = 1000) {
    GameObject& o = scene.Create(air ? "flyer" : "walker");
    o.SetTag(air ? "AirEnemy" : "Enemy");
    o.SetPosition(Vec3(at));
    ColliderDesc circle;
    circle.radius = 0.25f;
    circle.dynamic = true;
    circle.layer = enemyLayer;
    o.SetCollider(circle);
    EnemyController& e = o.Add<EnemyController>();
    e.air = air;
    e.hp = hp;
    scene.RunPending();
    return e;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.RunFrame();
  }
  // Counts 60 frames to a second and rounds to the nearest: 0.51 s is 30.6 frames and runs 31,
  // while 0.005 s runs none.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Frames until `done` holds (at most `limit`); false if it never did.
  template <class F>
  bool RunUntil(F done, int limit = 3000) {
    // The check comes before each frame, so a condition that already holds costs no frames. The
    // one after the loop covers the last frame.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      scene.RunFrame();
    }
    return done();
  }
  // A tap on the tower's object, as the pointer path delivers it.
  void Click(TowerController& tower) { tower.OnPointerClick(); }
  std::string TextOf(const ObjectRef& text) { return text->ui->text; }
  bool Shown(const ObjectRef& object) { return GameController::IsShown(object); }
  std::vector<ObjectId> Bullets() { return scene.FindAllWithTag("Bullet"); }

  // Declared before the references so that it is built first and destroyed last.
  Scene scene{11};
  Ref<GameController> game;
  Ref<AudioController> audio;
  Ref<TilemapController> ground;
  ObjectId progress;
  ObjectId impact;
  int rangeLayer = 0;
  int towerLayer = 0;
  int enemyLayer = 0;

 private:
  // An empty parent id makes a top-level object. The element must be assigned before its kind is
  // set through the arrow.
  ObjectRef Ui(const char* name, UiKind kind, ObjectId parent, bool shown = true) {
    GameObject& o = scene.Create(name, parent);
    o.ui = UiElement{};
    o.ui->kind = kind;
    o.SetActive(shown);
    return o;
  }
};

}  // namespace holdline::test
