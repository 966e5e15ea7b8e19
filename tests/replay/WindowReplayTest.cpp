// Replays in the window, on SDL's dummy video driver: a window game resumed through the progress
// screen comes back as it was, at the speed it was played, and a saved replay plays to its
// recorded end whatever the viewer does with the mouse.
#include <gtest/gtest.h>

#include "app/WindowGame.h"
#include "automation/ControlPress.h"
#include "platform/Log.h"
#include "platform/sdl/FrontEnd.h"
#include "replay/ReplayFixture.h"
#include "replay/ReplayViewer.h"
#include "replay/ResumeScreen.h"
#include "sdl/SdlEnv.h"

namespace holdline::test {
namespace {

// Drives recorded games through one hidden SDL front end per test and checks that speed, state and
// result survive in the record. The first test destroys a game in mid-play, starts it again on the
// same profile, taps Continue and compares states. The second rebuilds a recording as a replica
// and plays it while synthetic SDL events arrive. Speed is held by both the front end and the
// recorded game, with onSpeedChanged carrying it from the window to the recording.
class WindowReplayTest : public ReplayTest {
 protected:
  WindowReplayTest() {
    frontLog.SetEcho(false);
    std::string error;
    FrontEndOptions options;
    options.window.vsync = false;
    options.window.unseen = true;
    options.audio = false;
    // A constructor cannot use ASSERT, so a failed open is only recorded here and each test
    // asserts front before it goes on.
    front = FrontEnd::Open(options, frontLog, error);
    EXPECT_TRUE(front) << error;
  }
  static RecordedGame::Options InWindow(const std::string& profile) {
    RecordedGame::Options options = On(profile);
    options.front = ReplayFront::kWindow;
    return options;
  }
  // A window game's opening played headless, at double speed from its second half.
  std::unique_ptr<Driven> Played(const std::string& profile) {
    auto game = Start(InWindow(profile));
    WindowGame window(game->game->session(), *front);
    // Passes the window's speed changes on to the recorded game, whose Speed() the resume test
    // reads back.
    window.onSpeedChanged = [&](int speed) { game->game->SpeedChanged(speed); };
    const std::vector<std::string> opening = Opening();
    for (size_t i = 0; i < opening.size(); ++i) {
      game->Send(opening[i]);
      // The change comes after the command at index size / 2: of five commands, after the third.
      if (i == opening.size() / 2) window.CycleSpeed();
    }
    game->Frames(200);
    return game;
  }
  // SDL copies the event into its queue, so the address of this local parameter need not outlive
  // the call.
  static void Push(SDL_Event e) { SDL_PushEvent(&e); }

