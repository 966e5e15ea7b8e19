// Builds the game scene from a level.
//
// Layout is in logical pixels of a portrait screen (540 x 960 by default), y up from the bottom:
// the HUD bar across the top, the wave-icon strip just under it, the start / next-wave controls
// above the shop row at the bottom, and full-screen panels for the menus. UI roots are drawn in
// creation order, so the order below is the stacking order: HUD and game controls, then the main
// menu, the pause menu over it (the back key may pause in the main menu, and the player must be
// able to resume), the end-of-game panels, and the fade over everything.
//
// Nothing is instantiated while building: that would run the creation steps and first activations
// before the controller's fields are set.
//
// The wave-icon strip lives in the world, under the camera, so the controller moves it through
// its transform as it moves every other object: a scaled frame turns the strip's local units
// (enemyTilesStep per icon) into world units.
#include "scene/GameBuilder.h"

#include <algorithm>
#include <functional>
#include <string>

#include "audio/AudioController.h"
#include "camera/CameraDrag.h"
#include "construction/TilemapController.h"
#include "construction/TowerButton.h"
#include "construction/ZoneMarkerController.h"
#include "enemies/EnemyController.h"
#include "game/FloatingText.h"
#include "game/GameController.h"
#include "game/Wave.h"
#include "pathfinding/PathFinder.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "scene/LevelData.h"
#include "scene/ServicesConfig.h"
#include "services/GPS.h"
#include "services/ServicesScreens.h"
#include "towers/BulletController.h"
#include "towers/DestroyByTime.h"
#include "towers/LockOnTarget.h"
#include "towers/TowerController.h"

namespace holdline {

namespace {

constexpr float kHudHeight = 110.0f;    // pixels
constexpr float kShopHeight = 130.0f;   // pixels kept free at the bottom for the shop row
constexpr float kIconSpacing = 1.0f;    // world units between two icons of the strip
constexpr float kIconSize = 0.7f;       // world units
constexpr float kCameraDepth = -10.0f;  // the camera looks along +z from here

const Color kPanelColor{0.09f, 0.11f, 0.15f, 1.0f};
const Color kHudColor{0.08f, 0.1f, 0.13f, 1.0f};
const Color kButtonColor{0.85f, 0.87f, 0.9f, 1.0f};
const Color kLightText{0.95f, 0.95f, 0.95f, 1.0f};
const Color kProgressColor{0.45f, 0.9f, 0.4f, 1.0f};

// Length of each synthesised sound in seconds, in the order of Sound; the shot-sound pool holds a
// shot for its clip's length.
constexpr float kSoundLengths[] = {0.15f, 0.3f, 0.6f, 0.5f, 0.7f};
constexpr float kTrailLifetime = 4.0f;  // seconds from launch: longer than any rocket's flight
constexpr float kBadgeSize = 0.28f;     // world units
// The level badge of levels 1, 2, ...; higher levels keep the last one.
struct Badge {
  Shape shape;
  Color color;
};
constexpr Badge kBadges[] = {{Shape::kTriangle, {0.8f, 0.5f, 0.25f, 1.0f}},
                             {Shape::kDiamond, {0.8f, 0.82f, 0.88f, 1.0f}},
                             {Shape::kHexagon, {1.0f, 0.82f, 0.2f, 1.0f}},
                             {Shape::kCircle, {0.55f, 0.9f, 1.0f, 1.0f}}};
constexpr int kBadgeCount = static_cast<int>(std::size(kBadges));

Color WithAlpha(Color c, float alpha) {
  return {c.r, c.g, c.b, alpha};
}

std::string ShapeImage(Shape shape) {
  return std::string(kShapeNames[static_cast<int>(shape)]);
}

// A sprite showing `look`, `look.size` world units across before the object's scale.
Sprite LookSprite(const Look& look, const std::string& sortingLayer, float unitsPerWorldUnit = 1.0f) {
  Sprite sprite;
  sprite.image = ShapeImage(look.shape);
  sprite.color = look.color;
  sprite.sortingLayer = sortingLayer;
  sprite.pixels = {4.0f, 4.0f};
  sprite.pixelsPerUnit = 4.0f / (look.size * unitsPerWorldUnit);
  return sprite;
}

// A hidden particle effect over an enemy template, shown while a slow-down (freeze, bash) is on.
ObjectRef EffectChild(GameObject& enemy, const char* name, const char* effect, float size, Color color) {
  GameObject& child = enemy.scene().CreateTemplate(name, enemy.id());
  child.particles = ParticleEmitter{};
  child.particles->effect = effect;
  child.particles->color = color;
  child.SetLocalScale({size, size, 1.0f});
  child.SetActive(false);
  return child;
}

UiRect Anchored(Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) {
  UiRect r;
  r.anchor = anchor;
  r.pivot = pivot;
  r.offset = offset;
  r.size = size;
  return r;
}

UiRect Centred(Vec2 offset, Vec2 size) {
  return Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, offset, size);
}

UiRect Stretched() {
  UiRect r;
  r.stretch = true;
  return r;
}

class Builder {
 public:
  Builder(Scene& scene, const LevelData& level) : scene_(scene), level_(level) {}

  GameScene Build(const ServicesConfig& services);

 private:
  GameObject& Ui(std::string name, UiKind kind, ObjectId parent, const UiRect& rect);
  GameObject& Text(std::string name, ObjectId parent, const UiRect& rect, std::string text,
                   float fontSize = 28.0f);
  GameObject& Button(std::string name, ObjectId parent, const UiRect& rect, std::string label,
                     std::function<void(GameController&)> command);
  GameObject& Panel(std::string name, Color color);
  // The three difficulty toggles in a toggle group, "normal" on.
  void DifficultyToggles(ObjectId panel, Vec2 offset);
  void WireDifficultyToggles();
  // The sound and music switches of one menu, named as the automation controls are.
  void SoundToggles(ObjectId panel, Vec2 offset, const char* soundsName, const char* musicName,
                    ObjectRef AudioController::*sounds, ObjectRef AudioController::*music);
  void Audio();

  // The strip's local units per world unit: enemyTilesStep of them between two icons.
  float StripUnitsPerWorldUnit() const;

  void Map();
  void Templates();
  void Controller(const ServicesConfig& services);
  void WaveStrip();
  void Hud();
  void Menus();
  // The leaderboard and achievements screens with their Close controls, hidden; the client fills
  // and shows them through the ServicesScreens on the controller's object.
  void ServicesPanels();
  // Projectile templates (one per bullet kind) and tower templates (one per tower kind, named by
  // its towerName); the shop's order gives GameController.typesOfTowers.
  void TowerTemplates(const ServicesConfig& services);
  // A sound source child of a template, playing one of the synthesised sounds.
  ObjectRef SoundChild(GameObject& parent, const char* name, Sound sound);
  // The marker template of the construction zone, and the bottom band: the shop row, one button
  // per tower type of the level's shop named "Shop:<towerName>", under the characteristics line
  // of the chosen type (hidden). Nothing of it covers the map, so every cell of the zone can be
  // tapped while a type is chosen.
  void Construction();
  // The selection panel of a placed tower (with the Upgrade and Sell controls and the
  // upgrade-progress panel over the Upgrade control) above the next-wave control; hidden.
  void TowerMenus();

