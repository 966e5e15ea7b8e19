/*
 * Plays a run of bot games one after another and reports them as JSON. Create checks the options
 * and loads the level, the constructor plans on that level and picks the bot, and Run then calls
 * Play once per game and adds up the results. The level, plan and bot last for the whole run,
 * while the session, view and scene pointer are replaced in each game.
 */
#include "bots/Simulator.h"

#include <algorithm>
#include <cmath>

#include "bots/BotDriver.h"
#include "bots/BotView.h"
#include "bots/GreedyBot.h"
#include "bots/NoneBot.h"
#include "bots/RandomBot.h"
#include "game/GameController.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "session/GameSession.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;

// Frames the fade into a new game may take before the game counts as stuck.
constexpr int kMaxFadeFrames = 600;

// Wraps a bare session for runs without a startGame; it inherits the null Finish, so its games
// have no "online" entry.
class PlainGame : public SimulatedGame {
 public:
  explicit PlainGame(std::unique_ptr<GameSession> session) : session_(std::move(session)) {}
  GameSession& session() override { return *session_; }

 private:
  std::unique_ptr<GameSession> session_;
};

// Rounds to three decimals for the output: 2.0 / 3 becomes 666.67, then 667, then 0.667.
double Round3(double v) {
  return std::round(v * 1000.0) / 1000.0;
}

}  // namespace

// The checks here carry later code: the constructor takes any name other than none and random as
// greedy, and the difficulty indexes kDifficulties unchecked.
std::unique_ptr<Simulator> Simulator::Create(const SimulateOptions& options, std::string& error) {
  if (std::none_of(std::begin(kBots), std::end(kBots), [&](const char* b) { return options.bot == b; })) {
    error = "unknown bot \"" + options.bot + "\" (none, random or greedy)";
    return nullptr;
  }
  if (options.difficulty < 0 || options.difficulty > 2) {
    error = "difficulty must be 0, 1 or 2";
    return nullptr;
  }
  LoadResult level = GameSession::LoadLevelFor(options.levelFile);
  if (!level) {
    error = level.error;
    return nullptr;
  }
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<Simulator>(new Simulator(options, std::move(*level.value)));
}

// plan_ is built from the member level_, which must stay declared before it; the parameter has
// been moved from by then.
Simulator::Simulator(SimulateOptions options, LevelData level)
    : options_(std::move(options)), level_(std::move(level)), plan_(level_) {
  if (options_.bot == "none") {
    bot_ = std::make_unique<NoneBot>();
  } else if (options_.bot == "random") {
    bot_ = std::make_unique<RandomBot>();
  } else {
    bot_ = std::make_unique<GreedyBot>(plan_);
  }
}

// Defined here because the header only forward-declares BotView, and destroying its unique_ptr
// needs the complete type.
Simulator::~Simulator() = default;

// Reads through view_, so it may be called only while Play has a game open.
bool Simulator::Ended() const {
  const GameController& g = view_->game();
  return GameController::IsShown(g.winMenu) || GameController::IsShown(g.gameOverMenu);
}

