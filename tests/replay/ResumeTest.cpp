// A game killed at any moment is offered again at the next start, and Continue brings back the
// very state it had: the killed process's objects are dropped without any proper end, as a kill
// drops them, and the resumed game is compared with the same game played without a break.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "automation/ControlPress.h"
#include "level/EmbeddedData.h"
#include "platform/Log.h"
#include "replay/Recording.h"
#include "replay/ReplayFixture.h"

namespace holdline::test {
namespace {

// Plays a recorded game on a profile directory, drops its objects and starts again on the same
// directory to see what that start offers. The directory is what links the two runs, so a game
// that comes back was read from its database. Continue needs a started game whose menu offers one:
// it presses the control, then hands that RecordedGame over to Resume. Success is judged by
// comparing whole State() snapshots with those of a twin game, on another profile, that got the
// same commands and was not dropped. Refusals are judged by the menu's label, the log line or the
// error text.
class ResumeTest : public ReplayTest {
 protected:
  // The front is part of what makes a recording resumable, so a test that plays in the window must
  // use these options for the killed run and for the start after it.
  static RecordedGame::Options InWindow(const std::string& profile) {
    RecordedGame::Options options = On(profile);
    options.front = ReplayFront::kWindow;
    return options;
  }
  // This is the scene's own count, which also takes in frames run by commands such as advance, so
  // two games driven by different calls can be lined up by it.
  static uint64_t FrameOf(Driven& d) { return d.scene().time().FrameCount(); }
  // Runs `d` on to frame `frame`.
  static void RunTo(Driven& d, uint64_t frame) {
    // Both counts are unsigned: a target already passed would wrap in the subtraction below and
    // ask for an almost endless run. A failed check returns from RunTo, not from the test that
    // called it.
    ASSERT_LE(FrameOf(d), frame);
    d.Frames(frame - FrameOf(d));
  }
  // A profile whose last game was left unfinished, then edited with `sql`.
  std::string UnfinishedThenEdited(const std::string& sql) {
    const std::string profile = NewProfile();
    // The started game is a temporary and is destroyed at the end of this statement, so it is gone
    // before Edit opens the same database.
    Start(On(profile))->SendAll(Opening());
    Edit(profile, sql);
    return profile;
  }
};

TEST_F(ResumeTest, AGameKilledAtARandomFrameResumesToTheStateTheUnbrokenGameHadThere) {
  // Frames nobody chose, the same in every run.
  std::mt19937 pick(20240611);
  const std::string profile = NewProfile();
  // The twin gets a profile of its own, so the two recordings never meet. Both have seed 11 from
  // On(), without which the states could not be compared.
  auto unbroken = Start(InWindow(NewProfile()));
  unbroken->SendAll(Opening());

  auto killed = Start(InWindow(profile));
  killed->SendAll(Opening());
  // The kill falls 300 to 1499 frames after the opening. The remainder of the raw mt19937 output
  // is used because its sequence is fixed by the standard, while the library distributions may
  // give other numbers elsewhere.
  const uint64_t kill = FrameOf(*killed) + 300 + pick() % 1200;
  RunTo(*killed, kill);
  // An empty field would make the comparison below prove little, so enemies must be on it at the
  // kill.
  ASSERT_GT(killed->State()["enemies"].size(), 0u) << "killed mid-wave";
  killed.reset();

  auto resumed = Continue(Start(InWindow(profile)));
  // The window writes the frame count once a second between inputs: at most that much is redone.
  const uint64_t at = FrameOf(*resumed);
  // Together the two checks put the resumed frame within the last kMarkFrames frames up to the
  // kill. With a kill at frame 5000 and marks m frames apart, it lies from 5001 - m to 5000.
  // Adding on the left avoids an unsigned subtraction.
  EXPECT_LE(at, kill);
  EXPECT_GT(at + Recording::kMarkFrames, kill);
  // The twin has waited at the end of the opening until now. Had it been run to the kill frame
  // earlier, it could be past the resumed game, and a scene cannot be run backwards.
  RunTo(*unbroken, at);
  EXPECT_EQ(resumed->State(), unbroken->State());

  // Played on, and killed again: the recording went on, so it resumes again.
  const std::vector<std::string> more = {R"({"cmd":"press","control":"Shop:Gun"})",
                                         R"({"cmd":"tap","x":3,"y":6})", R"({"cmd":"advance","seconds":4})"};
  // Both games stand on the same frame here, so the same commands reach them at the same moment
  // and the states stay comparable.
  resumed->SendAll(more);
  unbroken->SendAll(more);
  const uint64_t second = FrameOf(*resumed) + pick() % 900;
  RunTo(*resumed, second);
  resumed.reset();
  auto again = Continue(Start(InWindow(profile)));
  RunTo(*unbroken, FrameOf(*again));
  EXPECT_GT(FrameOf(*again) + Recording::kMarkFrames, second);
  const Json state = again->State();
  EXPECT_EQ(state, unbroken->State());
  // Three towers come from the opening and the fourth from the commands sent after the first
  // resume, so the count shows that those were recorded too.
  EXPECT_EQ(state["towers"].size(), 4u);
}

TEST_F(ResumeTest, ContinueIsOfferedOnlyForAGameLeftUnfinished) {
  // A wave started with no tower built and left to run for 100 seconds is lost.
  const std::vector<std::string> lost = {
      R"({"cmd":"press","control":"NewGame"})", R"({"cmd":"advance","seconds":1.5})",
      R"({"cmd":"press","control":"Start"})", R"({"cmd":"advance","seconds":100})"};
  // The first list is taken by value, so the shared lists stay as they are for the other cases.
  auto plus = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::string pause = R"({"cmd":"press","control":"Pause"})";
  // Leaving or restarting a game takes some frames to play out, so these two seconds pass before
  // the game is dropped.
  const std::string settle = R"({"cmd":"advance","seconds":2})";
  const struct {
    const char* how;
    std::vector<std::string> commands;
    bool offered;
  } cases[] = {
      {"the main menu only", {R"({"cmd":"press","control":"hard"})"}, false},
      {"mid-wave", Opening(), true},
      {"paused", plus(Opening(), {pause}), true},
      {"in the fade into a game",
       {R"({"cmd":"press","control":"NewGame"})", R"({"cmd":"frames","count":40})"},
       true},
      {"lost", lost, false},
      {"back in the main menu", plus(Opening(), {pause, R"({"cmd":"press","control":"MainMenu"})", settle}),
       false},
      {"restarted from the pause menu",
       plus(Opening(), {pause, R"({"cmd":"press","control":"Restart"})", settle}), true},
      {"restarted after the loss", plus(lost, {R"({"cmd":"press","control":"Restart"})", settle}), true},
  };
  for (const auto& c : cases) {
    // The offer concerns the last game of a profile, so a shared one would let an earlier case
    // decide a later one.
    const std::string profile = NewProfile();
    Start(On(profile))->SendAll(c.commands);
    auto next = Start(On(profile));
    // The recorded game's own answer and the control on the menu are checked apart, since either
    // could be right without the other.
    EXPECT_EQ(next->game->ContinueOffered(), c.offered) << c.how;
    EXPECT_EQ(static_cast<bool>(FindControlTap(next->scene(), "Continue")), c.offered) << c.how;
  }
}

TEST_F(ResumeTest, ANewGameInsteadOfContinueWithdrawsTheOffer) {
  const std::string profile = NewProfile();
  Start(On(profile))->SendAll(Opening());
  // Started and left on its main menu: the unfinished game is still the last one played.
  Start(On(profile))->Send(R"({"cmd":"advance","seconds":3})");
  auto other = Start(On(profile));
  ASSERT_TRUE(other->game->ContinueOffered());
  other->SendAll({R"({"cmd":"press","control":"NewGame"})", R"({"cmd":"advance","seconds":1.5})",
                  R"({"cmd":"press","control":"Pause"})", R"({"cmd":"press","control":"MainMenu"})",
                  R"({"cmd":"advance","seconds":2})"});
  EXPECT_TRUE(other->State()["shown"]["mainMenu"]);
  EXPECT_FALSE(FindControlTap(other->scene(), "Continue")) << "withdrawn once a game started";
  other.reset();
  // The game started in place of Continue is now the last one played, and it ended properly. The
  // older unfinished game must not come back from behind it.
  EXPECT_FALSE(Start(On(profile))->game->ContinueOffered()) << "the last game ended in the main menu";
}

TEST_F(ResumeTest, AGameOfAnotherBuildLevelOrFrontIsNotOfferedAndTheMenuAndTheLogSayWhy) {
  // NewProfile serves here just as a temporary folder for the level file, and no game is played on
  // it.
  const std::string levelFile = (std::filesystem::path(NewProfile()) / "level.json").string();
  nlohmann::json level = nlohmann::json::parse(DefaultLevelJson());
  level["gameController"]["startMoney"] = 500;
  // The file is indented while the expected hash below is taken from the compact dump, so the case
  // holds only if LevelHash ignores layout. The temporary stream closes at the end of the
  // statement, before a game reads the file.
  std::ofstream(levelFile) << level.dump(1);
  RecordedGame::Options otherBuild = On("", "2.0.0");
  RecordedGame::Options otherLevel = On("");
  otherLevel.session.levelFile = levelFile;
  RecordedGame::Options otherFront = InWindow("");
  const struct {
    const char* what;
    RecordedGame::Options options;
    std::string why;
    std::string label;  // on the main menu, where Continue would be
  } cases[] = {
      {"build", otherBuild,
       "it was played by holdline 1.2.3 (build " + CurrentBuild("1.2.3").build +
           "), and this is holdline 2.0.0 (build " + CurrentBuild("2.0.0").build + ")",
       "Cannot continue: another version"},
      {"level", otherLevel,
       "it was played on the level default.json (level hash " + LevelHash(DefaultLevelJson()) +
           "), and the level here is " + levelFile + " (level hash " + LevelHash(level.dump()) + ")",
       "Cannot continue: another level"},
      {"front", otherFront, "it was played through holdline script, and this game runs in the window",
       "Cannot continue: played by a script"},
  };
  // The case is copied because its profile directory is filled in below and the table is const.
  for (auto c : cases) {
    const std::string profile = NewProfile();
    // The unfinished game is played as version 1.2.3, on the built-in level and by script, so the
    // options of a case differ from it in one of these three.
    Start(On(profile))->SendAll(Opening());
    c.options.session.profileDir = profile;
    auto next = Start(c.options);
    EXPECT_FALSE(next->game->ContinueOffered()) << c.what;
    EXPECT_TRUE(Logged(*next, "[replay] the unfinished game cannot be continued: " + c.why)) << c.what;
    EXPECT_EQ(MenuSays(*next), c.label) << c.what;
    EXPECT_EQ(next->State()["notice"], c.label) << "the protocol shows it too";
    // Gone with the main menu, as Continue goes.
    next->SendAll({R"({"cmd":"press","control":"NewGame"})", R"({"cmd":"advance","seconds":1.5})",
                   R"({"cmd":"press","control":"Pause"})", R"({"cmd":"press","control":"MainMenu"})",
                   R"({"cmd":"advance","seconds":2})"});
    EXPECT_TRUE(next->State()["shown"]["mainMenu"]);
    // MenuSays gives an empty text when no active object has the name Continue. The check above
    // that the main menu is shown keeps a hidden menu from passing for a withdrawn label.
    EXPECT_EQ(MenuSays(*next), "") << c.what;
  }
}

TEST_F(ResumeTest, AFrameCountTheRecordingCannotHaveIsNotOfferedAndTheMenuSaysWhy) {
  // The length of a recording can be damaged in two places: the count in its own row and the frame
  // of its last input. Both huge values still fit SQLite's signed 64-bit integers, so they are
  // stored unchanged and must come back in the message digit for digit.
  const struct {
    const char* what;
    uint64_t frames;
    std::string sql;
  } cases[] = {
      {"its frame count", 1000000000000, "UPDATE recordings SET frames = 1000000000000"},
      {"an input's frame", 9000000000000000000,
       "UPDATE recording_inputs SET frame = 9000000000000000000 WHERE rowid = (SELECT max(rowid) FROM "
       "recording_inputs)"},
  };
  for (const auto& c : cases) {
    const std::string profile = UnfinishedThenEdited(c.sql);
    auto next = Start(On(profile));
    EXPECT_FALSE(next->game->ContinueOffered()) << c.what;
    EXPECT_EQ(MenuSays(*next), "Cannot continue: the recording is too long") << c.what;
    // The limit depends on the level, so it is asked of the level in play and not written into the
    // expected text.
    const uint64_t most = Replayer::MaxFrames(next->game->session().level());
    EXPECT_TRUE(Logged(
        *next, "[replay] the unfinished game cannot be continued: it runs " + std::to_string(c.frames) +
                   " frames, and a recording on this level runs at most " + std::to_string(most)))
        << c.what;
  }
}

TEST_F(ResumeTest, AnUnfinishedGameThatCannotBeReadFailsToResumeOnceAndIsNotOfferedAgain) {
  // The second edit changes the text and leaves the column alone: in a row whose frame column is
  // 512, a line beginning {"frame":512, then begins {"frame":9000000000000000000, while the column
  // still says 512.
  const struct {
    const char* what;
    std::string sql;
    std::string error;
  } cases[] = {
      {"a line that is no input", "UPDATE recording_inputs SET line = 'damaged' WHERE rowid = 3",
       "input row 3: "},
      // The offer counts the frames by the rows' frame column; the line is what is played.
      {"a last line beyond its frame",
       "UPDATE recording_inputs SET line = replace(line, '{\"frame\":' || frame || ',', "
       "'{\"frame\":9000000000000000000,') WHERE rowid = (SELECT max(rowid) FROM recording_inputs)",
       "its frame column says "},
  };
  for (const auto& c : cases) {
    const std::string profile = UnfinishedThenEdited(c.sql);
    auto offering = Start(On(profile));
    // The press must succeed, which shows that the damage goes unnoticed while the game is being
    // offered. The fixture's Continue is not used, as it expects the resume to work.
    offering->Send(R"({"cmd":"press","control":"Continue"})");
    std::string error;
    EXPECT_FALSE(RecordedGame::Resume(std::move(offering->game), error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    // A game that failed to resume must not be offered by the next start, or the player would meet
    // the same failure again.
    EXPECT_FALSE(Start(On(profile))->game->ContinueOffered()) << c.what;
  }
}

TEST_F(ResumeTest, TheResumedGameReportsNothingTwiceAndFindsTheSettingsItLeft) {
  // A lost game (its score reported), then a second one with the sounds switched off on its pause
  // menu; killed. The next start switches the music off on its main menu, then continues.
  const std::vector<std::string> played = {
      R"({"cmd":"press","control":"NewGame"})",  R"({"cmd":"advance","seconds":1.5})",
      R"({"cmd":"press","control":"Shop:Gun"})", R"({"cmd":"tap","x":0,"y":6})",
      R"({"cmd":"press","control":"Shop:Gun"})", R"({"cmd":"tap","x":1,"y":4})",
      R"({"cmd":"press","control":"Start"})",    R"({"cmd":"advance","seconds":200})",
      R"({"cmd":"press","control":"Restart"})",  R"({"cmd":"advance","seconds":2})",
      R"({"cmd":"press","control":"Pause"})",    R"({"cmd":"press","control":"SoundsPause"})",
      R"({"cmd":"press","control":"Resume"})",   R"({"cmd":"advance","seconds":3})"};
  const std::string profile = NewProfile();
  auto unbroken = Start(On(NewProfile()));
  unbroken->SendAll(played);
  const Json expected = unbroken->State();
  // One score is expected because the first game was lost and the second is still going. Reporting
  // the loss again on resume would make it two.
  ASSERT_EQ(expected["scores"].size(), 1u);
  ASSERT_GT(expected["scores"][0], 0);
  ASSERT_EQ(expected["settings"]["soundsKey"], 0);

  Start(On(profile))->SendAll(played);
  auto offering = Start(On(profile));
  offering->Send(R"({"cmd":"press","control":"Music"})");
  // Without this check the later one for musicKey 1 could pass merely because the switch never
  // took effect.
  ASSERT_EQ(offering->State()["settings"]["musicKey"], 0);
  auto resumed = Continue(std::move(offering));
  const Json state = resumed->State();
  // Unlike in the first test, no frames are run to catch up: the scripted game must come back
  // where its last command ended.
  EXPECT_EQ(state, expected);
  EXPECT_EQ(state["settings"]["musicKey"], 1)
      << "the main menu's switch of the process that resumed is undone";
  EXPECT_EQ(state["achievements"], expected["achievements"]) << "steps counted once";

  // From here on the real services and the profile's store: what happens now is kept.
  resumed->SendAll({R"({"cmd":"press","control":"Pause"})", R"({"cmd":"press","control":"MusicPause"})"});
  EXPECT_EQ(resumed->State()["settings"]["musicKey"], 0);
  resumed.reset();
  // This start does not press Continue, so the 0 it shows comes from the profile and not from a
  // replayed input.
  EXPECT_EQ(Start(On(profile))->State()["settings"]["musicKey"], 0);
}

}  // namespace
}  // namespace holdline::test
