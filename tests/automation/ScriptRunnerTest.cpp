// The runner on a small scene of its own: the protocol's rules, and taps through the real pointer path.
#include "automation/ScriptRunner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "platform/Format.h"
#include "platform/SceneFixture.h"
#include "session/ExitStatus.h"

namespace holdline::test {
namespace {

using Json = nlohmann::ordered_json;

// Feeds JSON command lines to a script runner, one at a time through Reply or as a whole stream
// through Run, and checks the replies, the frames that passed and what the scene recorded. Clicks
// on buttons and pointer events on the marker are appended to one shared journal, so an empty
// journal shows that no control was reached. The scene and its clock carry on from command to
// command, so several tests take the frame count first and compare the difference. A runner that
// has ended stays ended, which is why the quit test makes a second one.
class ScriptRunnerTest : public MarkerSceneTest {
 protected:
  // The label joins the name and the object's index, so two buttons of the same name leave
  // different journal entries. It is captured by value because the click comes long after this
  // function has returned.
  GameObject& Button(const std::string& name, Vec2 offset = {}) {
    GameObject& b = scene.Create(name);
    b.ui = UiElement{};
    b.ui->kind = UiKind::kButton;
    b.ui->rect.size = {200, 100};
    b.ui->rect.offset = offset;
    const std::string label = name + "#" + std::to_string(b.id().index);
    b.ui->onClick = [this, label] { journal.push_back(label); };
    return b;
  }
  // Goes past the line reading of Run, so line breaks, the length cap and lost output can only be
  // tested through Run.
  Json Send(const std::string& line) { return runner.Reply(line); }
  uint64_t FrameCount() const { return scene.time().FrameCount(); }