  Scene& scene_;
  const LevelData& level_;
  GameScene out_;
  GameController* game_ = nullptr;
  AudioController* audio_ = nullptr;
  std::vector<ObjectId> enemyTemplates_;  // in the order of level_.enemyKinds
  std::vector<ObjectId> iconTemplates_;   // likewise
  ObjectId emptyIcon_;
  std::vector<std::pair<std::string, ObjectId>> bulletTemplates_;  // by bullet kind name
  ObjectId rewardText_;
  ObjectId attackDirection_;
  std::vector<ObjectId> difficultyToggles_;
  GPS gps_;
};

GameObject& Builder::Ui(std::string name, UiKind kind, ObjectId parent, const UiRect& rect) {
  GameObject& o = scene_.Create(std::move(name), parent);
  o.ui = UiElement{};
  o.ui->kind = kind;
  o.ui->rect = rect;
  return o;
}

GameObject& Builder::Text(std::string name, ObjectId parent, const UiRect& rect, std::string text,
                          float fontSize) {
  GameObject& o = Ui(std::move(name), UiKind::kText, parent, rect);
  o.ui->text = std::move(text);
  o.ui->textColor = kLightText;
  o.ui->fontSize = fontSize;
  return o;
}

GameObject& Builder::Button(std::string name, ObjectId parent, const UiRect& rect, std::string label,
                            std::function<void(GameController&)> command) {
  GameObject& o = Ui(std::move(name), UiKind::kButton, parent, rect);
  o.ui->text = std::move(label);
  o.ui->color = kButtonColor;
  o.ui->onClick = [game = Ref<GameController>(game_), command = std::move(command)] {
    if (GameController* g = game.Get()) command(*g);
  };
  return o;
}

GameObject& Builder::Panel(std::string name, Color color) {
  GameObject& o = Ui(std::move(name), UiKind::kPanel, {}, Stretched());
  o.ui->color = color;
  return o;
}

void Builder::DifficultyToggles(ObjectId panel, Vec2 offset) {
  Text("difficultyLabel", panel, Centred({offset.x, offset.y + 56.0f}, {300.0f, 36.0f}), "Difficulty", 24.0f);
  GameObject& group = Ui("difficulty", UiKind::kToggleGroup, panel, Centred(offset, {480.0f, 60.0f}));
  const char* names[] = {"easy", "normal", "hard"};
  const char* labels[] = {"Easy", "Normal", "Hard"};
  for (int i = 0; i < 3; ++i) {
    GameObject& t = Ui(names[i], UiKind::kToggle, group.id(),
                       Centred({static_cast<float>(i - 1) * 160.0f, 0.0f}, {150.0f, 56.0f}));
    t.ui->text = labels[i];
    t.ui->fontSize = 22.0f;
    t.ui->color = kButtonColor;
    t.ui->group = group.id();
    t.ui->SetIsOnWithoutNotify(i == 1);
    difficultyToggles_.push_back(t.id());
  }
}

void Builder::WireDifficultyToggles() {
  for (ObjectId self : difficultyToggles_) {
    scene_.Get(self)->ui->onValueChanged = [scene = &scene_, self, game = Ref<GameController>(game_),
                                            all = difficultyToggles_](bool on) {
      GameObject* toggle = scene->Get(self);
      if (!toggle) return;
      if (GameController* g = game.Get()) g->ChangeDifficulty(*toggle);
      if (!on) return;
      // The same choice shows on the other menu's toggles; showing a state is never a flip.
      for (ObjectId other : all) {
        GameObject* o = scene->Get(other);
        if (o && o->ui && o->ui->group != toggle->ui->group)
          o->ui->SetIsOnWithoutNotify(o->name() == toggle->name());
      }
    };
  }
}

float Builder::StripUnitsPerWorldUnit() const {
  const int step = level_.gameController.enemyTilesStep;
  return step > 0 ? static_cast<float>(step) / kIconSpacing : 1.0f;
}

void Builder::Map() {
  const GridData& grid = level_.map.grid;
  const float width = static_cast<float>(grid.xMax - grid.xMin + 1);
  const float height = static_cast<float>(grid.yMax - grid.yMin + 1);
  GameObject& ground = scene_.Create("Ground");
  ground.SetTag("Ground");
  ground.SetPosition(
      {static_cast<float>(grid.xMin + grid.xMax) * 0.5f, static_cast<float>(grid.yMin + grid.yMax) * 0.5f});
  ground.SetLocalScale({width, height, 1.0f});
  ground.sprite = Sprite{};
  ground.sprite->color = Color{0.16f, 0.22f, 0.16f, 1.0f};
  ground.sprite->sortingLayer = "Ground";
  ground.sprite->pixelsPerUnit = 4.0f;
  ColliderDesc box;
  box.shape = ColliderShape::kBox;
  box.size = {width, height};
  box.layer = scene_.physics().Layer("Ground");
  ground.SetCollider(box);
  // Every tap that no marker, tower or control takes lands here and closes the zone.
  ground.Add<TilemapController>();
  out_.ground = ground.id();

  for (const SceneryData& piece : level_.map.scenery) {
    GameObject& s = scene_.Create("scenery");
    s.SetPosition({static_cast<float>(piece.position.x), static_cast<float>(piece.position.y)});
    s.sprite = LookSprite(piece.look, "Scenery");
    // One collider per rule: "Obstacle" keeps enemies off (the path finder's solid layers),
    // "NoBuild" keeps towers off (the construction zone's stopConstr).
    auto blocker = [&](const char* name, const char* layer) {
      GameObject& b = scene_.Create(name, s.id());
      ColliderDesc cell;
      cell.shape = ColliderShape::kBox;
      cell.size = {0.9f, 0.9f};
      cell.layer = scene_.physics().Layer(layer);
      b.SetCollider(cell);
    };
    if (piece.blocksWalking) blocker("walkBlock", "Obstacle");
    if (piece.blocksBuilding) blocker("buildBlock", "NoBuild");
  }

  // The two ends of the enemies' way, found by their tags, drawn as rings on the ground.
  auto end = [&](const char* tag, Vec2 at, Color color) {
    GameObject& o = scene_.Create(tag);
    o.SetTag(tag);
    o.SetPosition(at);
    o.sprite = LookSprite({Shape::kCircle, color, 0.9f}, "Ground");
    o.sprite->image = "ring";
    return o.id();
  };
  out_.spawn = end("Spawn", level_.map.spawnPoint, Color{0.9f, 0.3f, 0.25f, 0.5f});
  out_.target = end("Target", level_.map.target, Color{0.3f, 0.6f, 0.95f, 0.6f});

  GameObject& arrow = scene_.Create("attackDirection");
  // Below the wave strip, which covers the top of the first view.
  arrow.SetPosition(level_.map.spawnPoint + Vec2{0.0f, -3.6f});
  arrow.SetRotation(Quat::FromEulerZ(180.0f));  // the triangle points up; enemies come down
  arrow.sprite = LookSprite({Shape::kTriangle, Color{0.95f, 0.35f, 0.3f, 0.8f}, 0.8f}, "Effect");
  attackDirection_ = arrow.id();
}

void Builder::Templates() {
  const int enemyLayer = scene_.physics().Layer("Enemy");
  for (const EnemyKind& kind : level_.enemyKinds) {
    GameObject& t = scene_.CreateTemplate(kind.name);
    t.SetTag(kind.air ? "AirEnemy" : "Enemy");
    t.sprite = LookSprite(kind.look, "Enemy");
    ColliderDesc circle;
    circle.radius = kind.collider.radius;
    circle.dynamic = true;
    circle.layer = enemyLayer;
    t.SetCollider(circle);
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
    enemy.freezeEffect =
        EffectChild(t, "freezeEffect", "freeze", effectSize, Color{0.55f, 0.85f, 1.0f, 0.9f});
    enemy.bashEffect = EffectChild(t, "bashEffect", "bash", effectSize, Color{1.0f, 0.65f, 0.2f, 0.9f});
    if (kind.explosion_vfx) {
      GameObject& vfx = scene_.CreateTemplate("explosion:" + kind.name);
      vfx.particles = ParticleEmitter{};
      vfx.particles->effect = "explosion";
      vfx.particles->color = kind.explosion_vfx->look.color;
      vfx.SetLocalScale({kind.explosion_vfx->look.size, kind.explosion_vfx->look.size, 1.0f});
      vfx.Add<DestroyByTime>().lifetime = kind.explosion_vfx->lifetime;
      enemy.explosion_vfx = vfx;
    }
    // Towers and the scenery's walk blockers keep ground enemies off a cell.
    if (!kind.air) t.Add<PathFinder>().SolidLayer = scene_.Mask({"Tower", "Obstacle"});
    enemyTemplates_.push_back(t.id());
    out_.enemyTemplates.emplace_back(kind.name, t.id());

    GameObject& icon = scene_.CreateTemplate("icon:" + kind.name);
    icon.sprite = LookSprite({kind.look.shape, kind.look.color, kIconSize}, "Hud", StripUnitsPerWorldUnit());
    iconTemplates_.push_back(icon.id());
  }
  for (size_t i = 0; i < level_.enemyKinds.size(); ++i) {
    const std::string& carried = level_.enemyKinds[i].passengers;
    if (carried.empty()) continue;
    for (size_t k = 0; k < level_.enemyKinds.size(); ++k)
      if (level_.enemyKinds[k].name == carried)
        scene_.Get(enemyTemplates_[i])->Get<EnemyController>()->passengers =
            ObjectRef(scene_, enemyTemplates_[k]);
  }
  GameObject& empty = scene_.CreateTemplate("icon:none");
  empty.sprite = LookSprite({Shape::kSquare, Color{0.5f, 0.5f, 0.5f, 0.6f}, kIconSize * 0.6f}, "Hud",
                            StripUnitsPerWorldUnit());
  emptyIcon_ = empty.id();

  GameObject& reward = scene_.CreateTemplate("rewardText");
  FloatingText& motion = reward.Add<FloatingText>();
  motion.lifetime = level_.rewardText.lifetime;
  motion.speed = level_.rewardText.speed;
  GameObject& text = scene_.CreateTemplate("text", reward.id());
  text.text = WorldText{};
  text.text->size = 0.4f;
  rewardText_ = reward.id();
}

void Builder::Controller(const ServicesConfig& services) {
  GameObject& o = scene_.Create("GameController");
  o.SetTag("GameController");
  GameController& g = o.Add<GameController>();
  game_ = &g;
  out_.gameController = o.id();
  const GameControllerData& d = level_.gameController;
  g.spawnWait = d.spawnWait;
  g.waveWait = d.waveWait;
  g.nextBtnReward = d.nextBtnReward;
  g.deviation = d.deviation;
  g.randomSpawn = d.randomSpawn;
  g.enemyTilesStep = d.enemyTilesStep;
  g.transitionTime = d.transitionTime;
  g.startMoney = d.startMoney;
  g.startLives = d.startLives;
  g.easy = d.easy;
  g.normal = d.normal;
  g.hard = d.hard;
  g.difficultyReward = d.difficultyReward;
  g.fixWidth = d.fixWidth;
  g.constrZonePosition = d.constrZonePosition;
  g.constrZoneWidth = d.constrZoneWidth;
  g.constrZoneHeight = d.constrZoneHeight;
  g.stopConstr = scene_.Mask({"Tower", "NoBuild"});
  g.spawnPoint = ObjectRef(scene_, out_.spawn);
  g.target = ObjectRef(scene_, out_.target);
  g.rewardText = ObjectRef(scene_, rewardText_);
  g.attackDirection = ObjectRef(scene_, attackDirection_);

  g.LEAD_HIGH_SCORES = services.LEAD_HIGH_SCORES;
  g.ACH_1000 = services.ACH_1000;
  g.ACH_2500 = services.ACH_2500;
  g.ACH_5000 = services.ACH_5000;
  g.ACH_10000 = services.ACH_10000;
  g.ACH_TOP_FOR_ALL = services.ACH_TOP_FOR_ALL;
  g.ACH_TOP_FOR_ALL_STEPS = services.ACH_TOP_FOR_ALL_STEPS;
  g.ACH_EASY_WALK = services.ACH_EASY_WALK;
  g.ACH_THE_CHAMPIONS_LEAP = services.ACH_THE_CHAMPIONS_LEAP;
  g.ACH_HARD_WORK = services.ACH_HARD_WORK;
  g.ACH_FLAWLESS_VICTORY = services.ACH_FLAWLESS_VICTORY;

  auto sound = [&](const char* name, const char* clip, float length) {
    GameObject& s = scene_.Create(name, o.id());
    s.SetSound();
    s.sound()->clip = AudioClip{clip, length};
    return ObjectRef(s);
  };
  g.missSound = sound("missSound", "miss", 0.4f);
  g.newTowerSound = sound("newTowerSound", "newTower", 0.4f);
  g.sellTowerSound = sound("sellTowerSound", "sellTower", 0.4f);

  GameObject& waves = scene_.Create("Waves");
  for (size_t i = 0; i < level_.waves.size(); ++i) {
    const WaveData& data = level_.waves[i];
    GameObject& w = scene_.Create("Wave " + IntText(static_cast<long long>(i + 1)), waves.id());
    Wave& wave = w.Add<Wave>();
    wave.reward = data.reward;
    wave.hp = data.hp;
    wave.spawnWait = data.spawnWait;
    wave.randomSpawn = data.randomSpawn;
    wave.waveTile = ObjectRef(scene_, emptyIcon_);
    for (size_t e = 0; e < data.enemies.size(); ++e)
      for (size_t k = 0; k < level_.enemyKinds.size(); ++k)
        if (level_.enemyKinds[k].name == data.enemies[e]) {
          wave.enemies.emplace_back(scene_, enemyTemplates_[k]);
          if (e == 0) wave.waveTile = ObjectRef(scene_, iconTemplates_[k]);
        }
    g.waves.emplace_back(wave);
  }
}

void Builder::Audio() {
  // Both groups share the scene's mixer; each has its own exposed volume.
  scene_.mixer().Expose("soundsVolume", 0.0f);
  scene_.mixer().Expose("musicVolume", 0.0f);
  GameObject& audio = scene_.Create("AudioController");
  audio.SetTag("AudioController");
  AudioController& a = audio.Add<AudioController>();
  a.soundsMixer = &scene_.mixer();
  a.musicMixer = &scene_.mixer();
  a.maxShotSounds = level_.audioController.maxShotSounds;
  audio_ = &a;

  GameObject& music = scene_.Create("music", audio.id());
  music.SetSound();
  music.sound()->clip = AudioClip{"music", 16.0f};
  music.sound()->group = MixerGroup::kMusic;
  music.sound()->loop = true;
  music.sound()->Play();
}

void Builder::SoundToggles(ObjectId panel, Vec2 offset, const char* soundsName, const char* musicName,
                           ObjectRef AudioController::*sounds, ObjectRef AudioController::*music) {
  const struct {
    const char* name;
    const char* label;
    ObjectRef AudioController::*field;
    void (AudioController::*flip)();
  } switches[] = {{soundsName, "Sounds", sounds, &AudioController::ToggleSounds},
                  {musicName, "Music", music, &AudioController::ToggleMusic}};
  for (int i = 0; i < 2; ++i) {
    GameObject& t =
        Ui(switches[i].name, UiKind::kToggle, panel,
           Centred({offset.x + static_cast<float>(i * 2 - 1) * 80.0f, offset.y}, {150.0f, 56.0f}));
    t.ui->text = switches[i].label;
    t.ui->fontSize = 22.0f;
    t.ui->color = kButtonColor;
    audio_->*switches[i].field = t;
    t.ui->onValueChanged = [audio = Ref<AudioController>(audio_), flip = switches[i].flip](bool) {
      if (AudioController* a = audio.Get()) (a->*flip)();
    };
  }
}

void Builder::WaveStrip() {
  const Camera& camera = scene_.camera();
  const float halfHeight = level_.gameController.fixWidth * (camera.screen.y / camera.screen.x) * 0.5f;
  const float pixelsPerUnit = camera.screen.y / (2.0f * halfHeight);
  GameObject& frame = scene_.Create("waveStrip", out_.camera);
  // Under the HUD bar, the current wave's icon a little left of the centre.
  frame.SetLocalPosition(
      {-1.5f * kIconSpacing, halfHeight - (kHudHeight + 40.0f) / pixelsPerUnit, -kCameraDepth});
  const float scale = 1.0f / StripUnitsPerWorldUnit();
  frame.SetLocalScale({scale, scale, 1.0f});
  GameObject& strip = scene_.Create("enemyTiles", frame.id());
  game_->enemyTiles = strip;
  // A band behind the icons across the view, so they read as part of the HUD and not as enemies
  // walking in from the spawn point below them.
  GameObject& band = scene_.Create("waveStripBand", out_.camera);
  band.SetLocalPosition({0.0f, frame.LocalPosition().y, -kCameraDepth});
  // From the HUD's lower edge down as far again below the icons' centre.
  band.SetLocalScale({level_.gameController.fixWidth, 80.0f / pixelsPerUnit, 1.0f});
  band.sprite = Sprite{};
  band.sprite->color = WithAlpha(kHudColor, 0.75f);
  band.sprite->sortingLayer = "Hud";
  band.sprite->order = -1;
  band.sprite->pixelsPerUnit = 4.0f;
}

void Builder::Hud() {
  GameObject& hud =
      Ui("hud", UiKind::kPanel, {}, Anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {}, {540.0f, kHudHeight}));
  hud.ui->color = kHudColor;
  hud.ui->rect.size.x = scene_.camera().screen.x;
  struct Column {
    const char* caption;
    const char* name;
    ObjectRef GameController::*field;
  };
  const Column columns[] = {{"Money", "moneyText", &GameController::moneyText},
                            {"Lives", "livesText", &GameController::livesText},
                            {"Score", "scoreText", &GameController::scoreText},
                            {"Wave", "waveNumberText", &GameController::waveNumberText},
                            {"Next in", "clockText", &GameController::clockText}};
  float x = 10.0f;
  for (const Column& c : columns) {
    Text(std::string(c.name) + "Caption", hud.id(),
         Anchored({0.0f, 1.0f}, {0.0f, 1.0f}, {x, -8.0f}, {88.0f, 24.0f}), c.caption, 16.0f);
    game_->*c.field =
        Text(c.name, hud.id(), Anchored({0.0f, 1.0f}, {0.0f, 1.0f}, {x, -34.0f}, {88.0f, 40.0f}), "");
    x += 86.0f;
  }
  game_->difficultyText =
      Text("difficultyText", hud.id(), Anchored({0.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 6.0f}, {200.0f, 24.0f}),
           "", 16.0f);
  // The clock shows a full interval until the first wave starts, as after every reset.
  game_->clockText->ui->text = ShortestFloat(level_.gameController.waveWait);
  Button("Pause", hud.id(), Anchored({1.0f, 0.5f}, {1.0f, 0.5f}, {-8.0f, 0.0f}, {84.0f, 64.0f}), "Pause",
         [](GameController& g) { g.Pause(); })
      .ui->fontSize = 22.0f;

