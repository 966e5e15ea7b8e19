#include "replay/ReplayViewer.h"

#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/sdl/FrontEnd.h"
#include "replay/AppControls.h"
#include "replay/Replayer.h"
#include "session/ExitStatus.h"

namespace holdline {
namespace {

constexpr int kExitNoWindow = 1;

}  // namespace

int ReplayViewer::Run(const std::string& file, const RecordedGame::Options& options, std::ostream& err) {
  const Loaded<Replay> replay = ReadReplayFile(file);
  if (!replay) {
    err << "holdline: " << replay.error << '\n';
    return kExitBadInput;
  }
  RecordedGame::Options replica = options;
  replica.session.profileDir.reset();
  std::string error;
  std::unique_ptr<RecordedGame> game =
      RecordedGame::Replica(replay.value->header, replay.value->result.frames, replica, error);
  if (!game) {
    err << "holdline: " << file << ": " << error << '\n';
    return kExitBadInput;
  }
  Log frontLog;
  FrontEndOptions window;
  window.window.title = "Holdline \u2014 Replay";
  std::unique_ptr<FrontEnd> front = FrontEnd::Open(window, frontLog, error);
  if (!front) {
    err << "holdline: " << error << '\n';
    return kExitNoWindow;
  }
  return Play(*front, *game, *replay.value);
}

int ReplayViewer::Play(FrontEnd& front, RecordedGame& game, const Replay& replay) {
  Scene& scene = game.session().scene();
  Replayer replayer(scene, replay.events, replay.result.frames);
  bool chosen = false;  // the viewer picked a speed: the recorded ones no longer count
  bool ended = false;
  // The viewer only watches: the window's speed control says so and at what speed it plays, and
  // nothing offers to save what is already a replay. Hiding the save controls changes no game: a
  // recorded tap on one lands on its panel, which does nothing either.
  ObjectId speedControl;
  for (ObjectId id : scene.Objects()) {
    GameObject* o = scene.Get(id);
    if (!o || !o->ui) continue;
    if (o->name() == AppControls::kSpeedControl) speedControl = id;
    if (o->name() == AppControls::kSaveReplay) o->SetActive(false);
  }
  auto showSpeed = [&] {
    GameObject* o = scene.Get(speedControl);
    if (!o) return;
    const std::string text = "Replay " + IntText(front.speed()) + "\u00d7";
    if (o->ui->text == text) return;
    o->ui->text = text;
    o->ui->fontSize = 15.0f;
    o->ui->pressable = false;
  };
  front.SetSpeed(1);
  front.onKeys = [&](const std::vector<Key>& keys) {
    for (Key key : keys) {
      const int speed = key == Key::k1 ? 1 : key == Key::k2 ? 2 : key == Key::k3 ? 3 : 0;
      if (speed == 0) continue;
      front.SetSpeed(speed);
      chosen = true;
    }
  };
  // One input a frame, queued ahead of the frame, so the window's own pointer never reaches it.
  auto queueNext = [&] {
    const uint64_t next = scene.time().FrameCount() + 1;
    int speed = 0;
    front.Inject(next <= replayer.LastFrame() ? replayer.InputFor(next, &speed) : FrameInput{});
    if (speed != 0 && !chosen) front.SetSpeed(speed);
  };
  queueNext();
  showSpeed();
  const int status = front.Run(scene, [&] {
    if (!ended && replayer.Done()) {
      ended = true;
      const ReplayResult now = Replayer::ResultOf(scene);
      // The game stands as the replay left it.
      scene.time().SetTimeScale(0.0f);
      scene.log().Tagged("replay",
                         "the replay ends at frame " + std::to_string(now.frames) + ": score " +
                             std::to_string(now.score) + ", lives " + std::to_string(now.lives) + ", wave " +
                             std::to_string(now.wave) +
                             (now == replay.result ? ", as recorded" : ", which is not what it recorded"));
    }
    queueNext();
    showSpeed();
  });
  front.onKeys = nullptr;
  return status;
}

}  // namespace holdline
