// One headless game: the level, the profile, the scene and the game built into it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "level/LevelData.h"
#include "level/LevelLoader.h"
#include "level/ServicesConfig.h"
#include "platform/HttpTransport.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "scene/GameBuilder.h"
#include "services/LocalGameServices.h"
#include "services/OnlineGameServices.h"
#include "session/MutedGameServices.h"
#include "session/Profile.h"

namespace holdline {

// How a recorded game's process started: what a re-simulation must start from.
struct StartUp {
  uint64_t seed = 1;
  PlatformKind platform = PlatformKind::kDesktop;
  Vec2 screen;                          // the logical screen size
  std::map<std::string, int> settings;  // the settings store at start-up
};

struct SessionOptions {
  std::optional<std::string> levelFile;   // none: the built-in default level
  uint64_t seed = 1;                      // the scene's random generator
  std::optional<std::string> profileDir;  // none: a fresh temporary profile
  // Set instead of profileDir when the folder the player's profile belongs in could not be had
  // (why): the profile lives in memory, and the run says that nothing of it will be kept.
  std::string profileFolderMissing;
  PlatformKind platform = PlatformKind::kDesktop;
  // The logical screen the game is laid out for (LogicalScreen of the window or canvas); none: 540 x
  // 960. A re-simulation takes its recording's instead.
  std::optional<Vec2> screen;
  bool logEcho = true;  // the log's lines echoed to standard error (kept in the log either way)
  // Called as each transaction on the profile's database commits (see Database::SetCommitListener):
  // the browser build writes the profile through to lasting storage with it.
  std::function<void()> profileCommitted;
  // Set (it must outlive the start): a re-simulation of a recorded game. The scene starts as the
  // recording's did, with its seed, platform, screen size and, in a store in memory, the settings
  // it started with (not the profile's: the game being replayed changed those); the game-services
  // calls it already made are muted until Unmute().
  const StartUp* startedAs = nullptr;
  // The online leaderboard to report to: its URL, "local" for the device's own (the profile then
  // forgets the one it kept), or empty for the one the profile keeps from an earlier run (none:
  // the device's own). A URL given is kept in the profile once it opens.
  std::string services;
  // Opens the transport to a service URL (the app's HTTP client); nothing, with `error` set, for a
  // URL it cannot use. Without it every score stays on the device.
  std::function<std::unique_ptr<HttpTransport>(const std::string& url, std::string& error)> openTransport;
};

class GameSession {
 public:
  // The level file, or the built-in default level when there is none.
  static LoadResult LoadLevelFor(const std::optional<std::string>& levelFile);

  // Loads the level and the game-service set-up, opens the profile and builds the game, whose
  // start-up has run when this returns. Nothing, with `error` set to the loader's message
  // ("<file>: <json path>: <problem>"), when the level or the set-up is refused, or saying so when
  // another process has the profile open.
  static std::unique_ptr<GameSession> Start(const SessionOptions& options, std::string& error);

  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  Scene& scene() { return *scene_; }
  Profile& profile() { return *profile_; }
  // The game-services back end on the profile's database, linked to the scene.
  LocalGameServices& gameServices() { return *gameServices_; }
  // The online back end in front of it, when the session reports to a server; null otherwise.
  OnlineGameServices* onlineServices() { return onlineServices_.get(); }
  const LevelData& level() const { return level_; }
  // The settings store as it was at start-up, before the game was built.
  const std::map<std::string, int>& StartSettings() const { return startSettings_; }
  // Ends a re-simulation: the game goes on with the profile's settings store, given every value
  // the re-simulation left, and the real game-services client. Does nothing in other sessions.
  void Unmute();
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
  // In front of the local one, which it reports to as well; after it, so it goes first.
  std::unique_ptr<OnlineGameServices> onlineServices_;
  GameServices* realServices_ = nullptr;  // the online back end when there is one, else the local
  // Only while re-simulating (see SessionOptions::startedAs); they outlive the scene too.
  std::unique_ptr<SettingsStore> replaySettings_;
  std::unique_ptr<MutedGameServices> mutedServices_;
  std::map<std::string, int> startSettings_;
  std::unique_ptr<Scene> scene_;
  GameScene game_;
};

}  // namespace holdline