  // The start control covers the next-wave control until the game has started, and the
  // placeholder covers it for a moment after every wave start, so neither can be tapped then.
  const UiRect next = Anchored({1.0f, 0.0f}, {1.0f, 0.0f}, {-16.0f, kShopHeight + 16.0f}, {190.0f, 64.0f});
  Button("Next", {}, next, "Next wave", [](GameController& g) { g.Next(); }).ui->fontSize = 24.0f;
  GameObject& placeholder = Ui("placeholderNext", UiKind::kImage, {}, next);
  placeholder.ui->color = Color{0.35f, 0.37f, 0.4f, 1.0f};
  placeholder.ui->text = "...";
  placeholder.SetActive(false);
  game_->placeholderNext = placeholder;
  game_->startButton =
      Button("Start", {}, Anchored({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kShopHeight + 12.0f}, {508.0f, 72.0f}),
             "Start", [](GameController& g) { g.Started(); });

  GameObject& blocking =
      Text("blockingText", {}, Centred({0.0f, 120.0f}, {500.0f, 60.0f}), "The path must stay open!", 30.0f);
  blocking.SetTag("BlockingText");
  blocking.ui->textColor = Color::Red();
  blocking.SetActive(false);
  game_->blockingText = blocking;
}

void Builder::Menus() {
  GameObject& main = Panel("mainMenu", kPanelColor);
  Text("title", main.id(), Anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -120.0f}, {500.0f, 80.0f}), "Holdline",
       56.0f);
  Button("NewGame", main.id(), Centred({0.0f, 150.0f}, {300.0f, 80.0f}), "New game",
         [](GameController& g) { g.ClickNewGame(); });
  // Above New game, hidden: the app shows it, with its own action, when an unfinished game can be
  // resumed.
  Button("Continue", main.id(), Centred({0.0f, 240.0f}, {300.0f, 72.0f}), "Continue", [](GameController&) {
  }).SetActive(false);
  DifficultyToggles(main.id(), {0.0f, 10.0f});
  Button("HighScore", main.id(), Centred({0.0f, -120.0f}, {300.0f, 64.0f}), "High scores",
         [](GameController& g) { g.ClickHighScore(); });
  Button("Achievements", main.id(), Centred({0.0f, -200.0f}, {300.0f, 64.0f}), "Achievements",
         [](GameController& g) { g.ClickAchievements(); });
  Button("Quit", main.id(), Centred({0.0f, -280.0f}, {300.0f, 64.0f}), "Quit",
         [](GameController& g) { g.QuitGame(); });
  SoundToggles(main.id(), {0.0f, -370.0f}, "Sounds", "Music", &AudioController::toggleSound,
               &AudioController::toggleMusic);
  game_->mainMenu = main;
  out_.mainMenu = main.id();

  auto restartAndMenu = [&](ObjectId panel, float y) {
    Button("Restart", panel, Centred({0.0f, y}, {300.0f, 72.0f}), "Restart",
           [](GameController& g) { g.ClickRestart(); });
    Button("MainMenu", panel, Centred({0.0f, y - 90.0f}, {300.0f, 72.0f}), "Main menu",
           [](GameController& g) { g.ClickMainMenu(); });
  };

  GameObject& pause = Panel("pauseMenu", Color{0.0f, 0.0f, 0.0f, 0.7f});
  Text("title", pause.id(), Centred({0.0f, 300.0f}, {400.0f, 70.0f}), "Paused", 48.0f);
  Button("Resume", pause.id(), Centred({0.0f, 180.0f}, {300.0f, 72.0f}), "Resume",
         [](GameController& g) { g.Resume(); });
  restartAndMenu(pause.id(), 90.0f);
  DifficultyToggles(pause.id(), {0.0f, -150.0f});
  SoundToggles(pause.id(), {0.0f, -260.0f}, "SoundsPause", "MusicPause", &AudioController::toggleSoundPause,
               &AudioController::toggleMusicPause);
  pause.SetActive(false);
  game_->pauseMenu = pause;
  out_.pauseMenu = pause.id();

  GameObject& over = Panel("gameOverMenu", Color{0.15f, 0.03f, 0.03f, 0.9f});
  Text("title", over.id(), Centred({0.0f, 260.0f}, {400.0f, 70.0f}), "Game over", 48.0f);
  Text("scoreCaption", over.id(), Centred({0.0f, 170.0f}, {300.0f, 36.0f}), "Score", 24.0f);
  game_->gameOverScoreText =
      Text("gameOverScoreText", over.id(), Centred({0.0f, 120.0f}, {300.0f, 56.0f}), "", 40.0f);
  restartAndMenu(over.id(), 0.0f);
  over.SetActive(false);
  game_->gameOverMenu = over;
  out_.gameOverMenu = over.id();

  GameObject& win = Panel("winMenu", Color{0.03f, 0.12f, 0.05f, 0.9f});
  Text("title", win.id(), Centred({0.0f, 300.0f}, {400.0f, 70.0f}), "Victory", 48.0f);
  const struct {
    const char* caption;
    const char* name;
    ObjectRef GameController::*field;
    float y;
  } lines[] = {
      {"Lives bonus", "livesBonusScoreText", &GameController::livesBonusScoreText, 210.0f},
      {"Difficulty bonus", "difficultyBunusScoreText", &GameController::difficultyBunusScoreText, 160.0f},
      {"Score", "winScoreText", &GameController::winScoreText, 110.0f}};
  for (const auto& line : lines) {
    Text(std::string(line.name) + "Caption", win.id(), Centred({-90.0f, line.y}, {220.0f, 44.0f}),
         line.caption, 24.0f);
    game_->*line.field = Text(line.name, win.id(), Centred({120.0f, line.y}, {160.0f, 44.0f}), "", 32.0f);
  }
  restartAndMenu(win.id(), 0.0f);
  win.SetActive(false);
  game_->winMenu = win;
  out_.winMenu = win.id();

  WireDifficultyToggles();

  // Over the main menu, whose buttons open them.
  ServicesPanels();

  // Created last: drawn over everything and, while shown, it takes every tap.
  GameObject& fade = Ui("menuTransitionImg", UiKind::kImage, {}, Stretched());
  fade.ui->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
  fade.SetActive(false);
  game_->menuTransitionImg = fade;
}

