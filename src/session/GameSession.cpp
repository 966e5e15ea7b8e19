#include "session/GameSession.h"

#include <chrono>

#include "level/EmbeddedData.h"
#include "scene/GameBuilder.h"

namespace holdline {

LoadResult GameSession::LoadLevelFor(const std::optional<std::string>& levelFile) {
  return levelFile ? LoadLevelFile(*levelFile) : LoadLevel("default.json", DefaultLevelJson());
}

std::unique_ptr<GameSession> GameSession::Start(const SessionOptions& options, std::string& error) {
  LoadResult level = LoadLevelFor(options.levelFile);
  if (!level) {
    error = level.error;
    return nullptr;
  }
  ServicesResult services = LoadServices("services.json", DefaultServicesJson());
  if (!services) {
    error = services.error;
    return nullptr;
  }
  std::unique_ptr<GameSession> session(new GameSession(std::move(*level.value), std::move(*services.value)));
  // The scene comes first so the profile can log into its log; the profile's store is handed to
  // the scene before anything reads a setting.
  const StartUp* replay = options.startedAs;
  session->scene_ = std::make_unique<Scene>(replay ? replay->seed : options.seed);
  Scene& scene = *session->scene_;
  scene.platform().kind = replay ? replay->platform : options.platform;
  if (replay)
    scene.camera().screen = replay->screen;
  else if (options.screen)
    scene.camera().screen = *options.screen;
  scene.log().SetEcho(options.logEcho);
  session->profile_ = options.profileFolderMissing.empty()
                          ? Profile::Open(options.profileDir, scene.log(), error)
                          : Profile::Unkept(options.profileFolderMissing, scene.log());
  if (!session->profile_) return nullptr;
  if (Database* db = session->profile_->database(); db && options.profileCommitted)
    db->SetCommitListener(options.profileCommitted);
  if (replay) {
    session->replaySettings_ = std::make_unique<SettingsStore>();
    for (const auto& [key, value] : replay->settings) session->replaySettings_->SetInt(key, value);
    scene.UseSettings(*session->replaySettings_);
  } else {
    scene.UseSettings(session->profile_->settings());
  }
  session->startSettings_ = scene.settings().All();
  // The wall clock only dates scores and unlocks; answers are counted in the scene's frames.
  LocalGameServices::Options answers;
  answers.clock = [] {
    using namespace std::chrono;
    return static_cast<int64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
  };
  answers.frame = [&scene] { return scene.time().FrameCount(); };
  session->gameServices_ = std::make_unique<LocalGameServices>(
      session->profile_->database(), scene.log(), ServicesConstants(session->services_), answers);
  session->realServices_ = session->gameServices_.get();
  if (options.openTransport) {
    Database* db = session->profile_->database();
    std::string url = options.services == "local" ? "" : options.services;
    if (url.empty() && options.services != "local") url = OnlineGameServices::RememberedService(db);
    if (!url.empty()) {
      std::unique_ptr<HttpTransport> transport = options.openTransport(url, error);
      if (!transport) return nullptr;
      OnlineGameServices::Options online;
      online.clock = answers.clock;
      session->onlineServices_ = std::make_unique<OnlineGameServices>(
          db, scene.log(), *session->gameServices_, std::move(transport), url, online);
      session->realServices_ = session->onlineServices_.get();
    }
    if (!options.services.empty()) OnlineGameServices::Remember(db, url);
  }
  if (replay) {
    session->mutedServices_ = std::make_unique<MutedGameServices>(*session->realServices_);
    scene.UseServices(session->mutedServices_.get());
  } else {
    scene.UseServices(session->realServices_);
  }
  session->game_ = BuildGame(scene, session->level_, session->services_);
  // First activations now (texts filled, icons made), without a frame: time moves only when a
  // command says so, and the first `state` already shows the main menu as a player sees it.
  scene.RunPending();
  return session;
}

void GameSession::Unmute() {
  if (!replaySettings_) return;
  SettingsStore& profile = profile_->settings();
  for (const auto& [key, value] : replaySettings_->All())
    if (!profile.HasKey(key) || profile.GetInt(key, 0) != value) profile.SetInt(key, value);
  scene_->UseSettings(profile);
  scene_->UseServices(realServices_);
  // The muted client stays: the scene's screens hold it, and it passes their calls through.
  replaySettings_.reset();
}

GameSession::~GameSession() {
  // The scene holds the profile's settings store: it goes first.
  scene_.reset();
}

}  // namespace holdline
