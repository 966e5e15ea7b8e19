#include "app/WindowPlay.h"

#include "session/ExitStatus.h"

namespace holdline {
namespace {

// No display or no font: the game cannot be shown.
constexpr int kExitNoWindow = 1;

}  // namespace

std::unique_ptr<WindowPlay> WindowPlay::Start(const RecordedGame::Options& options, std::ostream& err,
                                              int& status, const FrontEndOptions& front) {
  std::unique_ptr<WindowPlay> play(new WindowPlay(options, err));
  std::string error;
  play->game_ = RecordedGame::Start(options, error);
  if (!play->game_) {
    err << "holdline: " << error << '\n';
    status = kExitBadInput;
    return nullptr;
  }
  play->front_ = FrontEnd::Open(front, play->frontLog_, error);
  if (!play->front_) {
    err << "holdline: " << error << '\n';
    status = kExitNoWindow;
    return nullptr;
  }
  play->Play();
  status = 0;
  return play;
}

WindowPlay::~WindowPlay() {
  // Nothing of a game or a screen that goes now may be left in the front end's loop.
  if (front_) front_->End();
}

void WindowPlay::Play() {
  window_ = std::make_unique<WindowGame>(game_->session(), *front_);
  window_->SetSpeed(game_->Speed());
  window_->onSpeedChanged = [game = game_.get()](int speed) { game->SpeedChanged(speed); };
  window_->Begin();
}

bool WindowPlay::StartAfresh() {
  std::string error;
  game_ = RecordedGame::Start(options_, error);
  if (!game_) {
    err_ << "holdline: " << error << '\n';
    status_ = kExitBadInput;
    return false;
  }
  Play();
  return true;
}

bool WindowPlay::Turn() {
  if (!front_->Turn()) {
    std::string error;
    if (resume_) {
      game_ = resume_->Finish(error);
      resume_.reset();
      if (game_) {
        Play();
        return true;
      }
      if (error.empty()) return false;  // the window was closed while the game was being resumed
      err_ << "holdline: the unfinished game cannot be resumed: " << error << '\n';
      return StartAfresh();
    }
    if (!game_) return false;
    window_.reset();
    game_->Flush();
    if (!game_->ResumeRequested()) return false;
    resume_ = ResumeScreen::Begin(*front_, std::move(game_), error);
    if (!resume_) {
      err_ << "holdline: the unfinished game cannot be resumed: " << error << '\n';
      return StartAfresh();
    }
  }
  return true;
}

}  // namespace holdline