void Builder::TowerTemplates(const ServicesConfig& services) {
  for (const BulletKind& kind : level_.bulletKinds) {
    GameObject& t = scene_.CreateTemplate("bullet:" + kind.name);
    t.SetTag("Bullet");
    t.sprite = LookSprite(kind.look, "Bullet");
    BulletController& b = t.Add<BulletController>();
    b.speed = kind.speed;
    b.rocket = kind.rocket;
    b.splash = kind.splash;
    b.frost = kind.frost;
    b.antiAir = kind.antiAir;
    if (kind.explosion) {
      GameObject& impact = scene_.CreateTemplate("impact:" + kind.name);
      impact.particles = ParticleEmitter{};
      impact.particles->effect = "explosion";
      impact.particles->color = kind.explosion->look.color;
      // The effect's size is its radius; the look's is the width across.
      const float radius = kind.explosion->look.size * 0.5f;
      impact.SetLocalScale({radius, radius, 1.0f});
      impact.Add<DestroyByTime>().lifetime = kind.explosion->lifetime;
      b.explosion = impact;
    }
    if (kind.rocket) {
      // Left behind where the rocket arrives; it fades out on its own.
      GameObject& trail = scene_.CreateTemplate("trail", t.id());
      trail.particles = ParticleEmitter{};
      trail.particles->effect = "trail";
      trail.particles->color = WithAlpha(kind.look.color, 0.6f);
      const float size = kind.look.size * 1.5f;
      trail.SetLocalScale({size, size, 1.0f});
      trail.Add<DestroyByTime>().lifetime = kTrailLifetime;
    }
    bulletTemplates_.emplace_back(kind.name, t.id());
  }

  GameObject& bar = scene_.CreateTemplate("progress");
  bar.SetTag("Progress");
  bar.ui = UiElement{};
  bar.ui->kind = UiKind::kImage;
  bar.ui->rect = Anchored({0.0f, 0.0f}, {0.0f, 0.0f}, {8.0f, 10.0f}, {114.0f, 16.0f});
  bar.ui->color = kProgressColor;
  const ObjectId progress = bar.id();

  const int towerLayer = scene_.physics().Layer("Tower");
  // Range triggers on a layer of their own, so queries on "Tower" see only the towers' bodies.
  const int rangeLayer = scene_.physics().Layer("Range");
  std::vector<std::pair<std::string, ObjectId>> towers;
  for (const TowerKind& kind : level_.towerKinds) {
    GameObject& root = scene_.CreateTemplate(kind.towerName);
    root.SetTag("Tower");
    root.sprite = LookSprite(kind.look, "Tower");
    ColliderDesc body;
    body.shape = ColliderShape::kBox;
    body.size = {kind.collider.size, kind.collider.size};
    body.layer = towerLayer;
    root.SetCollider(body);
    TowerController& t = root.Add<TowerController>();
    t.boost = kind.boost;
    t.earthquake = kind.earthquake;
    t.quakeDuration = kind.quakeDuration;
    t.towerName = kind.towerName;
    t.description = kind.description;
    t.icon = LookSprite(kind.look, "Hud");
    t.maxLevel = kind.maxLevel;
    t.costs = kind.costs;
    t.damages = kind.damages;
    t.ranges = kind.ranges;
    t.fireRates = kind.fireRates;
    t.progress = ObjectRef(scene_, progress);
    t.ACH_TOP_LEVEL = services.ACH_TOP_LEVEL;

    auto child = [&](const char* name, ObjectId parent, const char* image, Color color, float size,
                     const char* layer, int order) -> GameObject& {
      GameObject& c = scene_.CreateTemplate(name, parent);
      c.sprite = LookSprite({Shape::kCircle, color, size}, layer);
      c.sprite->image = image;
      c.sprite->order = order;
      return c;
    };
    GameObject& glow = child("glow", root.id(), "glow", Color{1.0f, 1.0f, 0.75f, 0.9f}, 1.7f, "Tower", -1);
    glow.SetActive(false);
    t.glow = glow;
    GameObject& buffGlow =
        child("buffGlow", root.id(), "glow", Color{1.0f, 0.6f, 0.15f, 0.8f}, 1.4f, "Tower", -2);
    buffGlow.SetActive(false);
    t.buffGlow = buffGlow;
    // Two units across before its scale, so the scale is the range shown.
    GameObject& circle = child("circle", root.id(), "range", Color::Clear(), 2.0f, "Effect", 0);
    t.circle = circle;
    GameObject& chevron = child("chevron", root.id(), "white", Color::White(), kBadgeSize, "Tower", 3);
    chevron.SetLocalPosition({0.3f, 0.3f, 0.0f});
    chevron.sprite->enabled = false;  // level 0 shows no badge
    t.chevron = chevron;
    for (int k = 1; k <= kind.maxLevel; ++k) {
      const Badge& badge = kBadges[static_cast<size_t>(std::min(k, kBadgeCount) - 1)];
      Sprite s = LookSprite({badge.shape, badge.color, kBadgeSize}, "Tower");
      s.order = 3;
      t.chevrons.push_back(s);
    }
    GameObject& dark = child("darkImgForUp", root.id(), "square", Color{0.0f, 0.0f, 0.0f, 0.55f},
                             kind.collider.size, "Tower", 4);
    dark.SetActive(false);
    t.darkImgForUp = dark;
    // Under the overlay, so it shows only during an upgrade.
    GameObject& up = child("upProgress", dark.id(), "square", kProgressColor, 1.0f, "Tower", 5);
    up.SetLocalPosition({0.0f, -0.36f, 0.0f});
    up.SetLocalScale({0.8f, 0.1f, 1.0f});
    t.upProgress = up;

    GameObject& turret = scene_.CreateTemplate("turret", root.id());
    ColliderDesc range;
    range.radius = kind.ranges.front();
    range.trigger = true;
    range.layer = rangeLayer;
    turret.SetCollider(range);
    t.turret = turret;

    if (kind.Shooting()) {
      LockOnTarget& lock = turret.Add<LockOnTarget>();
      const LockOnTargetData& d = *kind.lockOnTarget;
      lock.turnSpeed = d.turnSpeed;
      lock.updateTime = d.updateTime;
      lock.accuracy = d.accuracy;
      lock.enemyTag = d.enemyTag;
      lock.anyEnemy = d.anyEnemy;
      const Color dark{kind.look.color.r * 0.55f, kind.look.color.g * 0.55f, kind.look.color.b * 0.55f, 1.0f};
      GameObject& gun = child("gun", turret.id(), "circle", dark, 0.42f, "Tower", 1);
      lock.gun = gun;
      // The gun rests facing +x, along its barrel.
      GameObject& barrel = child("barrel", gun.id(), "square", dark, 1.0f, "Tower", 1);
      barrel.SetLocalPosition({0.22f, 0.0f, 0.0f});
      barrel.SetLocalScale({0.42f, 0.14f, 1.0f});
      t.lockOnTarget = lock;
      for (const Vec2 point : kind.spawnPoints) {
        GameObject& muzzle = scene_.CreateTemplate("spawnPoint", gun.id());
        muzzle.SetLocalPosition(Vec3(point));
        t.spawnPoints.emplace_back(muzzle);
      }
      for (const auto& [name, id] : bulletTemplates_)
        if (name == kind.bullet) t.bullet = ObjectRef(scene_, id);
      t.shotSound = SoundChild(root, "shotSound", *kind.shotSound);
    }
    if (kind.earthquake) {
      GameObject& quake = scene_.CreateTemplate("quakeEffect", root.id());
      quake.particles = ParticleEmitter{};
      quake.particles->effect = "quake";
      quake.particles->color = WithAlpha(kind.look.color, 0.8f);
      // The ripples run out to one and a half times the effect's scale.
      const float size = kind.ranges.front() / 1.5f;
      quake.SetLocalScale({size, size, 1.0f});
      quake.SetActive(false);
      t.quakeEffect = quake;
      t.quakeSound = SoundChild(root, "quakeSound", *kind.quakeSound);
    }
    towers.emplace_back(kind.towerName, root.id());
  }
  for (const std::string& name : level_.shop)
    for (const auto& [towerName, id] : towers)
      if (towerName == name) game_->typesOfTowers.emplace_back(scene_.Get(id)->Get<TowerController>());
}

