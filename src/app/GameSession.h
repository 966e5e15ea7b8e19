// One headless game: the level, the profile, the scene and the game built into it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/Profile.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "scene/GameBuilder.h"
#include "scene/LevelData.h"
#include "scene/LevelLoader.h"
#include "scene/ServicesConfig.h"
#include "services/LocalGameServices.h"

namespace holdline {

struct SessionOptions {
  std::optional<std::string> levelFile;   // none: the built-in default level
  uint64_t seed = 1;                      // the scene's random generator
  std::optional<std::string> profileDir;  // none: a fresh temporary profile
  PlatformKind platform = PlatformKind::kDesktop;
  bool logEcho = true;  // the log's lines echoed to standard error (kept in the log either way)
};

class GameSession {
 public:
  // The level file, or the built-in default level when there is none.
  static LoadResult LoadLevelFor(const std::optional<std::string>& levelFile);

  // Loads the level and the game-service set-up, opens the profile and builds the game, whose
  // start-up has run when this returns. Nothing, with `error` set to the loader's message
  // ("<file>: <json path>: <problem>"), when the level or the set-up is refused.
  static std::unique_ptr<GameSession> Start(const SessionOptions& options, std::string& error);

  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  Scene& scene() { return *scene_; }
  Profile& profile() { return *profile_; }
  // The game-services back end on the profile's database, linked to the scene.
  LocalGameServices& gameServices() { return *gameServices_; }
  const LevelData& level() const { return level_; }
  // What the builder made.
  const GameScene& game() const { return game_; }

 private:
  GameSession(LevelData level, ServicesConfig services)
      : level_(std::move(level)), services_(std::move(services)) {}

  LevelData level_;
  ServicesConfig services_;
  std::unique_ptr<Profile> profile_;
  // After the profile, whose database it writes, and before the scene, which it must outlive.
  std::unique_ptr<LocalGameServices> gameServices_;
  std::unique_ptr<Scene> scene_;
  GameScene game_;
};

}  // namespace holdline