GameResult Simulator::Play(int index) {
  const auto wallStart = std::chrono::steady_clock::now();
  result_ = GameResult{};
  // With seed 5, game 3 gets seed 8, and the bot's Begin receives the same value.
  result_.seed = options_.seed + static_cast<uint64_t>(index);
  SessionOptions session;
  session.levelFile = options_.levelFile;
  session.seed = result_.seed;
  // Thousands of games: the log is kept (nobody reads it) but not echoed.
  session.logEcho = false;
  std::string error;
  if (options_.startGame) {
    game_ = options_.startGame(session, error);
  } else if (std::unique_ptr<GameSession> plain = GameSession::Start(session, error)) {
    game_ = std::make_unique<PlainGame>(std::move(plain));
  }
  if (!game_) {
    // The level passed its checks in Create; only a broken build gets here.
    result_.timedOut = true;
    return result_;
  }
  scene_ = &game_->session().scene();
  view_ = std::make_unique<BotView>(*scene_, level_);
  view_->Refresh();
  bot_->Begin(*view_, result_.seed);

  const GameController& g = view_->game();
  BotDriver driver(*scene_);
  // The toggle is pressed only when the game's present level differs from the wanted one.
  if (options_.difficulty != g.DifficultyLevel()) driver.Press(kDifficulties[options_.difficulty]);
  driver.Press("NewGame");
  for (int i = 0; i < kMaxFadeFrames && !view_->Preparing(); ++i) driver.Frame({});

  const double limit = level_.TimeLimit();
  // Scaled time stands still while the game is paused; frames never do.
  const int64_t frameLimit = static_cast<int64_t>(limit * 60.0) * 2;
  // The baseline for counting towers: a changed id after a decision counts as one more, so a
  // decision adds at most one.
  ObjectId lastTower = g.lastTower.id();
  while (!Ended()) {
    // Ended was tested just before, so a game that times out here shows neither panel and is
    // recorded as not won.
    if (scene_->time().Time() > limit || driver.Frames() > frameLimit) {
      result_.timedOut = true;
      break;
    }
    view_->Refresh();
    driver.Act(bot_->Decide(*view_), kDecisionFrames, [this] { return Ended(); });
    if (g.lastTower.id() != lastTower) {
      lastTower = g.lastTower.id();
      ++result_.towersBuilt;
    }
  }

  // Everything is read before the teardown below, since `g` refers into the game that is about to
  // go.
  result_.won = GameController::IsShown(g.winMenu);
  result_.score = g.score;
  result_.lives = g.currentLives;
  result_.wave = g.WaveReached();
  result_.simulatedSeconds = scene_->time().Time();
  result_.frames = driver.Frames();
  result_.refused = driver.Refused();
  result_.online = game_->Finish();
  // The view and the scene pointer refer into the session, so they go before the game that owns
  // it.
  view_.reset();
  scene_ = nullptr;
  game_.reset();
  // Taken last, so the wall time includes starting and tearing down the session.
  result_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return result_;
}

// ordered_json keeps the keys in the order they are added here. "timedOut" and "online" appear
// only when there is something to tell.
Json Simulator::ToJson(const GameResult& r) {
  Json j;
  j["seed"] = r.seed;
  j["won"] = r.won;
  j["score"] = r.score;
  j["lives"] = r.lives;
  j["wave"] = r.wave;
  j["towersBuilt"] = r.towersBuilt;
  j["simulatedSeconds"] = Round3(r.simulatedSeconds);
  j["wallSeconds"] = Round3(r.wallSeconds);
  if (r.timedOut) j["timedOut"] = true;
  if (!r.online.is_null()) j["online"] = r.online;
  return j;
}

int Simulator::Run(std::ostream& out) {
  int wins = 0;
  double score = 0, lives = 0, wave = 0, simulated = 0, wall = 0;
  for (int i = 0; i < options_.games; ++i) {
    const GameResult r = Play(i);
    Json line = ToJson(r);
    out << line.dump() << '\n';
    // Flushed per game, so whoever reads the output sees each result as soon as it is there.
    out.flush();
    wins += r.won ? 1 : 0;
    score += r.score;
    lives += r.lives;
    wave += r.wave;
    simulated += r.simulatedSeconds;
    wall += r.wallSeconds;
  }
  // A double, so that 3 wins in 4 games give 0.75 and not an integer 0; the 1 avoids dividing by
  // zero when no games are asked for.
  const double n = options_.games > 0 ? options_.games : 1;
  Json summary;
  summary["summary"] = true;
  summary["bot"] = options_.bot;
  summary["difficulty"] = kDifficulties[options_.difficulty];
  summary["games"] = options_.games;
  summary["wins"] = wins;
  summary["winRate"] = Round3(wins / n);
  summary["meanScore"] = Round3(score / n);
  summary["meanLives"] = Round3(lives / n);
  summary["meanWave"] = Round3(wave / n);
  summary["simulatedSeconds"] = Round3(simulated);
  summary["wallSeconds"] = Round3(wall);
  // Game seconds per real second, from the unrounded sums: 1200 s played in 4 s gives 300.
  summary["speed"] = wall > 0 ? Round3(simulated / wall) : 0.0;
  out << summary.dump() << '\n';
  return 0;
}

}  // namespace holdline
