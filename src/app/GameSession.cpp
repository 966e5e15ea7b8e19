#include "app/GameSession.h"

#include <chrono>

#include "scene/EmbeddedData.h"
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
  session->scene_ = std::make_unique<Scene>(options.seed);
  Scene& scene = *session->scene_;
  scene.platform().kind = options.platform;
  scene.log().SetEcho(options.logEcho);
  session->profile_ = Profile::Open(options.profileDir, scene.log());
  scene.UseSettings(session->profile_->settings());
  // The wall clock only dates scores and unlocks; answers are counted in the scene's frames.
  LocalGameServices::Options answers;
  answers.clock = [] {
    using namespace std::chrono;
    return static_cast<int64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
  };
  answers.frame = [&scene] { return scene.time().FrameCount(); };
  session->gameServices_ = std::make_unique<LocalGameServices>(
      session->profile_->database(), scene.log(), ServicesConstants(session->services_), answers);
  scene.UseServices(session->gameServices_.get());
  session->game_ = BuildGame(scene, session->level_, session->services_);
  // First activations now (texts filled, icons made), without a frame: time moves only when a
  // command says so, and the first `state` already shows the main menu as a player sees it.
  scene.RunPending();
  return session;
}

GameSession::~GameSession() {
  // The scene holds the profile's settings store: it goes first.
  scene_.reset();
}

}  // namespace holdline
