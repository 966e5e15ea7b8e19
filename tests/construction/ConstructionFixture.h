// A small construction scene made as the game makes it: the 9 x 19 grid with its ground (a
// TilemapController), the spawn point at (0, 13) and the target at (0, -4), a GameController with
// the characteristics panel and the warning text, a marker template, two tower templates (a gun
// of cost 10 and a booster of cost 25) with a shop button each, and a dragging main camera.
// Taps and drags go through the scene's pointer path, at world points.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "camera/CameraDrag.h"
#include "construction/TilemapController.h"
#include "construction/TowerButton.h"
#include "construction/ZoneMarkerController.h"
#include "game/GameController.h"
#include "pathfinding/PathFinder.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "towers/TowerController.h"

namespace holdline::test {

// Counts NewTower raises, and whether any was a build.
class NewTowerProbe : public BehaviourOf<NewTowerProbe> {
 public:
  int builds = 0;
  int sales = 0;
  void OnTower(bool sell) { ++(sell ? sales : builds); }
};

struct ConstructionOptions {
  int startMoney = 100;
  // The zone: the whole grid below the spawn rows except the target's row, as in the default level.
  Vec3 zonePosition{-4.0f, -3.0f, 0.0f};
  int zoneWidth = 9;
  int zoneHeight = 12;
};

// The scene is made and its first frame run at construction; a table of cases makes one rig each.
class ConstructionRig {
 public:
  explicit ConstructionRig(const ConstructionOptions& options = {}) {
    scene.log().SetEcho(false);
    scene.SetSortingLayers({"Ground", "Marker", "Tower", "Enemy"});
    GameObject& camera = scene.Create("Main Camera");
    camera.SetPosition({0.0f, 4.75f, -10.0f});
    scene.camera().object = camera.id();
    CameraDrag& drag = camera.Add<CameraDrag>();
    drag.startPositionY = 4.75f;
    drag.maxOrthSize = 11.25f;
    this->camera = camera.id();

    GameObject& ground = scene.Create("Ground");
    ground.SetTag("Ground");
    ground.SetPosition({0.0f, 5.0f});
    ground.sprite = Sprite{};
    ground.sprite->sortingLayer = "Ground";
    ground.SetCollider(Box("Ground", {9.0f, 19.0f}));
    tilemap = ground.Add<TilemapController>();

    spawn = Point("Spawn", {0.0f, 13.0f});
    target = Point("Target", {0.0f, -4.0f});

    GameObject& blocking = Ui("blockingText", UiKind::kText);
    blocking.SetTag("BlockingText");
    blocking.SetActive(false);

    marker = scene.CreateTemplate("marker").id();
    GameObject& m = *scene.Get(marker);
    m.sprite = Sprite{};
    m.sprite->sortingLayer = "Marker";
    m.SetCollider(Box("Marker", {1.0f, 1.0f}));
    m.Add<PathFinder>().SolidLayer = scene.Mask({"Tower", "Obstacle"});
    m.Add<ZoneMarkerController>().enemyLayer = scene.Mask({"Enemy"});

    gun = TowerTemplate("Gun", {10, 12, 20}, false);
    booster = TowerTemplate("Booster", {25, 30, 40}, true);

    GameObject& o = scene.Create("GameController");
    o.SetTag("GameController");
    GameController& g = o.Add<GameController>();
    g.startMoney = options.startMoney;
    g.constrZonePosition = options.zonePosition;
    g.constrZoneWidth = options.zoneWidth;
    g.constrZoneHeight = options.zoneHeight;
    g.constrZoneMarker = ObjectRef(scene, marker);
    g.stopConstr = scene.Mask({"Tower", "NoBuild"});
    g.blockingText = blocking;
    g.characteristicsMenu = Ui("characteristicsMenu", UiKind::kPanel, false);
    g.upgradeMenu = Ui("upgradeMenu", UiKind::kPanel);
    for (ObjectRef GameController::*text :
         {&GameController::costText, &GameController::damageText, &GameController::rangeText,
          &GameController::fireRateText, &GameController::towerNameText, &GameController::moneyText})
      g.*text = Ui("text", UiKind::kText);
    GameObject& sound = scene.Create("newTowerSound");
    sound.SetSound();
    sound.sound()->clip = AudioClip{"newTower", 0.4f};
    g.newTowerSound = sound;
    game = g;
    probe = o.Add<NewTowerProbe>();

    gunButton = ShopButton("Shop:Gun", gun, 0.0f);
    boosterButton = ShopButton("Shop:Booster", booster, 100.0f);

    scene.RunFrame();
    Game().SubscribeNewTower(*probe.Get(), &NewTowerProbe::OnTower);
  }
  ConstructionRig(const ConstructionRig&) = delete;
  ConstructionRig& operator=(const ConstructionRig&) = delete;

  GameController& Game() { return *game.Get(); }
  TowerButton& Button(ObjectId button) { return *scene.Get(button)->Get<TowerButton>(); }
  ZoneMarkerController* MarkerAt(Vec2 cell) {
    for (const ObjectRef& m : Game().Markers())
      if (GameObject* o = m.Get(); o && !o->DestroyPending() && Approximately(o->Position().xy(), cell))
        return o->Get<ZoneMarkerController>();
    return nullptr;
  }
  // Live markers of the zone.
  int MarkerCount() {
    int n = 0;
    for (const ObjectRef& m : Game().Markers())
      if (GameObject* o = m.Get(); o && !o->DestroyPending()) ++n;
    return n;
  }
  // The towers standing, as their cells.
  std::vector<Vec2> Towers() {
    std::vector<Vec2> cells;
    for (ObjectId id : scene.FindAllWithTag("Tower")) cells.push_back(scene.Get(id)->Position().xy());
    return cells;
  }
  bool HasTower(Vec2 cell) {
    for (Vec2 t : Towers())
      if (Approximately(t, cell)) return true;
    return false;
  }