ObjectRef Builder::SoundChild(GameObject& parent, const char* name, Sound sound) {
  GameObject& s = scene_.CreateTemplate(name, parent.id());
  s.SetSound();
  const auto index = static_cast<size_t>(sound);
  s.sound()->clip = AudioClip{std::string(kSoundNames[index]), kSoundLengths[index]};
  return s;
}

void Builder::TowerMenus() {
  const float width = scene_.camera().screen.x;
  // Above the next-wave control, over the map.
  const UiRect place = Anchored({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kShopHeight + 90.0f}, {width, 236.0f});
  auto at = [](float x, float y, float w, float h) {
    return Anchored({0.0f, 1.0f}, {0.0f, 1.0f}, {x, -y}, {w, h});
  };
  using G = GameController;

  GameObject& menu = Ui("upgradeMenu", UiKind::kPanel, {}, place);
  menu.ui->color = kPanelColor;
  GameObject& icon = Ui("towerIcon", UiKind::kImage, menu.id(), at(10.0f, 10.0f, 56.0f, 56.0f));
  icon.ui->image = "white";
  game_->towerIcon = icon;
  game_->towerNameTextUp = Text("towerNameTextUp", menu.id(), at(76.0f, 8.0f, 290.0f, 30.0f), "", 24.0f);
  game_->descriptionText = Text("descriptionText", menu.id(), at(76.0f, 40.0f, 290.0f, 40.0f), "", 15.0f);
  struct Row {
    const char* caption;
    const char* now;
    ObjectRef G::*nowField;
    const char* next;
    ObjectRef G::*nextField;
  };
  const Row rows[] = {
      {"Cost", "costTextUp", &G::costTextUp, "costTextUpPlus", &G::costTextUpPlus},
      {"Damage", "damageTextUp", &G::damageTextUp, "damageTextPlus", &G::damageTextPlus},
      {"Range", "rangeTextUp", &G::rangeTextUp, "rangeTextPlus", &G::rangeTextPlus},
      {"Fire rate", "fireRateTextUp", &G::fireRateTextUp, "fireRatePlus", &G::fireRateTextPlus}};
  float y = 92.0f;
  for (const Row& row : rows) {
    Text(std::string(row.now) + "Caption", menu.id(), at(10.0f, y, 96.0f, 30.0f), row.caption, 18.0f);
    game_->*row.nowField = Text(row.now, menu.id(), at(108.0f, y, 80.0f, 30.0f), "", 20.0f);
    GameObject& next = Text(row.next, menu.id(), at(190.0f, y, 80.0f, 30.0f), "", 20.0f);
    next.ui->textColor = kProgressColor;
    game_->*row.nextField = next;
    y += 34.0f;
  }
  GameObject& boost = Ui("buffCanvas", UiKind::kPanel, menu.id(), at(282.0f, 92.0f, 100.0f, 64.0f));
  boost.ui->color = Color{0.45f, 0.3f, 0.08f, 1.0f};
  Text("buffCaption", boost.id(), at(0.0f, 2.0f, 100.0f, 26.0f), "Boost", 16.0f);
  game_->buffValue = Text("buffValue", boost.id(), at(0.0f, 28.0f, 100.0f, 32.0f), "", 22.0f);
  boost.SetActive(false);
  game_->buffCanvas = boost;

  const UiRect upgrade = Anchored({1.0f, 1.0f}, {1.0f, 1.0f}, {-10.0f, -10.0f}, {140.0f, 80.0f});
  game_->upgradeButton =
      Button("Upgrade", menu.id(), upgrade, "Upgrade", [](GameController& g) { g.LevelUp(); });
  game_->upgradeButton->ui->fontSize = 24.0f;
  game_->sellText =
      Button("Sell", menu.id(), Anchored({1.0f, 0.0f}, {1.0f, 0.0f}, {-10.0f, 12.0f}, {140.0f, 64.0f}),
             "Sell $0", [](GameController& g) { g.SellTower(); });
  // Made after the Upgrade button, so it covers the button while the selected tower upgrades.
  GameObject& upgrading = Ui("upgradingMenu", UiKind::kPanel, menu.id(), upgrade);
  upgrading.ui->color = Color{0.25f, 0.27f, 0.3f, 1.0f};
  Text("upgradingCaption", upgrading.id(), at(8.0f, 6.0f, 124.0f, 28.0f), "Upgrading", 18.0f);
  upgrading.SetActive(false);
  game_->upgradingMenu = upgrading;
  menu.SetActive(false);
  game_->upgradeMenu = menu;
}

