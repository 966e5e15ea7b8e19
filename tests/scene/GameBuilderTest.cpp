// The scene built from the default level: what the game finds in it, and a game played through
// its controls with real taps.
#include "scene/GameBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DefaultLevelScene.h"
#include "enemies/EnemyController.h"
#include "game/GameController.h"
#include "level/EmbeddedData.h"
#include "level/LevelLoader.h"
#include "level/ServicesConfig.h"
#include "platform/Scene.h"

namespace holdline {
namespace {

class GameBuilderTest : public test::DefaultLevelScene {
 protected:
  GameBuilderTest() : DefaultLevelScene(3) {}
  std::string TextOf(const ObjectRef& text) { return text->ui->text; }

  // Every UI object with this name, shown or not.
  std::vector<ObjectId> Named(const std::string& name) {
    std::vector<ObjectId> found;
    for (ObjectId id : scene.Objects())
      if (const GameObject* o = scene.Get(id); o->ui && o->name() == name) found.push_back(id);
    return found;
  }
  // Taps the screen centre of the shown control with this name, down in one frame and up in the
  // next. False, and nothing tapped, when none is shown or another element lies on top of it.
  bool Press(const std::string& name) {
    for (ObjectId id : Named(name)) {
      if (!scene.Get(id)->ActiveInHierarchy()) continue;
      const Vec2 centre = scene.RectOf(id).Centre();
      if (scene.HitTest(centre) != id) return false;
      scene.RunFrame(FrameInput::Down(centre));
      scene.RunFrame(FrameInput::Up(centre));
      return true;
    }
    return false;
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) scene.RunFrame();
  }
  bool AfterTheFade() {
    for (int i = 0; i < 600 && GameController::IsShown(Game().menuTransitionImg); ++i) scene.RunFrame();
    return !GameController::IsShown(Game().menuTransitionImg);
  }
  bool IsOn(ObjectId toggle) { return scene.Get(toggle)->ui->isOn; }
};

TEST_F(GameBuilderTest, TheSceneHoldsWhatTheGameLooksUp) {
  for (const char* tag : {"GameController", "AudioController", "Ground", "Spawn", "Target"})
    EXPECT_EQ(scene.FindAllWithTag(tag).size(), 1u) << tag;
  int blocking = 0;
  for (ObjectId id : scene.Objects()) blocking += scene.Get(id)->tag() == "BlockingText" ? 1 : 0;
  EXPECT_EQ(blocking, 1);
  EXPECT_TRUE(Approximately(scene.Get(built.spawn)->Position().xy(), level.map.spawnPoint));
  EXPECT_TRUE(Approximately(scene.Get(built.target)->Position().xy(), level.map.target));
  EXPECT_EQ(scene.camera().object, built.camera);
  EXPECT_FLOAT_EQ(scene.camera().orthographicSize, level.gameController.fixWidth * 960.0f / 540.0f * 0.5f);

  // The ground's collider covers the whole map, corner cells included.
  const LayerMask groundLayer = scene.Mask({"Ground"});
  EXPECT_EQ(scene.OverlapPoint({-4, -4}, groundLayer), std::vector<ObjectId>{built.ground});
  EXPECT_EQ(scene.OverlapPoint({4, 14}, groundLayer), std::vector<ObjectId>{built.ground});

  // One template per enemy kind, tagged by whether it flies, its collider on "Enemy".
  ASSERT_EQ(built.enemyTemplates.size(), level.enemyKinds.size());
  for (size_t i = 0; i < level.enemyKinds.size(); ++i) {
    const GameObject& t = *scene.Get(built.enemyTemplates[i].second);
    EXPECT_EQ(t.name(), level.enemyKinds[i].name);
    EXPECT_EQ(t.tag(), level.enemyKinds[i].air ? "AirEnemy" : "Enemy");
    ASSERT_TRUE(t.colliderDesc());
    EXPECT_EQ(t.colliderDesc()->layer, scene.physics().Layer("Enemy"));
    const EnemyController& enemy = *t.Get<EnemyController>();
    EXPECT_EQ(enemy.passengers.Get() != nullptr, !level.enemyKinds[i].passengers.empty());
    if (enemy.passengers) {
      EXPECT_EQ(enemy.passengers->name(), level.enemyKinds[i].passengers);
    }
  }
  ASSERT_EQ(Game().waves.size(), level.waves.size());
  EXPECT_EQ(Game().EnemyIcons().size(), level.waves.size());

  // What is shown at load.
  GameController& g = Game();
  for (const ObjectRef* shown : {&g.mainMenu, &g.startButton}) EXPECT_TRUE(GameController::IsShown(*shown));
  for (const ObjectRef* hidden :
       {&g.pauseMenu, &g.gameOverMenu, &g.winMenu, &g.menuTransitionImg, &g.placeholderNext})
    EXPECT_FALSE(GameController::IsShown(*hidden));
  EXPECT_EQ(TextOf(g.moneyText), "70");
  EXPECT_EQ(TextOf(g.livesText), "20");
  EXPECT_EQ(TextOf(g.waveNumberText), "0/20");
  EXPECT_EQ(TextOf(g.clockText), "30");
  EXPECT_EQ(TextOf(g.difficultyText), "normal");

  // Every control, named as the automation interface names it; shared names on several panels.
  const struct {
    const char* name;
    size_t count;
  } controls[] = {{"NewGame", 1},  {"Start", 1},  {"Pause", 1}, {"Resume", 1},    {"Restart", 3},
                  {"MainMenu", 3}, {"Quit", 1},   {"Next", 1},  {"HighScore", 1}, {"Achievements", 1},
                  {"easy", 2},     {"normal", 2}, {"hard", 2}};
  for (const auto& c : controls) EXPECT_EQ(Named(c.name).size(), c.count) << c.name;
}

TEST_F(GameBuilderTest, AGameRunsThroughItsControls) {
  GameController& g = Game();
  EXPECT_FALSE(Press("Start"));  // the main menu covers it
  ASSERT_TRUE(Press("NewGame"));
  EXPECT_FALSE(Press("NewGame"));  // the fade takes every tap
  ASSERT_TRUE(AfterTheFade());
  EXPECT_FALSE(GameController::IsShown(g.mainMenu));
  EXPECT_FALSE(Press("Next"));  // covered by the start control until the game starts

  ASSERT_TRUE(Press("Start"));
  EXPECT_EQ(TextOf(g.waveNumberText), "1/20");
  EXPECT_FALSE(Press("Next"));  // the placeholder covers it for a moment after a wave start
  Seconds(1.1f);
  ASSERT_TRUE(Press("Next"));
  EXPECT_EQ(TextOf(g.waveNumberText), "2/20");
  EXPECT_EQ(TextOf(g.moneyText), "75");
  EXPECT_EQ(TextOf(g.scoreText), "1");

  ASSERT_TRUE(Press("Pause"));
  EXPECT_EQ(scene.time().TimeScale(), 0.0f);
  EXPECT_FALSE(Press("Next"));  // the pause menu covers the game
  ASSERT_TRUE(Press("Resume"));
  EXPECT_EQ(scene.time().TimeScale(), 1.0f);

  // A restart from the pause menu, where time stands still, still fades.
  ASSERT_TRUE(Press("Pause"));
  ASSERT_TRUE(Press("Restart"));
  ASSERT_TRUE(AfterTheFade());
  EXPECT_FALSE(GameController::IsShown(g.pauseMenu));
  EXPECT_TRUE(GameController::IsShown(g.startButton));
  EXPECT_EQ(TextOf(g.waveNumberText), "0/20");
  EXPECT_EQ(TextOf(g.moneyText), "70");

  // Lose the game; the game-over panel's own Restart is the one shown.
  ASSERT_TRUE(Press("Start"));
  g.currentLives = 1;
  g.SubtractLife();
  scene.RunFrame();
  EXPECT_TRUE(GameController::IsShown(g.gameOverMenu));
  EXPECT_FALSE(Press("Pause"));
  ASSERT_TRUE(Press("MainMenu"));
  ASSERT_TRUE(AfterTheFade());
  EXPECT_TRUE(GameController::IsShown(g.mainMenu));
  EXPECT_FALSE(GameController::IsShown(g.gameOverMenu));
  EXPECT_EQ(TextOf(g.livesText), "20");

  ASSERT_TRUE(Press("Quit"));
  EXPECT_TRUE(scene.platform().quitRequested);
}

TEST_F(GameBuilderTest, TheDifficultyTogglesOfBothMenusShowOneChoice) {
  GameController& g = Game();
  const std::vector<ObjectId> hard = Named("hard");
  const std::vector<ObjectId> easy = Named("easy");
  const std::vector<ObjectId> normal = Named("normal");
  scene.log().Take();
  ASSERT_TRUE(Press("hard"));
  EXPECT_EQ(g.DifficultyLevel(), 2);
  EXPECT_FLOAT_EQ(g.armor, level.gameController.hard);
  // "normal" went off first and changed nothing: the label is the new choice's.
  EXPECT_EQ(TextOf(g.difficultyText), "hard");
  EXPECT_EQ(scene.log().Take(), std::vector<std::string>{"0.45"});
  for (ObjectId t : hard) EXPECT_TRUE(IsOn(t));
  for (ObjectId t : normal) EXPECT_FALSE(IsOn(t));
  // A tap on the toggle that is on changes nothing.
  ASSERT_TRUE(Press("hard"));
  EXPECT_TRUE(scene.log().Take().empty());
  EXPECT_TRUE(IsOn(hard[0]));

  // During a game, from the pause menu.
  ASSERT_TRUE(Press("NewGame"));
  ASSERT_TRUE(AfterTheFade());
  ASSERT_TRUE(Press("Start"));
  ASSERT_TRUE(Press("Pause"));
  ASSERT_TRUE(Press("easy"));
  EXPECT_EQ(g.DifficultyLevel(), 0);
  EXPECT_FLOAT_EQ(g.armor, level.gameController.easy);
  EXPECT_EQ(TextOf(g.difficultyText), "easy");
  for (ObjectId t : easy) EXPECT_TRUE(IsOn(t));
  for (ObjectId t : hard) EXPECT_FALSE(IsOn(t));
  // A restart keeps the choice.
  ASSERT_TRUE(Press("Restart"));
  ASSERT_TRUE(AfterTheFade());
  EXPECT_EQ(g.DifficultyLevel(), 0);
  EXPECT_EQ(TextOf(g.difficultyText), "easy");
}

}  // namespace
}  // namespace holdline