  // A solid box on a layer.
  ColliderDesc Box(const char* layer, Vec2 size) {
    ColliderDesc box;
    box.shape = ColliderShape::kBox;
    box.size = size;
    box.layer = scene.physics().Layer(layer);
    return box;
  }
  // A tower of the gun template put straight onto a cell, as if built earlier.
  void PlaceTower(Vec2 cell) { scene.Instantiate(gun, {cell.x, cell.y, 0.0f}, Quat::Identity()); }
  // A ground enemy standing at `at` (only its tag, layer and place matter here).
  ObjectId PlaceEnemy(Vec2 at, const char* tag = "Enemy") {
    GameObject& e = scene.Create("enemy");
    e.SetTag(tag);
    e.SetPosition(at);
    ColliderDesc circle;
    circle.radius = 0.25f;
    circle.dynamic = true;
    circle.layer = scene.physics().Layer("Enemy");
    e.SetCollider(circle);
    return e.id();
  }

  Vec2 Screen(Vec2 world) { return scene.WorldToScreen(world); }
  // Down in one frame, up and click in the next, at a world point.
  void Tap(Vec2 world) {
    const Vec2 at = Screen(world);
    scene.RunFrame(FrameInput::Down(at));
    scene.RunFrame(FrameInput::Up(at));
  }
  // Presses the shop button: its centre on the screen, through the pointer path.
  void Press(ObjectId control) {
    const Vec2 at = scene.RectOf(control).Centre();
    EXPECT_EQ(scene.HitTest(at), control);
    scene.RunFrame(FrameInput::Down(at));
    scene.RunFrame(FrameInput::Up(at));
  }
  // Holds the pointer down at `from` and moves it to `to` (screen points fixed at the start) over
  // `frames` frames, then releases it there.
  void Drag(Vec2 from, Vec2 to, int frames) {
    const Vec2 a = Screen(from);
    const Vec2 b = Screen(to);
    scene.RunFrame(FrameInput::Down(a));
    for (int i = 1; i < frames; ++i)
      scene.RunFrame(FrameInput::Move(Lerp(a, b, static_cast<float>(i) / static_cast<float>(frames))));
    scene.RunFrame(FrameInput::Up(b));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.RunFrame();
  }
  Vec3 CameraPosition() { return scene.Get(camera)->Position(); }
  bool WarningShown() { return scene.FindWithTag("BlockingText") != nullptr; }
  int LogCount(const std::string& line) {
    int n = 0;
    for (const std::string& l : scene.log().Lines()) n += l == line ? 1 : 0;
    return n;
  }

  Scene scene{11};
  Ref<GameController> game;
  Ref<NewTowerProbe> probe;
  Ref<TilemapController> tilemap;
  ObjectId camera;
  ObjectId spawn;
  ObjectId target;
  ObjectId marker;
  ObjectId gun;
  ObjectId booster;
  ObjectId gunButton;
  ObjectId boosterButton;

 private:
  GameObject& Ui(const char* name, UiKind kind, bool shown = true) {
    GameObject& o = scene.Create(name);
    o.ui = UiElement{};
    o.ui->kind = kind;
    // Panels and texts sit in the top left corner, off the cells the tests tap.
    o.ui->rect.anchor = {0.0f, 1.0f};
    o.ui->rect.pivot = {0.0f, 1.0f};
    o.ui->rect.size = {10.0f, 10.0f};
    o.SetActive(shown);
    return o;
  }

  ObjectId Point(const char* tag, Vec2 at) {
    GameObject& o = scene.Create(tag);
    o.SetTag(tag);
    o.SetPosition(at);
    return o.id();
  }

  ObjectId TowerTemplate(const char* name, std::vector<int> costs, bool boost) {
    GameObject& t = scene.CreateTemplate(name);
    t.SetTag("Tower");
    t.sprite = Sprite{};
    t.sprite->sortingLayer = "Tower";
    t.SetCollider(Box("Tower", {0.9f, 0.9f}));
    TowerController& c = t.Add<TowerController>();
    c.towerName = name;
    c.maxLevel = 2;
    c.costs = std::move(costs);
    c.damages = boost ? std::vector<int>{10, 20, 30} : std::vector<int>{5, 8, 11};
    c.ranges = {2.5f, 3.0f, 3.5f};
    c.fireRates = {1.5f, 2.0f, 2.5f};
    c.boost = boost;
    return t.id();
  }

  ObjectId ShopButton(const char* name, ObjectId tower, float x) {
    GameObject& b = scene.Create(name);
    b.SetTag("TowerButton");
    b.ui = UiElement{};
    b.ui->kind = UiKind::kButton;
    // Along the top edge, over the spawn rows, off every cell of the zone.
    b.ui->rect.anchor = {0.0f, 1.0f};
    b.ui->rect.pivot = {0.0f, 1.0f};
    b.ui->rect.offset = {x + 20.0f, 0.0f};
    b.ui->rect.size = {90.0f, 120.0f};
    b.ui->color = Color::Clear();
    GameObject& overlay = scene.Create("notActive", b.id());
    overlay.ui = UiElement{};
    overlay.ui->kind = UiKind::kText;
    TowerButton& button = b.Add<TowerButton>();
    button.tower = Ref<TowerController>(scene.Get(tower)->Get<TowerController>());
    button.notActive = overlay;
    return b.id();
  }
};

}  // namespace holdline::test
