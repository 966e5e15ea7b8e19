#include "app/Simulator.h"

#include <algorithm>
#include <cmath>

#include "app/BotView.h"
#include "app/ControlPress.h"
#include "app/GameSession.h"
#include "app/GreedyBot.h"
#include "app/NoneBot.h"
#include "app/RandomBot.h"
#include "camera/CameraDrag.h"
#include "game/GameController.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;

// Frames the fade into a new game may take before the game counts as stuck.
constexpr int kMaxFadeFrames = 600;
// Frames a drag holds still after its press, beyond the camera's press delay.
constexpr int kDragSettleFrames = 2;
// Frames a drag takes to move.
constexpr int kDragMoveFrames = 8;

// Keeps three decimals: 12.34567 becomes 12.346.
double Round3(double v) {
  return std::round(v * 1000.0) / 1000.0;
}

}  // namespace

std::unique_ptr<Simulator> Simulator::Create(const SimulateOptions& options, std::string& error) {
  if (std::none_of(std::begin(kBots), std::end(kBots), [&](const char* b) { return options.bot == b; })) {
    error = "unknown bot \"" + options.bot + "\" (none, random or greedy)";
    return nullptr;
  }
  // The number later indexes kDifficulties, so it has to be within 0 to 2.
  if (options.difficulty < 0 || options.difficulty > 2) {
    error = "difficulty must be 0, 1 or 2";
    return nullptr;
  }
  LoadResult level = GameSession::LoadLevelFor(options.levelFile);
  if (!level) {
    error = level.error;
    return nullptr;
  }
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<Simulator>(new Simulator(options, std::move(*level.value)));
}

// plan_ is built from the member level_, as the parameter has been moved from by then. This needs
// level_ to stay declared before plan_ in the class.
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

// Defined here because the header only declares BotView and GameSession, and their unique_ptrs
// need the complete types to delete them.
Simulator::~Simulator() = default;

void Simulator::Frame(const FrameInput& input) {
  scene_->RunFrame(input);
  ++result_.frames;
}

// Reads through view_, so it may be called only while a game is set up.
bool Simulator::Ended() const {
  const GameController& g = view_->game();
  return GameController::IsShown(g.winMenu) || GameController::IsShown(g.gameOverMenu);
}

void Simulator::Press(const std::string& control) {
  const ControlTap tap = FindControlTap(*scene_, control);
  if (!tap) {
    ++result_.refused;
    Frame({});
    return;
  }
  Frame(FrameInput::Down(tap.screen));
  Frame(FrameInput::Up(tap.screen));
}

void Simulator::Tap(Vec2 world) {
  const Vec2 screen = scene_->WorldToScreen(world);
  if (!OnScreen(*scene_, screen)) {
    ++result_.refused;
    Frame({});
    return;
  }
  Frame(FrameInput::Down(screen));
  Frame(FrameInput::Up(screen));
}

void Simulator::Scroll(float cameraY) {
  // A finger drags the map: the grabbed point stays under it, so the camera moves against the
  // finger. The drag is pressed or released on a UI element that is neither a button nor a
  // toggle (the HUD), so the release clicks nothing on the map.
  const Camera& camera = scene_->camera();
  const GameObject* cameraObject = scene_->Get(camera.object);
  const CameraDrag* drag = cameraObject ? cameraObject->Get<CameraDrag>() : nullptr;
  if (!drag) {
    ++result_.refused;
    Frame({});
    return;
  }
  Vec2 anchor{camera.screen.x * 0.35f, camera.screen.y * 0.9f};
  for (float y = camera.screen.y - 4.0f; y > camera.screen.y * 0.75f; y -= 8.0f) {
    const Vec2 p{camera.screen.x * 0.35f, y};
    const GameObject* hit = scene_->Get(scene_->HitTest(p));
    if (hit && hit->ui && (hit->ui->kind == UiKind::kPanel || hit->ui->kind == UiKind::kImage)) {
      anchor = p;
      break;
    }
  }
  const float pixelsPerUnit = camera.screen.y / (2.0f * camera.orthographicSize);
  // The press must lie above the band from which no drag starts.
  const float room = anchor.y - drag->ScreenLimit() - 4.0f;
  const float pixels = std::clamp((cameraY - scene_->CameraCentre().y) * pixelsPerUnit, -room, room);
  // Camera up: the finger goes down from the anchor; camera down: it goes up to the anchor.
  const Vec2 from = pixels > 0.0f ? anchor : Vec2{anchor.x, anchor.y + pixels};
  const Vec2 to = pixels > 0.0f ? Vec2{anchor.x, anchor.y - pixels} : anchor;
  const int hold = static_cast<int>(std::ceil(drag->delayDrag * 60.0f)) + kDragSettleFrames;
  Frame(FrameInput::Down(from));
  for (int i = 0; i < hold; ++i) Frame(FrameInput::Move(from));
  for (int i = 1; i <= kDragMoveFrames; ++i)
    Frame(FrameInput::Move(Lerp(from, to, static_cast<float>(i) / static_cast<float>(kDragMoveFrames))));
  Frame(FrameInput::Up(to));
}

