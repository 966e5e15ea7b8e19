// A scripted game on the built-in level, through the runner as `holdline script` drives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "automation/ScriptFixture.h"
#include "platform/Format.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::AllOf;
using ::testing::HasSubstr;

class ScriptSessionTest : public ScriptTest {
 protected:
  void SetUp() override { StartSession(); }
  // The error of a refused press.
  std::string Refused(const std::string& control) {
    const Json reply = runner->Reply(R"({"cmd":"press","control":")" + control + "\"}");
    EXPECT_EQ(reply["ok"], false) << control;
    return reply.value("error", "");
  }
  const GameControllerData& config() const { return session->level().gameController; }
  std::string WaveText(int wave) const {
    return IntText(wave) + "/" + IntText(static_cast<long long>(session->level().waves.size()));
  }
};

TEST_F(ScriptSessionTest, MainMenuNewGameWavesNextPauseRestartAndGameOver) {
  Json s = State();
  EXPECT_TRUE(s["shown"]["mainMenu"]);
  EXPECT_TRUE(s["shown"]["startButton"]);
  EXPECT_EQ(s["money"], config().startMoney);
  EXPECT_EQ(s["texts"]["money"], IntText(config().startMoney));
  EXPECT_EQ(s["lives"], config().startLives);
  EXPECT_EQ(s["texts"]["wave"], WaveText(0));
  EXPECT_EQ(s["texts"]["difficulty"], "normal");
  EXPECT_EQ(s["waves"], session->level().waves.size());
  EXPECT_EQ(s["toggles"]["normal"], true);

  // What a finger cannot reach is refused: the menu lies over the start control.
  EXPECT_THAT(Refused("Start"), AllOf(HasSubstr("is covered by"), HasSubstr("on \"mainMenu\"")));
  EXPECT_NE(Refused("Resume").find("not shown"), std::string::npos);

  Press("NewGame");
  Advance(1.5);  // both halves of the fade
  s = State();
  EXPECT_FALSE(s["shown"]["mainMenu"]);
  EXPECT_FALSE(s["fade"]["shown"]);
  EXPECT_TRUE(s["shown"]["startButton"]);
  EXPECT_EQ(s["wave"], 0);

  Press("Start");
  Advance(1.0);
  s = State();
  EXPECT_FALSE(s["shown"]["startButton"]);
  EXPECT_FALSE(s["shown"]["attackDirection"]);
  EXPECT_EQ(s["texts"]["wave"], WaveText(1));
  Advance(config().waveWait * 0.5);
  EXPECT_FALSE(State()["enemies"].empty());

  // The next wave now, for money; the placeholder covers the control for a moment.
  const int money = State()["money"];
  Press("Next");
  s = State();
  EXPECT_GT(s["money"].get<int>(), money);
  EXPECT_EQ(s["wave"], 1);
  EXPECT_EQ(s["texts"]["wave"], WaveText(2));
  EXPECT_TRUE(s["shown"]["placeholderNext"]);
  EXPECT_NE(Refused("Next").find("covered by \"placeholderNext\""), std::string::npos);
  bool rewardShown = false;
  for (const Json& t : s["floatingTexts"]) rewardShown |= t["text"].get<std::string>().starts_with("+");
  EXPECT_TRUE(rewardShown) << s["floatingTexts"].dump();

  Press("Pause");
  s = State();
  EXPECT_EQ(s["timeScale"], 0.0);
  EXPECT_TRUE(s["shown"]["pauseMenu"]);
  const Json paused = s["time"];
  EXPECT_EQ(Advance(2.0)["time"], paused);  // scaled time stands still
  Press("hard");                            // the pause menu's toggle: the choice is not locked during a game
  EXPECT_EQ(State()["difficulty"], 2);
  Press("Resume");
  s = State();
  EXPECT_EQ(s["timeScale"], 1.0);
  EXPECT_FALSE(s["shown"]["pauseMenu"]);
  EXPECT_EQ(s["armor"], JsonFloat(config().hard));

  // Restart from the pause menu: a fresh game in preparation, the difficulty kept.
  Press("Pause");
  Press("Restart");
  Advance(1.5);
  s = State();
  EXPECT_FALSE(s["shown"]["pauseMenu"]);
  EXPECT_TRUE(s["shown"]["startButton"]);
  EXPECT_EQ(s["money"], config().startMoney);
  EXPECT_EQ(s["score"], 0);
  EXPECT_EQ(s["wave"], 0);
  EXPECT_EQ(s["texts"]["wave"], WaveText(0));
  EXPECT_EQ(s["texts"]["clock"], ShortestFloat(config().waveWait));
  EXPECT_TRUE(s["enemies"].empty());
  EXPECT_EQ(s["difficulty"], 2);
  EXPECT_EQ(s["toggles"]["hard"], true);

  // The back key does nothing on the desktop.
  Send(R"({"cmd":"key","key":"back"})");
  EXPECT_FALSE(State()["shown"]["pauseMenu"]);

  // With no tower built the enemies walk through: game over.
  Press("Start");
  for (int i = 0; i < 60 && State()["timeScale"] != 0.0; ++i) Advance(10.0);
  s = State();
  EXPECT_TRUE(s["shown"]["gameOverMenu"]);
  EXPECT_EQ(s["lives"], 0);
  EXPECT_EQ(s["texts"]["gameOverScore"], s["texts"]["score"]);
  EXPECT_NE(Refused("Pause").find("covered by \"gameOverMenu\""), std::string::npos);

  Press("MainMenu");
  Advance(1.5);
  s = State();
  EXPECT_TRUE(s["shown"]["mainMenu"]);
  EXPECT_FALSE(s["shown"]["gameOverMenu"]);
  EXPECT_EQ(s["lives"], config().startLives);

  Press("Quit");
  EXPECT_TRUE(runner->Ended());
}

TEST_F(ScriptSessionTest, ThePlatformOptionReachesTheGameTheBackKeyPausesOnAndroid) {
  SessionOptions options;
  options.platform = PlatformKind::kAndroid;
  StartSession(options);
  Send(R"({"cmd":"key","key":"back"})");
  Json s = State();
  EXPECT_TRUE(s["shown"]["pauseMenu"]);
  EXPECT_EQ(s["timeScale"], 0.0);
}

}  // namespace
}  // namespace holdline