void Builder::Construction() {
  // A ring on every free cell, white while a tower may go there and red while it may not; the
  // whole cell takes the tap.
  GameObject& marker = scene_.CreateTemplate("marker");
  marker.sprite = LookSprite({Shape::kCircle, Color::White(), 0.6f}, "Marker");
  marker.sprite->image = "ring";
  ColliderDesc cell;
  cell.shape = ColliderShape::kBox;
  cell.size = {1.0f, 1.0f};
  cell.layer = scene_.physics().Layer("Marker");
  marker.SetCollider(cell);
  // The same solid layers as a ground enemy's, so the check sees the routes the enemies take.
  marker.Add<PathFinder>().SolidLayer = scene_.Mask({"Tower", "Obstacle"});
  ZoneMarkerController& m = marker.Add<ZoneMarkerController>();
  m.checkTime = level_.constrZoneMarker.checkTime;
  m.enemyLayer = scene_.Mask({"Enemy"});
  game_->constrZoneMarker = marker;

  // The band: the shop row at the bottom and the characteristics line over it.
  constexpr float kSlotHeight = 74.0f;
  constexpr float kLineHeight = kShopHeight - kSlotHeight - 8.0f;
  const float width = scene_.camera().screen.x;
  using G = GameController;
  GameObject& chosen =
      Ui("characteristicsMenu", UiKind::kPanel, {},
         Anchored({0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, kSlotHeight + 6.0f}, {width, kLineHeight}));
  chosen.ui->color = kPanelColor;
  auto at = [](float x, float y, float w, float h) {
    return Anchored({0.0f, 0.0f}, {0.0f, 0.0f}, {x, y}, {w, h});
  };
  game_->towerNameText = Text("towerNameText", chosen.id(), at(6.0f, 0.0f, 128.0f, kLineHeight), "", 18.0f);
  struct Figure {
    const char* caption;
    const char* name;
    ObjectRef G::*field;
  };
  const Figure figures[] = {{"Cost", "costText", &G::costText},
                            {"Damage", "damageText", &G::damageText},
                            {"Range", "rangeText", &G::rangeText},
                            {"Fire rate", "fireRateText", &G::fireRateText}};
  const float column = (width - 140.0f) / 4.0f;
  float x = 140.0f;
  for (const Figure& f : figures) {
    Text(std::string(f.name) + "Caption", chosen.id(), at(x, kLineHeight - 18.0f, column, 16.0f), f.caption,
         12.0f);
    game_->*f.field = Text(f.name, chosen.id(), at(x, 2.0f, column, 24.0f), "", 18.0f);
    x += column;
  }
  chosen.SetActive(false);
  game_->characteristicsMenu = chosen;

  // Per slot, bottom to top: the tower's picture, the overlay shown while it is unaffordable, and
  // the button over both, invisible until chosen, when its frame lights up; all on a bar that
  // hides the map behind the row.
  const size_t count = game_->typesOfTowers.size();
  if (count == 0) return;
  Ui("shopBar", UiKind::kPanel, {}, at(0.0f, 0.0f, width, kSlotHeight + 6.0f)).ui->color = kPanelColor;
  const float slot = width / static_cast<float>(count);
  for (size_t i = 0; i < count; ++i) {
    TowerController* tower = game_->typesOfTowers[i].Get();
    if (!tower) continue;
    const float left = slot * static_cast<float>(i);
    const UiRect place = at(left, 4.0f, slot, kSlotHeight);
    const float side = 30.0f;
    GameObject& picture =
        Ui("shopIcon", UiKind::kImage, {}, at(left + (slot - side) * 0.5f, 24.0f, side, side));
    picture.ui->image = tower->icon.image;
    picture.ui->color = tower->icon.color;
    GameObject& overlay = Ui("notActive", UiKind::kImage, {}, place);
    overlay.ui->color = Color{0.0f, 0.0f, 0.0f, 0.6f};
    GameObject& button = Ui("Shop:" + tower->towerName, UiKind::kButton, {}, place);
    button.SetTag("TowerButton");
    button.ui->image = "frame";
    button.ui->color = level_.towerButton.transparent;
    Text("shopName", button.id(), Anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -2.0f}, {slot - 4.0f, 16.0f}),
         tower->towerName, 12.0f);
    Text("shopCost", button.id(), Anchored({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 2.0f}, {slot - 4.0f, 20.0f}),
         "$" + IntText(tower->costs.empty() ? 0 : tower->costs[0]), 15.0f);
    TowerButton& b = button.Add<TowerButton>();
    b.tower = *tower;
    b.notActive = overlay;
    b.opaque = level_.towerButton.opaque;
    b.transparent = level_.towerButton.transparent;
  }
}