  // Must be declared before the runner: members are built in order of declaration, and the
  // runner's constructor is given this object.
  Snapshot snapshot{scene};
  ScriptRunner runner{scene, snapshot};
};

// Nine input lines must give nine replies, one each, so that a script can match them by position.
// The blank line counts too and gets an error, and a refused line neither stops the runner nor
// moves the clock.
TEST_F(ScriptRunnerTest, AnswersEveryLineInOrderAndGoesOnAfterBadOnes) {
  std::istringstream in(
      "{\"cmd\":\"advance\",\"seconds\":0.5}\n"
      "not json\n"
      "\n"
      "{\"cmd\":\"no-such-command\"}\r\n"
      "{\"cmd\":\"advance\",\"seconds\":\"x\"}\n" +
      std::string(ScriptCommand::kMaxLineLength + 10, 'x') +
      "\n"
      "{\"cmd\":\"frames\",\"count\":3}\n"
      "{\"cmd\":\"save-replay\",\"file\":\"a.replay\"}\n"
      "{\"cmd\":\"state\"}");  // the last line needs no line break
  std::ostringstream out;
  EXPECT_EQ(runner.Run(in, out), 0);

  std::vector<Json> replies;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) replies.push_back(Json::parse(line));
  ASSERT_EQ(replies.size(), 9u);
  // One entry for each input line, in order; only the two commands that run frames and the final
  // state query succeed.
  const bool ok[] = {true, false, false, false, false, false, true, false, true};
  for (size_t i = 0; i < replies.size(); ++i) {
    EXPECT_EQ(replies[i]["ok"], ok[i]) << i << ": " << replies[i].dump();
    EXPECT_EQ(replies[i].contains("error"), !ok[i]) << i;
  }
  // Half a second at 60 frames a second is 30 frames.
  EXPECT_EQ(replies[0]["frames"], 30);
  EXPECT_EQ(replies[3]["error"], "unknown command \"no-such-command\"");
  EXPECT_EQ(replies[7]["error"], "this session keeps no replay");
  // One frame had already run before the script; the script adds 30 from advance and 3 from
  // frames. The refused advance with a text for its seconds adds none.
  EXPECT_EQ(FrameCount(), 1u + 33u);
  EXPECT_EQ(replies[6]["time"], JsonFloat(scene.time().Time()));
  // The state query runs no frame, so it reports the same time as the frames command before it.
  EXPECT_EQ(replies[8]["time"], replies[6]["time"]);
}

TEST_F(ScriptRunnerTest, ALineOverTheCapIsRefusedWholeAndTheNextLineRuns) {
  // A good command padded to exactly the longest line there may be.
  const size_t max = ScriptCommand::kMaxLineLength;
  std::string longest = R"({"cmd":"frames","count":1})";
  // Trailing spaces are still valid JSON, so the padding changes the length of the line and not
  // its meaning.
  longest.resize(max, ' ');
  const std::string more = R"({"cmd":"frames","count":5})";
  const struct {
    std::string line;
    size_t tooLong;  // the length the error gives; 0: the line runs
  } cases[] = {
      {longest + "\r\n", 0},
      {longest + "\n", 0},
      {longest + " \n", max + 1},
      // A "\r" followed by more bytes is no line break: they belong to the line.
      {longest + "\r" + more + "\n", max + 1 + more.size()},
      {longest + "\r\r\n", max + 1},
  };
  for (const auto& c : cases) {
    // The follow-up command runs 2 frames, a count that tells it apart from the 1 of the padded
    // command and the 5 of the tail after the lone "\r".
    std::istringstream in(c.line + R"({"cmd":"frames","count":2})" + "\n");
    std::ostringstream out;
    const uint64_t before = FrameCount();
    EXPECT_EQ(runner.Run(in, out), 0);
    std::istringstream lines(out.str());
    std::string first, second, extra;
    std::getline(lines, first);
    std::getline(lines, second);
    // A third reply would mean that the rest of an overlong line had been taken for a line of its
    // own.
    EXPECT_FALSE(std::getline(lines, extra));
    const Json reply = Json::parse(first);
    if (c.tooLong == 0) {
      EXPECT_EQ(reply["ok"], true) << first;
    } else {
      // The error gives the full length of the line, not the point where the cap was passed. The
      // 26 bytes of the second command after a lone "\r" make it the cap plus 27, while "\r\r\n"
      // adds just 1, as its last two bytes are the line break.
      EXPECT_EQ(reply["error"],
                "line too long: " + std::to_string(c.tooLong) + " bytes, at most " + std::to_string(max));
    }
    EXPECT_EQ(Json::parse(second)["ok"], true);
    // A line that fits gives 1 + 2 = 3 frames and a refused one 0 + 2 = 2. Had the tail of the
    // overlong line been run, its 5 frames would show here.
    EXPECT_EQ(FrameCount() - before, (c.tooLong == 0 ? 1u : 0u) + 2u) << c.tooLong;
  }
}

TEST_F(ScriptRunnerTest, AReplyThatCannotBeWrittenStopsTheRunner) {
  // What a stream to a pipe whose reader has gone does when SIGPIPE is ignored: every write fails.
  struct Gone : std::streambuf {
    // The buffer has no storage of its own, so every character written comes here, and returning
    // eof makes the stream go bad.
    int_type overflow(int_type) override { return traits_type::eof(); }
  } gone;
  std::ostream out(&gone);
  std::istringstream in("{\"cmd\":\"frames\",\"count\":1}\n{\"cmd\":\"frames\",\"count\":1}\n");
  const uint64_t before = FrameCount();
  EXPECT_EQ(runner.Run(in, out), kExitOutputLost);
  // The first command has already run when its reply fails to go out, hence one frame and not
  // zero.
  EXPECT_EQ(FrameCount() - before, 1u) << "the second command must not run";
  std::string unread;
  // The second line must still be in the stream: the runner stops before it reads on.
  EXPECT_TRUE(std::getline(in, unread));
  EXPECT_EQ(unread, "{\"cmd\":\"frames\",\"count\":1}");
}

TEST_F(ScriptRunnerTest, AdvanceRunsTheNearestWholeNumberOfFramesAndAtLeastOne) {
  // Frames are seconds times 60, rounded: 0.025 gives 1.5 and so 2. A time of 0.001 gives 0.06,
  // which would round to 0 but is raised to 1; only an exact 0 runs no frame.
  const std::pair<double, int> cases[] = {{0.0, 0}, {0.001, 1},      {0.025, 2},
                                          {0.1, 6}, {1.0 / 60.0, 1}, {2.0, 120}};
  for (const auto& [seconds, frames] : cases) {
    const uint64_t before = FrameCount();
    // std::to_string keeps six decimals, so 1/60 is sent as 0.016667, which is a hair over one
    // frame and still has to round to 1.
    const Json reply = Send(R"({"cmd":"advance","seconds":)" + std::to_string(seconds) + "}");
    EXPECT_EQ(reply["frames"], frames) << seconds;
    EXPECT_EQ(FrameCount() - before, uint64_t(frames)) << seconds;
  }
}

TEST_F(ScriptRunnerTest, PressTapsTheShownControlOfThatName) {
  // The hidden button is made first, so a lookup that took the first object of that name would
  // find the wrong one.
  GameObject& hidden = Button("Restart");
  hidden.SetActive(false);
  GameObject& shown = Button("Restart", {0, 200});
  const uint64_t before = FrameCount();
  const Json reply = Send(R"({"cmd":"press","control":"Restart"})");
  EXPECT_EQ(reply["ok"], true) << reply.dump();
  EXPECT_EQ(journal, std::vector<std::string>{"Restart#" + std::to_string(shown.id().index)});
  // One frame for the pointer going down and one for its release.
  EXPECT_EQ(FrameCount() - before, 2u);
}

TEST_F(ScriptRunnerTest, PressRefusesAndTapsNothingWhenNoFingerCouldPressTheControl) {
  Button("Hidden").SetActive(false);
  Button("Locked").ui->pressable = false;
  Button("Covered", {0, -300});
  // Made after the button and at the same offset, 300 by 300 against the button's 200 by 100, so
  // it hides the whole button from a finger.
  GameObject& panel = scene.Create("Menu");
  panel.ui = UiElement{};
  panel.ui->rect.offset = {0, -300};
  panel.ui->rect.size = {300, 300};
  Button("Away", {2000, 0});
  GameObject& label = scene.Create("Label");
  label.ui = UiElement{};
  label.ui->kind = UiKind::kText;
  label.ui->rect.offset = {0, 300};

  const std::pair<std::string, std::string> cases[] = {
      {"Hidden", "control \"Hidden\" is not shown"},
      {"Locked", "control \"Locked\" is not pressable"},
      {"Covered", "control \"Covered\" is covered by \"Menu\""},
      {"Away", "control \"Away\" lies off the screen"},
      {"Label", "\"Label\" is not a button or a toggle"},
      {"Nothing", "no control named \"Nothing\""},
      {std::string(500'000, 'q'),
       "no control named \"" + std::string(kExcerptBytes, 'q') + "\u2026\" (500000 bytes)"},
  };
  const uint64_t before = FrameCount();
  for (const auto& [control, error] : cases) {
    const Json reply = Send(R"({"cmd":"press","control":")" + control + "\"}");
    EXPECT_EQ(reply["ok"], false) << control;
    // Looks for the text anywhere in the error, which may say more around it. The
    // half-million-byte name must come back as an excerpt with its full size, so that a huge input
    // does not make a huge reply.
    EXPECT_NE(reply.value("error", "").find(error), std::string::npos) << reply.dump();
  }
  // A refusal is decided before any input is sent: not even a frame passes.
  EXPECT_EQ(FrameCount(), before);
  EXPECT_TRUE(journal.empty());
}

TEST_F(ScriptRunnerTest, TapGoesThroughTheHitTestAndNamesWhatTookTheClick) {
  Json reply = Send(R"({"cmd":"tap","x":1,"y":6})");
  EXPECT_EQ(reply["hit"], "marker");
  EXPECT_EQ(journal, (std::vector<std::string>{"marker:down", "marker:up", "marker:click"}));

  // A tap on empty ground is a success with a null hit, unlike a tap off the screen, which is an
  // error.
  reply = Send(R"({"cmd":"tap","x":-2,"y":3})");
  EXPECT_EQ(reply["ok"], true);
  EXPECT_TRUE(reply["hit"].is_null());

  // A panel over the marker takes the tap, as it would take a finger.
  GameObject& panel = scene.Create("Menu");
  panel.ui = UiElement{};
  panel.ui->rect.stretch = true;
  journal.clear();
  reply = Send(R"({"cmd":"tap","x":1,"y":6})");
  EXPECT_EQ(reply["hit"], "Menu");
  EXPECT_TRUE(journal.empty());

  reply = Send(R"({"cmd":"tap","x":1,"y":60})");
  EXPECT_EQ(reply["ok"], false);
  EXPECT_NE(reply.value("error", "").find("off the screen"), std::string::npos);
}

TEST_F(ScriptRunnerTest, DragHoldsThePointerDownAndMovesItEveryFrame) {
  // Watches the pointer in every frame tick.
  struct Watcher : BehaviourOf<Watcher> {
    std::vector<std::pair<Vec2, bool>>* seen = nullptr;
    void OnFrame() override { seen->push_back({scene().input().pointer, scene().input().held}); }
  };
  std::vector<std::pair<Vec2, bool>> seen;
  scene.Create("watcher").Add<Watcher>().seen = &seen;

  // 0.05 seconds is 3 frames of movement, and the frame of the press comes before them, so 4 in
  // all.
  const Json reply = Send(R"({"cmd":"drag","from":[1,6],"to":[1,2],"seconds":0.05})");
  EXPECT_EQ(reply["frames"], 4);  // down, two moves, up
  ASSERT_EQ(seen.size(), 4u);
  const Vec2 a = scene.WorldToScreen({1, 6});
  const Vec2 b = scene.WorldToScreen({1, 2});
  for (size_t i = 0; i < seen.size(); ++i) {
    // The pointer is at 0, 1/3, 2/3 and all of the way in the four frames, so the release happens
    // exactly at the end point.
    EXPECT_NEAR(seen[i].first.y, a.y + (b.y - a.y) * static_cast<float>(i) / 3.0f, 1e-3) << i;
    EXPECT_EQ(seen[i].second, i < 3) << i;  // held until the last frame's release
  }
  // Pressed on the marker, released elsewhere: no click.
  EXPECT_EQ(journal, (std::vector<std::string>{"marker:down", "marker:up"}));
}

TEST_F(ScriptRunnerTest, KeyAndAppNotificationsTakeOneFrame) {
  const uint64_t before = FrameCount();
  Send(R"({"cmd":"app","paused":true})");
  EXPECT_TRUE(scene.platform().paused);
  Send(R"({"cmd":"app","paused":false})");
  EXPECT_FALSE(scene.platform().paused);
  Send(R"({"cmd":"key","key":"back"})");
  EXPECT_TRUE(scene.input().backKey);
  EXPECT_EQ(FrameCount() - before, 3u);
}

TEST_F(ScriptRunnerTest, QuitAndAQuittingGameEndTheInput) {
  // The state command after quit must get no reply, so two line breaks are expected for three
  // commands.
  std::istringstream in("{\"cmd\":\"state\"}\n{\"cmd\":\"quit\"}\n{\"cmd\":\"state\"}\n");
  std::ostringstream out;
  EXPECT_EQ(runner.Run(in, out), 0);
  const std::string replies = out.str();
  EXPECT_EQ(std::count(replies.begin(), replies.end(), '\n'), 2);
  EXPECT_TRUE(runner.Ended());

  // A control that quits the application: its reply is the last one.
  ScriptRunner second(scene, snapshot);
  // Replaces the handler that writes to the journal. The quit request is raised in the middle of
  // the press, which must still finish and be answered.
  Button("Quit").ui->onClick = [this] { scene.platform().quitRequested = true; };
  std::istringstream in2("{\"cmd\":\"press\",\"control\":\"Quit\"}\n{\"cmd\":\"state\"}\n");
  std::ostringstream out2;
  EXPECT_EQ(second.Run(in2, out2), 0);
  const std::string replies2 = out2.str();
  EXPECT_EQ(replies2.substr(0, 11), "{\"ok\":true,");
  EXPECT_EQ(std::count(replies2.begin(), replies2.end(), '\n'), 1);
}

TEST_F(ScriptRunnerTest, LogRepliesWithTheLinesSinceThePreviousLog) {
  scene.log().Write("one");
  EXPECT_EQ(Send(R"({"cmd":"log"})")["lines"], Json::array({"one"}));
  scene.log().Write("two");
  scene.log().Write("three");
  // Each log command starts where the last one stopped, so "one" does not come back, and with
  // nothing new the reply is an empty array rather than an error.
  EXPECT_EQ(Send(R"({"cmd":"log"})")["lines"], Json::array({"two", "three"}));
  EXPECT_EQ(Send(R"({"cmd":"log"})")["lines"], Json::array());
}

TEST_F(ScriptRunnerTest, PathSearchesAroundTowers) {
  // Eight boxes at y 2, from x -4 to x 3, stand across the straight way from (0,5) to (0,0); the
  // route is expected to go round by x 4.
  for (int x = -4; x <= 3; ++x) {
    GameObject& wall = scene.Create("wall");
    wall.SetPosition({static_cast<float>(x), 2});
    ColliderDesc box{ColliderShape::kBox};
    box.size = {0.9f, 0.9f};
    box.layer = scene.physics().Layer("Tower");
    wall.SetCollider(box);
  }
  const Json reply = Send(R"({"cmd":"path","from":[0,5],"to":[0,0]})");
  ASSERT_EQ(reply["ok"], true) << reply.dump();
  const Json& route = reply["route"];
  ASSERT_FALSE(route.empty());
  // The route is listed from the target back to the start, so its first point is the destination.
  EXPECT_EQ(route.front(), Json::array({0.0, 0.0}));
  bool passesTheGap = false;
  for (const Json& p : route) passesTheGap |= p == Json::array({4.0, 2.0});
  EXPECT_TRUE(passesTheGap) << route.dump();
  EXPECT_EQ(Send(R"({"cmd":"state"})")["solid"].size(), 8u);
}

}  // namespace
}  // namespace holdline::test