void Simulator::Act(const BotAction& action) {
  switch (action.kind) {
    case BotAction::Kind::kWait:
      for (int i = 0; i < kDecisionFrames && !Ended(); ++i) Frame({});
      return;
    case BotAction::Kind::kPress:
      Press(action.control);
      return;
    case BotAction::Kind::kTap:
      Tap(action.world);
      return;
    case BotAction::Kind::kScroll:
      Scroll(action.cameraY);
      return;
  }
}

GameResult Simulator::Play(int index) {
  const auto wallStart = std::chrono::steady_clock::now();
  result_ = GameResult{};
  result_.seed = options_.seed + static_cast<uint64_t>(index);
  SessionOptions session;
  session.levelFile = options_.levelFile;
  session.seed = result_.seed;
  // Thousands of games: the log is kept (nobody reads it) but not echoed.
  session.logEcho = false;
  std::string error;
  session_ = GameSession::Start(session, error);
  if (!session_) {
    // The level passed its checks in Create; only a broken build gets here.
    result_.timedOut = true;
    return result_;
  }
  scene_ = &session_->scene();
  view_ = std::make_unique<BotView>(*scene_, level_);
  view_->Refresh();
  bot_->Begin(*view_, result_.seed);

  const GameController& g = view_->game();
  if (options_.difficulty != g.DifficultyLevel()) Press(kDifficulties[options_.difficulty]);
  Press("NewGame");
  for (int i = 0; i < kMaxFadeFrames && !view_->Preparing(); ++i) Frame({});

  const double limit = 600.0 + 3.0 * static_cast<double>(level_.gameController.waveWait) *
                                   static_cast<double>(level_.waves.size());
  // Scaled time stands still while the game is paused; frames never do.
  const int64_t frameLimit = static_cast<int64_t>(limit * 60.0) * 2;
  ObjectId lastTower = g.lastTower.id();
  while (!Ended()) {
    if (scene_->time().Time() > limit || result_.frames > frameLimit) {
      result_.timedOut = true;
      break;
    }
    view_->Refresh();
    Act(bot_->Decide(*view_));
    if (g.lastTower.id() != lastTower) {
      lastTower = g.lastTower.id();
      ++result_.towersBuilt;
    }
  }

  result_.won = GameController::IsShown(g.winMenu);
  result_.score = g.score;
  result_.lives = g.currentLives;
  result_.wave = std::min(g.currentWave + 1, static_cast<int>(level_.waves.size()));
  result_.simulatedSeconds = scene_->time().Time();
  view_.reset();
  scene_ = nullptr;
  session_.reset();
  result_.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  return result_;
}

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
  return j;
}

int Simulator::Run(std::ostream& out) {
  int wins = 0;
  double score = 0, lives = 0, wave = 0, simulated = 0, wall = 0;
  for (int i = 0; i < options_.games; ++i) {
    const GameResult r = Play(i);
    Json line = ToJson(r);
    out << line.dump() << '\n';
    // Lets a reader of the stream see each game as soon as it is over.
    out.flush();
    wins += r.won ? 1 : 0;
    score += r.score;
    lives += r.lives;
    wave += r.wave;
    simulated += r.simulatedSeconds;
    wall += r.wallSeconds;
  }
  // A double, so that 3 wins in 4 games give 0.75 and not 0; the 1 avoids dividing by zero when no
  // game was played.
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
  // Game seconds per real second: 1200 s played in 4 s is 300.
  summary["speed"] = wall > 0 ? Round3(simulated / wall) : 0.0;
  out << summary.dump() << '\n';
  return 0;
}

}  // namespace holdline