GameScene Builder::Build(const ServicesConfig& services) {
  scene_.SetSortingLayers(
      {"Ground", "Scenery", "Marker", "Tower", "Enemy", "Bullet", "Effect", "Text", "Hud"});
  GameObject& camera = scene_.Create("Main Camera");
  camera.SetPosition({0.0f, level_.cameraDrag.startPositionY, kCameraDepth});
  scene_.camera().object = camera.id();
  out_.camera = camera.id();
  CameraDrag& drag = camera.Add<CameraDrag>();
  drag.startPositionY = level_.cameraDrag.startPositionY;
  drag.delayDrag = level_.cameraDrag.delayDrag;
  drag.maxOrthSize = level_.cameraDrag.maxOrthSize;
  drag.groundOrigin = level_.cameraDrag.groundOrigin;
  drag.groundNormal = level_.cameraDrag.groundNormal;

  Map();
  Templates();
  gps_ = ServicesConstants(services);
  Controller(services);
  TowerTemplates(services);
  Audio();
  WaveStrip();
  Hud();
  TowerMenus();
  Construction();
  Menus();
  return out_;
}

void Builder::ServicesPanels() {
  ServicesScreens& screens = game_->object().Add<ServicesScreens>();
  constexpr float kRowHeight = 50.0f;
  // A full-screen panel with its title, `rows` texts from the top and a Close control.
  auto panel = [&](const char* name, const char* title, size_t rows, const char* closeName,
                   void (ServicesScreens::*close)(), std::vector<ObjectRef>& out,
                   ObjectRef* titleOut) -> GameObject& {
    GameObject& p = Panel(name, kPanelColor);
    ObjectRef heading(Text("title", p.id(),
                           Anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -60.0f}, {500.0f, 70.0f}), title,
                           44.0f));
    if (titleOut) *titleOut = heading;
    for (size_t i = 0; i < rows; ++i)
      out.emplace_back(Text("row", p.id(),
                            Anchored({0.5f, 1.0f}, {0.5f, 1.0f},
                                     {0.0f, -150.0f - static_cast<float>(i) * kRowHeight}, {500.0f, 44.0f}),
                            "", 22.0f));
    GameObject& button = Ui(closeName, UiKind::kButton, p.id(),
                            Anchored({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 60.0f}, {300.0f, 72.0f}));
    button.ui->text = "Close";
    button.ui->color = kButtonColor;
    button.ui->onClick = [owner = Ref<ServicesScreens>(screens), close] {
      if (ServicesScreens* s = owner.Get()) (s->*close)();
    };
    p.SetActive(false);
    return p;
  };
  screens.leaderboard =
      panel("leaderboard", "High scores", ServicesScreens::kLeaderboardRows, "CloseLeaderboard",
            &ServicesScreens::CloseLeaderboard, screens.scoreRows, &screens.leaderboardTitle);
  screens.achievements = panel("achievements", "Achievements", gps_.achievements.size(), "CloseAchievements",
                               &ServicesScreens::CloseAchievements, screens.achievementRows, nullptr);
}

}  // namespace

