/*
 * Ties a game session to its recording and to the controls of its front. Start makes a live game
 * and looks in the profile for an unfinished one to offer, while Replica rebuilds a recorded game
 * from its header. Resuming trades the offering game for a replica, replays the stored inputs into
 * it, and makes it live with the old recording carried on. Wire hooks each game to its scene:
 * input goes to the controls first and then, where there is one, to the recording. The offering
 * game must be gone before its replacement starts.
 */
#include "replay/RecordedGame.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "automation/ScriptRunner.h"
#include "level/EmbeddedData.h"
#include "level/InputLimits.h"
#include "level/JsonReader.h"
#include "platform/Log.h"
#include "replay/Replayer.h"

namespace holdline {
namespace {

constexpr std::string_view kTag = "replay";
// Frames re-simulated between two progress reports.
constexpr uint64_t kProgressFrames = 120;
// What the player of a game whose recording broke is told: on the screen, and by a script.
constexpr const char* kNotSavedNotice = "Not saved: the profile cannot be written";
constexpr const char* kNotSavedWarning =
    "the profile cannot be written: this game is no longer recorded there and cannot be continued once "
    "the run ends (save-replay still saves all of it)";

struct LevelIdentity {
  std::string name;
  std::string hash;  // empty when the file cannot be read
};

// Without a file the built-in level counts. A file that cannot be read keeps its name but gets an
// empty hash, which a refusal shows as "none".
LevelIdentity LevelOf(const std::optional<std::string>& levelFile) {
  if (!levelFile) return {"default.json", LevelHash(DefaultLevelJson())};
  try {
    return {*levelFile, LevelHash(ReadTextFile(*levelFile, kMaxLevelFileBytes))};
  } catch (const JsonError&) {
    return {*levelFile, {}};
  }
}

std::string FrontName(ReplayFront front) {
  return front == ReplayFront::kWindow ? "in the window" : "through holdline script";
}

// Puts the profile's settings back to `settings` in one transaction.
void RestoreSettings(Database& db, const std::map<std::string, int>& settings) {
  Database::Transaction transaction(db);
  if (!db.Execute("DELETE FROM settings")) return;
  Database::Statement insert = db.Prepare("INSERT INTO settings(key, value) VALUES(?1, ?2)");
  for (const auto& [key, value] : settings) {
    // One prepared statement serves all rows, and SQLite takes new bindings only once it has been
    // reset after a step.
    insert.Reset();
    if (!insert.Bind(1, key) || !insert.Bind(2, static_cast<int64_t>(value)) ||
        insert.Step() != Database::Statement::StepResult::kDone)
      return;
  }
  transaction.Commit();
}

// The window is killed between frames it runs on its own; a headless run waits for its next
// command, and flushes before it does.
uint64_t MarkFrames(const RecordedGame::Options& options) {
  return options.front == ReplayFront::kWindow ? Recording::kMarkFrames : 0;
}

// Local time with the largest unit first, so the file names made from it sort by time.
std::string TimeStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// `why`, with `shortly` for the main menu put in `label` (if given).
std::string Refuse(std::string* label, const char* shortly, std::string why) {
  if (label) *label = std::string("Cannot continue: ") + shortly;
  return why;
}

}  // namespace

// Empty means accepted, and a count equal to the limit still is. The limit depends on the loaded
// level, so this can be asked only once a session has started, after the checks in Refusal that
// need none.
std::string RecordedGame::FramesRefusal(uint64_t frames, const LevelData& level, std::string* label) {
  const uint64_t most = Replayer::MaxFrames(level);
  if (frames <= most) return {};
  return Refuse(label, "the recording is too long",
                "it runs " + std::to_string(frames) + " frames, and a recording on this level runs at most " +
                    std::to_string(most) + " (" + std::to_string(Replayer::kMaxGames) +
                    " games to the level's time limit): the count is damaged or the game far too long to "
                    "play again");
}

// Empty means the recording can be played here; otherwise the first mismatch found is the one
// told. Start asks for the same front, because the player would go on in it. Replica does not, so
// a game from the window can be rebuilt by a script. Setting anyBuild waives the build check
// alone: another level is still refused.
std::string RecordedGame::Refusal(const ReplayHeader& header, const Options& options, bool sameFront,
                                  std::string* label) {
  auto refuse = [label](const char* shortly, std::string why) {
    return Refuse(label, shortly, std::move(why));
  };
  const BuildIdentity build = CurrentBuild(options.version);
  const BuildIdentity made{header.version, header.build};
  if (made != build && !options.anyBuild)
    return refuse("another version", "it was played by " + made.Describe() + ", and this is " +
                                         build.Describe() +
                                         "; a game plays again the same only in the build that played it");
  const LevelIdentity level = LevelOf(options.session.levelFile);
  if (header.levelHash != level.hash)
    return refuse("another level", "it was played on the level " + header.level + " (level hash " +
                                       header.levelHash + "), and the level here is " + level.name +
                                       " (level hash " + (level.hash.empty() ? "none" : level.hash) + ")");
  if (sameFront && header.front != options.front)
    return refuse(
        header.front == ReplayFront::kWindow ? "played in the window" : "played by a script",
        "it was played " + FrontName(header.front) + ", and this game runs " + FrontName(options.front));
  return {};
}

std::unique_ptr<RecordedGame> RecordedGame::Start(const Options& options, std::string& error) {
  std::unique_ptr<RecordedGame> game(new RecordedGame(options));
  game->session_ = GameSession::Start(options.session, error);
  if (!game->session_) return nullptr;
  GameSession& session = *game->session_;
  Scene& scene = session.scene();
  // Null when the game is not to be kept in the profile or the profile has no database. Nothing is
  // offered then, and the recording below starts without a database.
  Database* db = options.inProfile ? session.profile().database() : nullptr;
  // Said once in the log by the profile, and on the main menu here.
  if (!session.profile().NotKept().empty())
    game->unavailable_ = "Nothing will be kept: the profile cannot be written";
  if (db) {
    std::string unreadable;
    // Looked up before this game's own recording is begun below, so the search cannot come across
    // that one.
    std::optional<Recording::Stored> latest = Recording::LatestPlayed(*db, scene.log(), unreadable);
    if (latest && latest->inGame) {
      // A broken recording is refused without comparing its header. Whichever check refuses also
      // writes the menu text, replacing the one about nothing being kept set above.
      std::string refusal =
          latest->broken ? Refuse(&game->unavailable_, "the recording is incomplete",
                                  "a write to the profile failed while it was played, so the profile lacks "
                                  "some of what it did")
                         : Refusal(latest->header, options, true, &game->unavailable_);
      if (refusal.empty()) refusal = FramesRefusal(latest->frames, session.level(), &game->unavailable_);
      if (refusal.empty()) {
        game->offered_ = std::move(latest);
      } else {
        scene.log().Tagged(kTag, "the unfinished game cannot be continued: " + refusal);
      }
    }
  }

  ReplayHeader header;
  const BuildIdentity build = CurrentBuild(options.version);
  header.version = build.version;
  header.build = build.build;
  const LevelIdentity level = LevelOf(options.session.levelFile);
  header.level = level.name;
  header.levelHash = level.hash;
  header.seed = options.session.seed;
  header.platform = scene.platform().kind;
  header.screen = scene.camera().screen;
  header.front = options.front;
  // Part of the recording because the controls are built from it: a replica must show or hide
  // Continue as this game did, or recorded taps would meet another menu.
  header.continueOffered = game->offered_.has_value();
  header.settings = session.StartSettings();
  game->recording_ = Recording::Start(db, scene.log(), header, MarkFrames(options));
  // Older recordings go only once this game has a stored one of its own, and the game on offer is
  // spared. With id 0 nothing is removed.
  if (db && game->recording_->id() != 0)
    Recording::RemoveAllBut(*db, game->recording_->id(), game->offered_ ? game->offered_->id : 0);
  // Comes last because the controls take the header and the text in unavailable_ as they are at
  // this point.
  game->Wire(header);
  return game;
}

std::unique_ptr<RecordedGame> RecordedGame::Replica(const ReplayHeader& header, uint64_t frames,
                                                    const Options& options, std::string& error) {
  if (std::string refusal = Refusal(header, options, false); !refusal.empty()) {
    error = "cannot play this game again: " + refusal;
    return nullptr;
  }
  std::unique_ptr<RecordedGame> game(new RecordedGame(options));
  SessionOptions session = options.session;
  // Seed, platform, screen and settings are taken from the recording, not from this process: the
  // same inputs would otherwise meet a different game.
  const StartUp startedAs{header.seed, header.platform, header.screen, header.settings};
  session.startedAs = &startedAs;
  game->session_ = GameSession::Start(session, error);
  if (!game->session_) return nullptr;
  if (std::string refusal = FramesRefusal(frames, game->session_->level()); !refusal.empty()) {
    error = "cannot play this game again: " + refusal;
    return nullptr;
  }
  // The callbacks made by Wire look at live_ when they run, not when they are made. A replica's
  // resume and save actions therefore do nothing until Finish sets the flag. With no recording_
  // yet, replayed input is not recorded a second time either.
  game->live_ = false;
  game->Wire(header);
  return game;
}

// Takes the offering game for good: it is destroyed on failure too, so the caller has no game to
// go back to when this returns null. On success nothing has been replayed yet; that is the work of
// Step and Finish.
std::unique_ptr<RecordedGame::Resumption> RecordedGame::BeginResume(std::unique_ptr<RecordedGame> offering,
                                                                    std::string& error) {
  if (!offering || !offering->offered_) {
    error = "no unfinished game is on offer";
    return nullptr;
  }
  // Copies, because the offering game that owns both is destroyed before the replica is built from
  // them.
  const Recording::Stored stored = *offering->offered_;
  const Options options = offering->options_;
  // The unfinished game left the settings as this process found them at its start-up; its main
  // menu may have changed them since, and the resumed game must not find them changed.
  if (Database* db = offering->session_->profile().database())
    RestoreSettings(*db, offering->recording_->header().settings);
  // This process's own recording gives way: the unfinished game's goes on instead.
  offering->recording_->Discard();
  // Ends the old session before Replica starts the next, so that two never work on the profile at
  // once. The settings and the discarded recording had to be dealt with first, as both are reached
  // through this game.
  offering.reset();

  std::unique_ptr<RecordedGame> game = Replica(stored.header, stored.frames, options, error);
  if (!game) return nullptr;
  Database* db = game->session_->profile().database();
  if (!db) {
    error = "the profile cannot be opened, so the unfinished game cannot be read";
    return nullptr;
  }
  std::optional<std::vector<ReplayEvent>> events = Recording::Inputs(*db, stored.id, error);
  if (!events) {
    // It would be offered again and fail again: it goes.
    Recording::Remove(*db, stored.id);
    game->session_->scene().log().Tagged(kTag, "removed the unfinished game, which cannot be read: " + error);
    return nullptr;
  }
  return std::unique_ptr<Resumption>(new Resumption(std::move(game), stored, std::move(*events)));
}

std::unique_ptr<RecordedGame> RecordedGame::Resume(std::unique_ptr<RecordedGame> offering,
                                                   std::string& error) {
  std::unique_ptr<Resumption> resumption = BeginResume(std::move(offering), error);
  return resumption ? resumption->Finish() : nullptr;
}

RecordedGame::Resumption::Resumption(std::unique_ptr<RecordedGame> game, Recording::Stored stored,
                                     std::vector<ReplayEvent> events)
    : game_(std::move(game)), stored_(std::move(stored)), events_(std::move(events)) {
  // Works on the members, since the parameters have been moved from by now. events_ must stay
  // unchanged as long as the replayer exists.
  replayer_ = std::make_unique<Replayer>(game_->session_->scene(), events_, stored_.frames);
}

RecordedGame::Resumption::~Resumption() {
  // The replayer reads the events and drives the scene: it goes first.
  replayer_.reset();
}

// True while there is more to replay, which lets a caller spread the work over several calls and
// show progress between them. Once Finish has run it returns false.
bool RecordedGame::Resumption::Step(uint64_t frames) {
  return replayer_ && replayer_->Run(frames);
}

double RecordedGame::Resumption::Progress() const {
  return replayer_ ? replayer_->Progress() : 1.0;
}

std::unique_ptr<RecordedGame> RecordedGame::Resumption::Finish() {
  // Replays whatever earlier calls to Step left over, so Finish may be called at any point, even
  // straight after BeginResume.
  while (Step(kProgressFrames)) {
  }
  // Must go before events_ is moved into the recording below, since it reads them.
  replayer_.reset();
  std::unique_ptr<RecordedGame> game = std::move(game_);
  GameSession& session = *game->session_;
  Scene& scene = session.scene();
  session.Unmute();
  // Hands over the pointer position and held state that the replay ended with, so that recording
  // goes on from there: a finger still down at the last recorded frame is not taken for a released
  // one.
  game->recording_ =
      Recording::Continue(session.profile().database(), scene.log(), stored_, std::move(events_),
                          scene.input().pointer, scene.input().held, MarkFrames(game->options_));
  // Set once recording_ is in place, as the actions this enables save from it.
  game->live_ = true;
  scene.log().Tagged(kTag,
                     "resumed the unfinished game at frame " + std::to_string(scene.time().FrameCount()));
  return game;
}

// The hook captures this game, so it is taken off while the session is still alive. There is no
// session when starting it failed.
RecordedGame::~RecordedGame() {
  if (session_) session_->scene().onInput = nullptr;
}

void RecordedGame::Wire(const ReplayHeader& header) {
  AppControls::Actions actions;
  // Only leaves a request and asks the platform to quit. Resuming destroys this game, and that
  // cannot happen inside a click handler belonging to its own scene.
  actions.resume = [this] {
    if (!live_ || !offered_) return;
    resumeRequested_ = true;
    session_->scene().platform().quitRequested = true;
  };
  actions.saveReplay = [this] { return live_ && SaveReplayInProfile(); };
  controls_ = std::make_unique<AppControls>(*session_, header, std::move(actions), unavailable_);
  session_->scene().onInput = [this](uint64_t frame, const FrameInput& input) {
    controls_->Frame();
    if (!recording_) return;
    // The input for frame 10 arrives when 9 frames are complete, so the mark says 9, along with
    // whether a game is under way. The input is added after it. The controls have had their turn
    // by then, so a Continue to be withdrawn is already gone.
    recording_->Mark(frame - 1, controls_->InGame());
    recording_->Input(frame, input);
    TellIfBroken();
  };
  // An online back end proves a score with the game's replay, taken once the frame that reported
  // the score has ended, so a re-simulation that stops there finds the same result.
  if (OnlineGameServices* online = session_->onlineServices()) {
    // Requests are only queued here and answered at the end of the frame. One made while a game is
    // being re-simulated is not queued.
    online->SetReplaySource([this](std::function<void(std::string)> deliver) {
      if (live_ && recording_) replaysWanted_.push_back(std::move(deliver));
    });
    session_->scene().onFrameEnd = [this] {
      if (replaysWanted_.empty()) return;
      // One text is made for all requests of the frame, since they ask for the same moment.
      const std::string text = ReplayText(CurrentReplay());
      std::vector<std::function<void(std::string)>> wanted;
      // Emptied before anything is delivered: a receiver that asks for another replay adds to the
      // member, not to the list being walked, and is served at the next frame's end.
      wanted.swap(replaysWanted_);
      for (auto& deliver : wanted) deliver(text);
    };
  }
}

void RecordedGame::TellIfBroken() {
  // Asked after each input, speed change and flush, the places where a write may have failed, but
  // the player is told once per game.
  if (toldBroken_ || !live_ || !recording_ || !recording_->Broken()) return;
  toldBroken_ = true;
  controls_->Notify(kNotSavedNotice);
}

int RecordedGame::Speed() const {
  return recording_ ? recording_->speed() : 1;
}

void RecordedGame::SpeedChanged(int speed) {
  if (recording_) recording_->Speed(session_->scene().time().FrameCount(), speed);
  TellIfBroken();
}

void RecordedGame::Flush() {
  // Passes the frame count itself, where the input hook passes one less, because no further frame
  // has begun here.
  if (recording_) recording_->Flush(session_->scene().time().FrameCount(), controls_->InGame());
  TellIfBroken();
}

std::string RecordedGame::Warning() const {
  return recording_ && recording_->Broken() ? kNotSavedWarning : "";
}

void RecordedGame::Serve(ScriptRunner& runner) {
  // Both callbacks capture this game, so it must outlive the runner's use of them.
  runner.saveReplay = [this](const std::string& file, std::string& error) { return SaveReplay(file, error); };
  runner.afterCommand = [this](nlohmann::ordered_json& reply) {
    // Flushed before the warning is looked up, so a write that fails now shows in this very reply.
    // Later replies repeat it, unlike the notice on the screen.
    Flush();
    if (std::string warning = Warning(); !warning.empty()) reply["warning"] = std::move(warning);
  };
}

// Copies the header and events and reads the result from the scene as it stands, so all three
// describe the same moment. Without a recording the replay is left at its defaults.
Replay RecordedGame::CurrentReplay() {
  Replay replay;
  if (!recording_) return replay;
  replay.header = recording_->header();
  replay.events = recording_->events();
  replay.result = Replayer::ResultOf(session_->scene());
  return replay;
}

bool RecordedGame::SaveReplay(const std::string& path, std::string& error) {
  if (!recording_) {
    error = "nothing is recorded in this session";
    return false;
  }
  return WriteReplayFile(path, CurrentReplay(), error);
}

bool RecordedGame::SaveReplayInProfile() {
  Log& log = session_->scene().log();
  const std::string& profile = session_->profile().Directory();
  if (profile.empty()) {
    log.Tagged(kTag, "the replay cannot be saved: the profile lives in memory only");
    return false;
  }
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(profile) / "replays";
  std::error_code ec;
  // With an error code this does not throw, and a folder that exists already is no error.
  fs::create_directories(folder, ec);
  const std::string path = (folder / ("replay-" + TimeStamp() + ".jsonl")).string();
  std::string error;
  // A folder error is checked first and skips the write, so the log line below can tell from ec
  // which of the two messages applies.
  if (ec || !SaveReplay(path, error)) {
    log.Tagged(kTag, "the replay cannot be saved: " + (ec ? folder.string() + ": " + ec.message() : error));
    return false;
  }
  log.Tagged(kTag, "saved the replay to " + path);
  return true;
}

}  // namespace holdline
