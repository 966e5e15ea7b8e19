// Game services through `holdline script` sessions on one profile: a lost game, a won game, and
// what a later session shows of both.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "automation/ScriptFixture.h"
#include "game/GameController.h"
#include "session/TempDir.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::ElementsAre;

class ServicesSessionTest : public ScriptTest {
 protected:
  void SetUp() override {
    std::string error;
    folder = TempDir::Make("holdline-services-session-", error);
    ASSERT_TRUE(folder) << error;
  }

  // A new session on the same profile, as a new process would have it.
  void StartProfileSession() {
    SessionOptions options;
    options.profileDir = folder->Path();
    StartSession(options, true);
  }

  GameController& Game() {
    return *session->scene().Get(session->game().gameController)->Get<GameController>();
  }
  // The game-service lines of the log since the last call.
  std::vector<std::string> ServicesLines() {
    std::vector<std::string> lines;
    const Json reply = Send(R"({"cmd":"log"})");
    for (const Json& line : reply["lines"]) {
      const std::string text = line.get<std::string>();
      for (const char* start : {"Authenticate", "Отправляем", "Результат", "Прогресс", "Открыто", "Click"})
        if (text.rfind(start, 0) == 0) lines.push_back(text);
    }
    return lines;
  }
  // The lines ReportScore writes at once, and those of its answers.
  std::vector<std::string> ScoreLines(const GameController& g) {
    std::vector<std::string> lines;
    for (const std::string* id : {&g.ACH_1000, &g.ACH_2500, &g.ACH_5000, &g.ACH_10000})
      lines.push_back("Отправляем прогресс для " + *id);
    return lines;
  }
  std::vector<std::string> ScoreAnswerLines(const GameController& g) {
    std::vector<std::string> lines{"Результат удачно добавлен в таблицу лидеров"};
    for (const std::string* id : {&g.ACH_1000, &g.ACH_2500, &g.ACH_5000, &g.ACH_10000})
      lines.push_back("Прогресс " + *id + " обновлен");
    return lines;
  }
  // The snapshot's entry for an achievement.
  Json Achievement(const Json& state, const std::string& id) {
    for (const Json& a : state["achievements"])
      if (a["id"] == id) return a;
    ADD_FAILURE() << "no achievement " << id;
    return {};
  }

  std::unique_ptr<TempDir> folder;
};

TEST_F(ServicesSessionTest, ALostAndAWonGameAreShownByALaterSessionOnTheSameProfile) {
  // A lost game: no tower, one life left, the first enemy at the target ends it with score 0.
  StartProfileSession();
  Send(R"({"cmd":"frames","count":2})");
  EXPECT_THAT(ServicesLines(), ElementsAre("Authenticate удачно"));
  Press("NewGame");
  Send(R"({"cmd":"advance","seconds":2})");
  Press("Start");
  Game().currentLives = 1;
  for (int i = 0; i < 240 && !State()["shown"]["gameOverMenu"].get<bool>(); ++i)
    Send(R"({"cmd":"advance","seconds":1})");
  ASSERT_TRUE(State()["shown"]["gameOverMenu"].get<bool>());
  Send(R"({"cmd":"frames","count":2})");
  std::vector<std::string> expected = ScoreLines(Game());
  for (std::string& line : ScoreAnswerLines(Game())) expected.push_back(line);
  EXPECT_EQ(ServicesLines(), expected);
  EXPECT_EQ(State()["scores"], Json::array({0}));

  // A flawless won game on hard: the time scale is 0 from the win on, and the answers still come.
  StartProfileSession();
  Press("hard");
  Press("NewGame");
  Send(R"({"cmd":"advance","seconds":2})");
  Press("Start");
  Game().score = 700;
  Game().Win();
  const int won = Game().score;
  EXPECT_EQ(State()["timeScale"], 0);
  Send(R"({"cmd":"frames","count":1})");
  expected = {"Authenticate удачно"};
  for (const std::string& line : ScoreLines(Game())) expected.push_back(line);
  expected.push_back("Открыто достижение " + Game().ACH_HARD_WORK);
  expected.push_back("Открыто достижение " + Game().ACH_FLAWLESS_VICTORY);
  for (std::string& line : ScoreAnswerLines(Game())) expected.push_back(line);
  EXPECT_EQ(ServicesLines(), expected);

  // A later session shows both scores, best first, and what was unlocked.
  StartProfileSession();
  Json s = State();
  EXPECT_EQ(s["scores"], Json::array({won, 0}));
  const GameController& g = Game();
  EXPECT_EQ(Achievement(s, g.ACH_HARD_WORK)["unlocked"], true);
  EXPECT_EQ(Achievement(s, g.ACH_FLAWLESS_VICTORY)["unlocked"], true);
  EXPECT_EQ(Achievement(s, g.ACH_EASY_WALK)["unlocked"], false);
  EXPECT_EQ(Achievement(s, g.ACH_1000)["unlocked"], won >= 1000);
  EXPECT_EQ(Achievement(s, g.ACH_10000)["steps"], won);

  EXPECT_EQ(s["shown"]["leaderboard"], false);
  Press("HighScore");
  s = State();
  EXPECT_EQ(s["shown"]["leaderboard"], true);
  Press("CloseLeaderboard");
  Press("Achievements");
  s = State();
  EXPECT_EQ(s["shown"]["leaderboard"], false);
  EXPECT_EQ(s["shown"]["achievements"], true);
  Press("CloseAchievements");
  EXPECT_EQ(State()["shown"]["achievements"], false);
  EXPECT_THAT(ServicesLines(),
              ElementsAre("Authenticate удачно", "Click High Score Btn", "Click Achievements Btn"));
}

}  // namespace
}  // namespace holdline
