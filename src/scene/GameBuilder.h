// Builds the whole game scene of a level: the controller with its waves, the map, the camera, the
// HUD and menus with their controls, and the templates of enemies, icons and floating texts.
//
// Controls are UI objects whose scene-object names are the control names (NewGame, Start, Pause,
// Resume, Restart, MainMenu, Quit, Next, HighScore, Achievements, CloseLeaderboard,
// CloseAchievements, and the difficulty toggles easy, normal, hard). Continue (resume an
// unfinished game) sits on the main menu, hidden and without an action: the app shows it. Restart
// and MainMenu sit on the pause, game-over and win panels, and the difficulty toggles on the main
// menu and on the pause menu, under the same names; only the shown one can be tapped. At load the main menu
// and the start control are shown; the pause, game-over and win panels, the leaderboard and achievements
// screens, the fade and the next-wave placeholder are hidden.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/ObjectId.h"
#include "services/GPS.h"

namespace holdline {

class Scene;
struct LevelData;
struct ServicesConfig;

// What the builder made that callers look up often.
struct GameScene {
  ObjectId gameController;
  ObjectId camera;
  ObjectId mainMenu;
  ObjectId pauseMenu;
  ObjectId gameOverMenu;
  ObjectId winMenu;
  ObjectId ground;
  ObjectId spawn;
  ObjectId target;
  // One template per enemy kind, in the level's order; copies keep the kind's name as their name.
  std::vector<std::pair<std::string, ObjectId>> enemyTemplates;
};

// Builds the game into `scene`, which should hold nothing else yet. `level` must have passed the
// level loader's checks. The behaviours' creation steps and first activations run at the scene's
// first frame (or at Scene::RunPending).
GameScene BuildGame(Scene& scene, const LevelData& level, const ServicesConfig& services);

// The game-service constants of a checked set-up: the leaderboard and every achievement with its
// screen title and step total, for the back end and the achievements screen.
GPS ServicesConstants(const ServicesConfig& services);

}  // namespace holdline
