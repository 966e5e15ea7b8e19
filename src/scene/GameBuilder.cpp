// Builds the game scene from a level, in the order below; the parts come from the builders of
// this folder.
//
// The order is part of the game: object ids, creation serials and the replays depend on it. UI
// roots are drawn in creation order, so it is also the stacking order: HUD and game controls,
// the tower menus and the shop, then the menus, the services screens over the main menu, whose
// buttons open them, and the fade over everything.
//
// Nothing is instantiated while building: that would run the creation steps and first activations
// before the controller's fields are set.
#include "scene/GameBuilder.h"

#include <string>
#include <utility>

#include "audio/AudioController.h"
#include "camera/CameraDrag.h"
#include "game/GameController.h"
#include "game/Wave.h"
#include "level/LevelData.h"
#include "level/ServicesConfig.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "scene/BuildHelpers.h"
#include "scene/GuideBuilder.h"
#include "scene/HudBuilder.h"
#include "scene/MapBuilder.h"
#include "scene/MenuBuilder.h"
#include "scene/ServicesPanels.h"
#include "scene/TowerMenus.h"
#include "scene/TowerTemplates.h"

namespace holdline {

namespace {

ObjectId MainCamera(Scene& scene, const CameraDragData& data) {
  GameObject& camera = scene.Create("Main Camera");
  camera.SetPosition({0.0f, data.startPositionY, kCameraDepth});
  scene.camera().object = camera.id();
  CameraDrag& drag = camera.Add<CameraDrag>();
  drag.startPositionY = data.startPositionY;
  drag.delayDrag = data.delayDrag;
  drag.maxOrthSize = data.maxOrthSize;
  drag.groundOrigin = data.groundOrigin;
  drag.groundNormal = data.groundNormal;
  return camera.id();
}

void Waves(Scene& scene, const LevelData& level, const EnemyTemplates& enemies, GameController& g) {
  GameObject& waves = scene.Create("Waves");
  for (size_t i = 0; i < level.waves.size(); ++i) {
    const WaveData& data = level.waves[i];
    GameObject& w = scene.Create("Wave " + IntText(static_cast<long long>(i + 1)), waves.id());
    Wave& wave = w.Add<Wave>();
    wave.reward = data.reward;
    wave.hp = data.hp;
    wave.spawnWait = data.spawnWait;
    wave.randomSpawn = data.randomSpawn;
    wave.waveTile = ObjectRef(scene, enemies.emptyIcon);
    for (size_t e = 0; e < data.enemies.size(); ++e)
      for (size_t k = 0; k < level.enemyKinds.size(); ++k)
        if (level.enemyKinds[k].name == data.enemies[e]) {
          wave.enemies.emplace_back(scene, enemies.enemies[k]);
          if (e == 0) wave.waveTile = ObjectRef(scene, enemies.icons[k]);
        }
    g.waves.emplace_back(wave);
  }
}

// The game controller with its tuning, identifiers, sounds and waves.
GameController& Controller(Scene& scene, const LevelData& level, const ServicesConfig& services,
                           const MapObjects& map, const EnemyTemplates& enemies) {
  GameObject& o = scene.Create("GameController");
  o.SetTag("GameController");
  GameController& g = o.Add<GameController>();
  const GameControllerData& d = level.gameController;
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
  g.stopConstr = scene.Mask({"Tower", "NoBuild"});
  g.spawnPoint = ObjectRef(scene, map.spawn);
  g.target = ObjectRef(scene, map.target);
  g.rewardText = ObjectRef(scene, enemies.rewardText);
  g.attackDirection = ObjectRef(scene, map.attackDirection);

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
    GameObject& s = scene.Create(name, o.id());
    s.SetSound();
    s.sound()->clip = AudioClip{clip, length};
    return ObjectRef(s);
  };
  g.missSound = sound("missSound", "miss", 0.4f);
  g.newTowerSound = sound("newTowerSound", "newTower", 0.4f);
  g.sellTowerSound = sound("sellTowerSound", "sellTower", 0.4f);

  Waves(scene, level, enemies, g);
  return g;
}

// The audio controller with the music playing; both groups share the scene's mixer, each with
// its own exposed volume.
AudioController& Audio(Scene& scene, const AudioControllerData& data) {
  scene.mixer().Expose("soundsVolume", 0.0f);
  scene.mixer().Expose("musicVolume", 0.0f);
  GameObject& audio = scene.Create("AudioController");
  audio.SetTag("AudioController");
  AudioController& a = audio.Add<AudioController>();
  a.soundsMixer = &scene.mixer();
  a.musicMixer = &scene.mixer();
  a.maxShotSounds = data.maxShotSounds;

  GameObject& music = scene.Create("music", audio.id());
  music.SetSound();
  music.sound()->clip = AudioClip{"music", 16.0f};
  music.sound()->group = MixerGroup::kMusic;
  music.sound()->loop = true;
  music.sound()->Play();
  return a;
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
  GameScene out;
  scene.SetSortingLayers(
      {"Ground", "Scenery", "Marker", "Tower", "Enemy", "Bullet", "Effect", "Text", "Hud"});
  // The map shows between the shop's bar and the wave strip, the strip in its own band under the
  // HUD: nothing of the field is drawn over either.
  const Vec2 screen = scene.camera().screen;
  const ScreenRect field{0.0f, kShopBarHeight, screen.x,
                         screen.y - kHudHeight - kStripHeight - kShopBarHeight};
  for (const char* layer : {"Ground", "Scenery", "Marker", "Tower", "Enemy", "Bullet", "Effect", "Text"})
    scene.SetLayerClip(layer, field);
  scene.SetLayerClip("Hud", {0.0f, screen.y - kHudHeight - kStripHeight, screen.x, kStripHeight});
  out.camera = MainCamera(scene, level.cameraDrag);

  const MapObjects map = BuildMap(scene, level.map);
  out.ground = map.ground;
  out.spawn = map.spawn;
  out.target = map.target;
  const EnemyTemplates enemies = BuildEnemyTemplates(scene, level);
  for (size_t k = 0; k < level.enemyKinds.size(); ++k)
    out.enemyTemplates.emplace_back(level.enemyKinds[k].name, enemies.enemies[k]);

  const GPS gps = ServicesConstants(services);
  GameController& game = Controller(scene, level, services, map, enemies);
  out.gameController = game.object().id();
  game.typesOfTowers = BuildTowerTemplates(scene, level, services);
  AudioController& audio = Audio(scene, level.audioController);

  const UiMaker ui(scene, game);
  BuildWaveStrip(scene, out.camera, game, level.gameController);
  BuildHud(ui, level.gameController.waveWait);
  BuildUpgradeMenu(ui);
  game.constrZoneMarker = BuildMarkerTemplate(scene, level.constrZoneMarker);
  BuildShop(ui, level.towerButton);
  BuildMenus(ui, audio);
  BuildServicesPanels(ui, gps.achievements.size());
  DescribeAchievements(ui, services, level);
  BuildMenuFade(ui);
  BuildGuides(ui, level);

  out.mainMenu = game.mainMenu.id();
  out.pauseMenu = game.pauseMenu.id();
  out.gameOverMenu = game.gameOverMenu.id();
  out.winMenu = game.winMenu.id();
  return out;
}

}  // namespace holdline
