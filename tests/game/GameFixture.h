// A small game scene made by hand: a GameController with its texts, panels, strip, spawn point and
// target, and `waveCount` waves of flying enemies whose hp is 100 + the wave index.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/EnemyController.h"
#include "game/FloatingText.h"
#include "game/GameController.h"
#include "game/Wave.h"
#include "platform/Ref.h"
#include "platform/Scene.h"

namespace holdline::test {

// Times are in seconds. With the defaults a wave's enemies appear 0, 1 and 2 s after its start, so
// a wave is complete well before the next one begins at 10 s.
struct GameOptions {
  int waveCount = 20;
  int enemiesPerWave = 3;
  float waveWait = 10.0f;
  float spawnWait = 1.0f;
  int randomSpawn = 0;
  float enemySpeed = 1.0f;
  float transitionTime = 0.5f;
};

class GameTest : public ::testing::Test {
 protected:
  // Only the echo is turned off; messages are still collected, and tests read them with
  // `log().Take()`.
  GameTest() { scene.log().SetEcho(false); }

  // Builds the scene and runs its first frame (creation steps and first activations).
  void Build(const GameOptions& options = {}) {
    // Height 5 is midway between the spawn point at 10 and the target at 0. Tests of on-screen
    // positions count on it.
    GameObject& camera = scene.Create("camera");
    camera.SetPosition({0, 5, -10});
    scene.camera().object = camera.id();

    GameObject& spawn = scene.Create("spawn");
    spawn.SetPosition({0, 10});
    GameObject& target = scene.Create("target");
    target.SetPosition({0, 0});

    // Flyers: they go straight down to the target's height, with no route to search.
    enemy = scene.CreateTemplate("flyer").id();
    // `Enemies()` finds the copies by this tag.
    scene.Get(enemy)->SetTag("AirEnemy");
    EnemyController& flyer = scene.Get(enemy)->Add<EnemyController>();
    flyer.speed = options.enemySpeed;
    flyer.air = true;
    GameObject& icon = scene.CreateTemplate("icon");
    icon.sprite = Sprite{};
    GameObject& reward = scene.CreateTemplate("rewardText");
    reward.Add<FloatingText>();
    scene.CreateTemplate("text", reward.id()).text = WorldText{};

    GameObject& o = scene.Create("GameController");
    o.SetTag("GameController");
    GameController& g = o.Add<GameController>();
    g.spawnWait = options.spawnWait;
    g.waveWait = options.waveWait;
    g.randomSpawn = options.randomSpawn;
    g.deviation = 0.0f;  // enemies keep to the spawn column
    g.transitionTime = options.transitionTime;
    g.nextBtnReward = 5;
    g.startMoney = 50;
    g.startLives = 20;
    // The three armour values differ, so `armor` alone shows which difficulty is in force; a game
    // starts on normal, 0.2.
    g.easy = 0.0f;
    g.normal = 0.2f;
    g.hard = 0.5f;
    g.difficultyReward = 100;
    g.spawnPoint = spawn;
    g.target = target;
    g.rewardText = reward;
    g.enemyTiles = scene.Create("enemyTiles");
    // Neither coordinate is zero, so a reset that puts the strip back here can be told from one
    // that merely zeroes it.
    g.enemyTiles->SetLocalPosition({30, 7, 0});
    g.attackDirection = scene.Create("attackDirection");
    GameObject& miss = scene.Create("missSound");
    miss.SetSound();
    g.missSound = miss;
    // Each field gets an object of its own, though all share one name. A text field added to the
    // controller must be listed here too, or it stays unset.
    for (ObjectRef GameController::*text :
         {&GameController::moneyText, &GameController::livesText, &GameController::scoreText,
          &GameController::waveNumberText, &GameController::clockText, &GameController::difficultyText,
          &GameController::gameOverScoreText, &GameController::winScoreText,
          &GameController::livesBonusScoreText, &GameController::difficultyBunusScoreText})
      g.*text = Ui("text", UiKind::kText);
    g.mainMenu = Ui("mainMenu", UiKind::kPanel);
    g.pauseMenu = Ui("pauseMenu", UiKind::kPanel, false);
    g.gameOverMenu = Ui("gameOverMenu", UiKind::kPanel, false);
    g.winMenu = Ui("winMenu", UiKind::kPanel, false);
    g.startButton = Ui("Start", UiKind::kButton);
    g.placeholderNext = Ui("placeholderNext", UiKind::kImage, false);
    g.menuTransitionImg = Ui("menuTransitionImg", UiKind::kImage, false);

    for (int i = 0; i < options.waveCount; ++i) {
      Wave& w = scene.Create("wave").Add<Wave>();
      // The hp tells which wave an enemy came from: 103 means the wave at index 3.
      w.hp = 100 + i;
      w.reward = i;
      w.waveTile = icon;
      // Every entry refers to the same template. A count of 0 gives a wave without enemies.
      w.enemies.assign(static_cast<size_t>(options.enemiesPerWave), ObjectRef(scene, enemy));
      g.waves.emplace_back(w);
    }
    game = g;
    // The frame comes last because the creation steps read the fields and waves set above. It also
    // counts as time: 29 more frames bring the clock to 30 / 60 = 0.5 s.
    scene.RunFrame();
  }

  // Valid only after `Build`, which sets `game`.
  GameController& Game() { return *game.Get(); }
  std::string TextOf(const ObjectRef& text) { return text->ui->text; }
  bool Shown(const ObjectRef& object) { return GameController::IsShown(object); }
  // Every one of the `n` frames gets the same input, so a key set in it is down in each.
  void Frames(int n, const FrameInput& input = {}) {
    for (int i = 0; i < n; ++i) scene.RunFrame(input);
  }
  // At 60 frames a second, 12.5 s is 750 frames. Adding 0.5 rounds to the nearest frame, where the
  // bare cast would drop one for a product just under a whole number.
  void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Frames until `done` holds (at most `limit`); false if it never did.
  template <class F>
  bool RunUntil(F done, int limit = 10000) {
    // The test comes before the frame, so a condition that already holds costs no frame.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      scene.RunFrame();
    }
    return done();
  }
  // Every enemy copy in the scene.
  std::vector<EnemyController*> Enemies() {
    std::vector<EnemyController*> found;
    // The flyer template has the tag as well but is not found: right after `Build` the list is
    // empty.
    for (const char* tag : {"Enemy", "AirEnemy"})
      for (ObjectId id : scene.FindAllWithTag(tag)) found.push_back(scene.Get(id)->Get<EnemyController>());
    return found;
  }

  // Declared before `game`, so it is destroyed after the reference into it.
  Scene scene{7};
  Ref<GameController> game;
  ObjectId enemy;

 private:
  ObjectRef Ui(const char* name, UiKind kind, bool shown = true) {
    GameObject& o = scene.Create(name);
    o.ui = UiElement{};
    o.ui->kind = kind;
    o.SetActive(shown);
    return o;
  }
};

}  // namespace holdline::test
