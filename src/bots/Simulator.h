// `holdline simulate`: whole games played headless by a bot, as fast as the machine allows, for
// balancing levels and for benchmarks. Game i of a run (from 0) is played on a fresh game with
// the scene seeded by seed + i, so any one game replays alone with --seed seed+i --games 1.
//
// A game: the difficulty toggle on the main menu, NewGame, then the bot's decisions every
// kDecisionFrames frames from the preparation to the win or game-over panel, each carried out
// through the scene's pointer path. Frames are whole frames of 1/60 s as everywhere; a game that
// has not ended after its time limit (every wave's interval three times over, plus ten minutes)
// counts as lost.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "bots/Bot.h"
#include "bots/MazePlan.h"
#include "bots/SimulatedGame.h"
#include "level/LevelData.h"

namespace holdline {

class BotView;
class GameSession;
class Scene;

struct SimulateOptions {
  std::optional<std::string> levelFile;  // none: the built-in default level
  std::string bot = "greedy";            // none, random or greedy
  int games = 1;
  uint64_t seed = 1;
  int difficulty = 1;  // 0 easy, 1 normal, 2 hard
  // Starts each game; empty: a plain headless session.
  SimulatedGameStart startGame;
};

// What one game came to.
struct GameResult {
  uint64_t seed = 0;
  bool won = false;
  bool timedOut = false;
  int score = 0;  // the final score, bonuses of a win included
  int lives = 0;
  int wave = 0;  // the wave reached, from 1
  int towersBuilt = 0;
  int refused = 0;  // actions the game refused (a press on a covered control, a tap off the screen)
  double simulatedSeconds = 0.0;  // scaled game time
  double wallSeconds = 0.0;
  int64_t frames = 0;
  nlohmann::ordered_json online;  // what the game's front reported (SimulatedGame::Finish), or null
};

class Simulator {
 public:
  // The names --bot takes.
  static constexpr const char* kBots[] = {"none", "random", "greedy"};
  // The names of the difficulties, by level.
  static constexpr const char* kDifficulties[] = {"easy", "normal", "hard"};
  // Frames between two decisions of the bot.
  static constexpr int kDecisionFrames = 10;

  // Loads the level (once, for the plan and the checks); nothing, with `error` set to the
  // loader's message, when it is refused or the bot is unknown.
  static std::unique_ptr<Simulator> Create(const SimulateOptions& options, std::string& error);
  ~Simulator();

  // Plays game `index` of the run.
  GameResult Play(int index);
  // Plays every game, writing one JSON line per game and a summary line to `out`; returns the
  // exit status (0).
  int Run(std::ostream& out);

  static nlohmann::ordered_json ToJson(const GameResult& result);

 private:
  explicit Simulator(SimulateOptions options, LevelData level);

  bool Ended() const;

  SimulateOptions options_;
  LevelData level_;
  MazePlan plan_;
  std::unique_ptr<Bot> bot_;
  // The game being played.
  std::unique_ptr<SimulatedGame> game_;
  std::unique_ptr<BotView> view_;
  Scene* scene_ = nullptr;
  GameResult result_;
};

}  // namespace holdline