  // Declared before front, and so set before the constructor body opens it and restored only after
  // front is destroyed.
  ScopedEnv video{"SDL_VIDEODRIVER", "dummy"};
  Log frontLog;
  std::unique_ptr<FrontEnd> front;
};

TEST_F(WindowReplayTest, AKilledWindowGameResumesThroughTheProgressScreenAtItsSpeed) {
  ASSERT_TRUE(front);
  const std::string profile = NewProfile();
  Json before;
  {
    // The inner scope destroys this game before another is started on the same profile.
    auto killed = Played(profile);
    // Killed just after the window wrote its frame count (it does once a second).
    killed->game->Flush();
    before = killed->State();
    EXPECT_EQ(killed->game->Speed(), 2);
  }

  std::string error;
  std::unique_ptr<RecordedGame> offering = RecordedGame::Start(InWindow(profile), error);
  ASSERT_TRUE(offering) << error;
  {
    WindowGame window(offering->session(), *front);
    const ControlTap tap = FindControlTap(offering->session().scene(), "Continue");
    ASSERT_TRUE(tap) << tap.error;
    // Run blocks until the scene gives way, so both halves of the tap have to be injected before
    // it.
    front->Inject(FrameInput::Down(tap.screen));
    front->Inject(FrameInput::Up(tap.screen));
    EXPECT_EQ(window.Run(), 0);  // ends: the scene gives way
  }
  ASSERT_TRUE(offering->ResumeRequested());
  // Ownership of the offering game passes on here, and offering must not be used again. The window
  // built on its session has already gone out of scope.
  std::unique_ptr<RecordedGame> resumed = ResumeScreen::Resume(*front, std::move(offering), error);
  ASSERT_TRUE(resumed) << error;
  Driven driven(std::move(resumed));
  EXPECT_EQ(driven.State(), before);
  EXPECT_EQ(driven.game->Speed(), 2);

  // The window game takes over the fast-forward control the resumed scene already has.
  WindowGame window(driven.game->session(), *front);
  window.SetSpeed(driven.game->Speed());
  EXPECT_EQ(front->speed(), 2);
  int controls = 0;
  for (ObjectId id : driven.scene().Objects())
    controls += driven.scene().Get(id)->name() == WindowGame::kSpeedControl ? 1 : 0;
  EXPECT_EQ(controls, 1);
  const ControlTap speed = FindControlTap(driven.scene(), WindowGame::kSpeedControl);
  ASSERT_TRUE(speed) << speed.error;
  // Press and release take a frame each, and the tap moves the speed from 2 to 3.
  driven.scene().RunFrame(FrameInput::Down(speed.screen));
  driven.scene().RunFrame(FrameInput::Up(speed.screen));
  EXPECT_EQ(front->speed(), 3) << "and its taps work";
}

TEST_F(WindowReplayTest, TheViewerPlaysTheReplayToItsRecordedEndWhateverTheMouseDoes) {
  ASSERT_TRUE(front);
  // A short game (the window shows frames in real time), sped up by its player.
  auto played = Start(InWindow(NewProfile()));
  uint64_t spedUp = 0;
  {
    WindowGame window(played->game->session(), *front);
    window.onSpeedChanged = [&](int speed) { played->game->SpeedChanged(speed); };
    played->SendAll({R"({"cmd":"press","control":"NewGame"})", R"({"cmd":"advance","seconds":1.5})",
                     R"({"cmd":"press","control":"Shop:Gun"})", R"({"cmd":"tap","x":0,"y":6})"});
    window.CycleSpeed();
    // Frame count at the player's speed change. The replay has to change speed at the same point,
    // so the hook below times its checks from it.
    spedUp = played->scene().time().FrameCount();
    played->SendAll({R"({"cmd":"press","control":"Start"})", R"({"cmd":"advance","seconds":4})"});
  }
  const Replay replay = played->game->CurrentReplay();
  std::string error;
  std::unique_ptr<RecordedGame> replica =
      RecordedGame::Replica(replay.header, replay.result.frames, InWindow(""), error);
  ASSERT_TRUE(replica) << error;
  Scene& scene = replica->session().scene();
  scene.log().SetEcho(false);
  bool speedKey = false;
  // Drawing serves as the timetable for the viewer's input. The hook captures locals by reference,
  // which stay alive throughout Play.
  scene.onDraw = [&] {
    const uint64_t frame = scene.time().FrameCount();
    SDL_Event e{};
    // Presses fall on frames 7, 87, 167 and releases on 47, 127, 207, since 47 % 80 is 47 and 87 %
    // 80 is 7 again.
    if (frame % 40 == 7) {  // the viewer clicks about
      e.type = frame % 80 == 7 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = 270;
      e.button.y = 400 + static_cast<int>(frame % 300);
      Push(e);
    }
    // Two frames of leave for the recorded change to reach the front end and the label.
    if (frame == spedUp + 2) {
      EXPECT_EQ(front->speed(), 2) << "the player's speed";
      for (ObjectId id : scene.Objects()) {
        if (const GameObject* o = scene.Get(id); o && o->ui && o->name() == AppControls::kSpeedControl) {
          EXPECT_EQ(o->ui->text, "Replay 2\u00d7");
        }
      }
    }
    // The flag keeps the key from being sent twice if the same frame count is drawn again.
    if (frame == spedUp + 60 && !speedKey) {
      speedKey = true;
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = SDLK_3;
      Push(e);
    }
    // Quits a little past the recorded end, so that the end is logged first. The frame count has
    // to keep rising while the time scale is 0, or this is never reached.
    if (frame == replay.result.frames + 30) {
      e.type = SDL_QUIT;
      Push(e);
    }
  };
  EXPECT_EQ(ReplayViewer::Play(*front, *replica, replay), 0);
  EXPECT_EQ(front->speed(), 3) << "the viewer's own choice";
  // Compared as a whole line, so a different frame, score, life count or wave fails the test.
  const std::string ended = "[replay] the replay ends at frame " + std::to_string(replay.result.frames) +
                            ": score " + std::to_string(replay.result.score) + ", lives " +
                            std::to_string(replay.result.lives) + ", wave " +
                            std::to_string(replay.result.wave) + ", as recorded";
  bool said = false;
  for (const std::string& line : scene.log().Lines()) said = said || line == ended;
  EXPECT_TRUE(said) << ended;
  EXPECT_EQ(scene.time().TimeScale(), 0.0f) << "the game stands still at the end";
  for (ObjectId id : scene.Objects()) {
    if (const GameObject* o = scene.Get(id); o && o->ui && o->name() == AppControls::kSaveReplay) {
      EXPECT_FALSE(o->ActiveSelf()) << "a replay offers no save";
    }
  }
}

}  // namespace
}  // namespace holdline::test
