// A scene built from the default level, after its first frame.
#pragma once

#include <gtest/gtest.h>

#include "game/GameController.h"
#include "level/EmbeddedData.h"
#include "level/LevelLoader.h"
#include "level/ServicesConfig.h"
#include "platform/Scene.h"
#include "scene/GameBuilder.h"

namespace holdline::test {

// Parses the embedded level and services data, builds the game into a seeded scene and keeps both
// the level and the built ids, so that derived tests can compare what the scene holds with the
// data it came from.
class DefaultLevelScene : public ::testing::Test {
 protected:
  explicit DefaultLevelScene(uint64_t seed) : scene(seed) {
    scene.log().SetEcho(false);
    LoadResult loaded = LoadLevel("default.json", DefaultLevelJson());
    ServicesResult services = LoadServices("services.json", DefaultServicesJson());
    EXPECT_TRUE(loaded) << loaded.error;
    EXPECT_TRUE(services) << services.error;
    level = *loaded.value;
    built = BuildGame(scene, level, *services.value);
    scene.RunFrame();
  }

  // Looked up afresh on each call through the id the build returned.
  GameController& Game() { return *scene.Get(built.gameController)->Get<GameController>(); }

  Scene scene;
  LevelData level;
  GameScene built;
};

}  // namespace holdline::test