GPS ServicesConstants(const ServicesConfig& services) {
  using S = ServicesConfig;
  // The names the achievements screen gives; the identifiers and totals come from the set-up.
  const std::pair<std::string S::*, const char*> titled[] = {
      {&S::ACH_1000, "1000 points"},
      {&S::ACH_2500, "2500 points"},
      {&S::ACH_5000, "5000 points"},
      {&S::ACH_10000, "10000 points"},
      {&S::ACH_TOP_FOR_ALL, "Top for all"},
      {&S::ACH_EASY_WALK, "Easy walk"},
      {&S::ACH_THE_CHAMPIONS_LEAP, "The champion's leap"},
      {&S::ACH_HARD_WORK, "Hard work"},
      {&S::ACH_FLAWLESS_VICTORY, "Flawless victory"},
      {&S::ACH_TOP_LEVEL, "Top level"}};
  GPS gps;
  gps.leaderboard_high_scores = services.LEAD_HIGH_SCORES;
  for (const auto& [id, title] : titled)
    gps.achievements.push_back({services.*id, title, services.StepTotal(services.*id).value_or(0)});
  return gps;
}

GameScene BuildGame(Scene& scene, const LevelData& level, const ServicesConfig& services) {
  return Builder(scene, level).Build(services);
}

}  // namespace holdline
