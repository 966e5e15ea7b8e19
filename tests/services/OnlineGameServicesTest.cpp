// The online back end against a scripted transport: it registers once and keeps the token in the
// profile, sends a finished game's replay, keeps a score queued in the profile while the server
// cannot take it, and shows the server's board, or the device's own when the server is away. The
// game's callbacks get the local back end's answers, in the next frame, whatever the network does.
#include "services/OnlineGameServices.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/Database.h"
#include "services/LocalGameServices.h"
#include "services/ServicesFixture.h"

namespace holdline::test {
namespace {

using ::testing::ElementsAre;

// Answers each request with what `answer` gives, and records it ("POST /v1/scores"). With
// `later`, as the browser's transport does: the answers wait until the test hands them out.
class ScriptedTransport : public HttpTransport {
 public:
  struct Shared {
    std::mutex mutex;
    std::vector<HttpRequest> sent;
    std::function<HttpAnswer(const HttpRequest&)> answer;
    bool later = false;
    std::vector<std::function<void()>> waiting;  // answers not handed out yet
  };
  explicit ScriptedTransport(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  HttpAnswer Send(const HttpRequest& request) override {
    std::lock_guard lock(shared_->mutex);
    shared_->sent.push_back(request);
    return shared_->answer(request);
  }
  bool AnswersLater() const override { return shared_->later; }
  void SendLater(const HttpRequest& request, std::function<void(HttpAnswer)> done) override {
    HttpAnswer answer = Send(request);
    std::lock_guard lock(shared_->mutex);
    shared_->waiting.push_back([done = std::move(done), answer = std::move(answer)] { done(answer); });
  }

 private:
  std::shared_ptr<Shared> shared_;
};

HttpAnswer Answer(int status, std::string body, std::map<std::string, std::string> headers = {}) {
  return {status, std::move(body), std::move(headers), status == 0 ? "connection refused" : ""};
}

struct Board : GameServicesScreens {
  std::string title;
  std::vector<ScoreEntry> rows;
  int shown = 0;
  bool open = false;  // a test closes it as the player would
  void ShowLeaderboard(const std::string& heading, const std::vector<ScoreEntry>& best) override {
    title = heading;
    rows = best;
    ++shown;
    open = true;
  }
  void ShowAchievements(const std::vector<AchievementEntry>&) override {}
  bool LeaderboardOpen() const override { return open; }
};

// A board of `count` rows from rank `first`, as the server writes it.
HttpAnswer BoardAnswer(int first, int count) {
  std::string rows;
  for (int rank = first; rank < first + count; ++rank)
    rows += (rows.empty() ? "" : ",") + std::string(R"({"rank":)") + std::to_string(rank) + R"(,"name":"n)" +
            std::to_string(rank) + R"(","score":)" + std::to_string(1000 - rank) +
            R"(,"difficulty":1,"wave":)" + std::to_string(rank + 2) + R"(,"date":"2026-03-04T05:06:07Z"})";
  return Answer(200, R"({"rows":[)" + rows + "]}");
}

class OnlineServicesTest : public ::testing::Test {
 protected:
  OnlineServicesTest() : net(std::make_shared<ScriptedTransport::Shared>()) {
    scene.log().SetEcho(false);
    net->answer = [this](const HttpRequest& r) { return Server(r); };
    Open();
  }

  // A fresh process on the same profile.
  void Open() {
    online.reset();
    local.reset();
    db.reset();
    db = Database::Open(folder.File("profile.db"), scene.log());
    LocalGameServices::Options options;
    options.frame = [this] { return scene.time().FrameCount(); };
    local = std::make_unique<LocalGameServices>(db.get(), scene.log(), TestGps(), options);
    OnlineGameServices::Options onlineOptions;
    onlineOptions.clock = [this] { return now; };
    online = std::make_unique<OnlineGameServices>(db.get(), scene.log(), *local,
                                                  std::make_unique<ScriptedTransport>(net), "http://test",
                                                  onlineOptions);
    online->SetReplaySource([this](std::function<void(std::string)> deliver) { deliver(replay); });
    scene.UseServices(online.get());
    online->Activate();
    online->Authenticate(nullptr);
  }

  // What the test's server answers, unless a test says otherwise.
  HttpAnswer Server(const HttpRequest& r) {
    if (r.path == "/v1/players") return Answer(201, R"({"id":"p1","token":"p1.secret","name":""})");
    if (r.path == "/v1/scores")
      return Answer(scores, R"({"id":"s1","rank":4,"error":"why"})", {{"retry-after", "30"}});
    return Answer(404, "{}");
  }

  // Frames until `done` holds or a few seconds have passed: the worker answers in its own time.
  void FramesUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end) {
      scene.RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(done());
  }
  std::vector<std::string> Sent() {
    std::lock_guard lock(net->mutex);
    std::vector<std::string> lines;
    for (const HttpRequest& r : net->sent) lines.push_back(r.method + " " + r.path);
    return lines;
  }
  void Answering(std::function<HttpAnswer(const HttpRequest&)> answer) {
    std::lock_guard lock(net->mutex);
    net->answer = std::move(answer);
  }
  // Hands out the answers that wait, as a browser does between frames; how many there were.
  size_t HandOut() {
    std::vector<std::function<void()>> answers;
    {
      std::lock_guard lock(net->mutex);
      answers.swap(net->waiting);
    }
    for (auto& answer : answers) answer();
    return answers.size();
  }
  size_t SentCount() {
    std::lock_guard lock(net->mutex);
    return net->sent.size();
  }

  Scene scene;
  TempFolder folder;
  std::shared_ptr<ScriptedTransport::Shared> net;
  std::unique_ptr<Database> db;
  std::unique_ptr<LocalGameServices> local;
  std::unique_ptr<OnlineGameServices> online;
  std::string replay = "the replay";
  std::atomic<int> scores{201};  // the status of a submission's answer; read by the worker
  int64_t now = 1000;
};

TEST_F(OnlineServicesTest, ThePlayerRegistersOnceAndTheTokenStaysInAProfileOnlyItsOwnerReads) {
  FramesUntil([&] { return online->Registered(); });
  Open();
  for (int i = 0; i < 5; ++i) scene.RunFrame();
  EXPECT_THAT(Sent(), ElementsAre("POST /v1/players"));
  struct stat info {};
  ASSERT_EQ(stat(folder.File("profile.db").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (const std::string& line : scene.log().Lines())
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST_F(OnlineServicesTest, AFinishedGamesScoreGoesWithItsReplayAndTheGameHearsFromTheDevice) {
  int answers = 0;
  online->ReportScore(120, "lead", 2, 6, [&](bool ok) { answers += ok ? 1 : 100; });
  scene.RunFrame();
  EXPECT_EQ(answers, 1);  // the local answer, in the next frame
  FramesUntil([&] { return online->Queued() == 0 && SentCount() == 2; });
  EXPECT_THAT(Sent(), ElementsAre("POST /v1/players", "POST /v1/scores"));
  std::lock_guard lock(net->mutex);
  const HttpRequest& sent = net->sent[1];
  EXPECT_EQ(sent.body, "the replay");
  EXPECT_THAT(sent.headers,
              ElementsAre(std::pair<std::string, std::string>("Authorization", "Bearer p1.secret")));
  EXPECT_EQ(online->LastOutcome().rank, 4);
  EXPECT_EQ(local->Scores("lead").front().score, 120);
  EXPECT_EQ(local->Scores("lead").front().wave, 6);
}

TEST_F(OnlineServicesTest, AScoreWaitsInTheProfileWhileTheServerIsAwayAndGoesWhenItIsBack) {
  FramesUntil([&] { return SentCount() == 1; });
  scores = 0;  // unreachable
  online->ReportScore(50, "lead", 1, 1, nullptr);
  FramesUntil([&] { return !online->LastOutcome().error.empty(); });
  for (int i = 0; i < 5; ++i) scene.RunFrame();
  EXPECT_EQ(SentCount(), 2u) << "no new try before the wait is over";
  EXPECT_EQ(online->Queued(), 1u);

  scores = 503;  // busy, with Retry-After: 30
  Open();        // the next run of the game finds the score queued
  FramesUntil([&] { return online->LastOutcome().status == 503; });
  now += 29;
  for (int i = 0; i < 5; ++i) scene.RunFrame();
  EXPECT_EQ(SentCount(), 3u);
  scores = 201;
  now += 2;
  FramesUntil([&] { return online->Queued() == 0; });
  EXPECT_THAT(Sent(),
              ElementsAre("POST /v1/players", "POST /v1/scores", "POST /v1/scores", "POST /v1/scores"));
}

TEST_F(OnlineServicesTest, WithATransportThatAnswersLaterTheSameGoesOnWithoutAThread) {
  net->later = true;
  Open();
  const std::thread::id main = std::this_thread::get_id();
  for (int i = 0; i < 3; ++i) scene.RunFrame();
  EXPECT_THAT(Sent(), ElementsAre("POST /v1/players"));
  EXPECT_FALSE(online->Registered()) << "nothing is answered until the transport calls back";
  EXPECT_EQ(HandOut(), 1u);
  scene.RunFrame();
  EXPECT_TRUE(online->Registered());

  online->ReportScore(120, "lead", 2, 6, nullptr);
  scene.RunFrame();
  scene.RunFrame();
  EXPECT_FALSE(online->Drain(std::chrono::seconds(5))) << "a drain cannot wait for a later answer";
  EXPECT_EQ(std::this_thread::get_id(), main);
  EXPECT_EQ(HandOut(), 1u);
  EXPECT_TRUE(online->Drain(std::chrono::seconds(5)));
  EXPECT_EQ(online->LastOutcome().rank, 4);

  // An answer that comes after the back end went finds it gone, and is dropped.
  online->ReportScore(130, "lead", 2, 7, nullptr);
  scene.RunFrame();
  scene.RunFrame();
  online.reset();
  EXPECT_EQ(HandOut(), 1u);
  EXPECT_THAT(Sent(), ElementsAre("POST /v1/players", "POST /v1/scores", "POST /v1/scores"));
}

TEST_F(OnlineServicesTest, AReplayTheServerRefusesIsDroppedAndARefusedTokenRegistersAgain) {
  scores = 422;
  online->ReportScore(50, "lead", 1, 1, nullptr);
  FramesUntil([&] { return online->Queued() == 0; });
  EXPECT_EQ(online->LastOutcome().error, "status 422: why");

  scores = 401;
  online->ReportScore(60, "lead", 1, 1, nullptr);
  FramesUntil([&] { return SentCount() == 4; });  // refused, then a new registration
  scores = 201;
  FramesUntil([&] { return online->Queued() == 0; });
  EXPECT_THAT(Sent(), ElementsAre("POST /v1/players", "POST /v1/scores", "POST /v1/scores",
                                  "POST /v1/players", "POST /v1/scores"));
}

TEST_F(OnlineServicesTest, TheBoardShowsTheTopAndThePlayersRowsOrTheDevicesOwnWhenTheServerIsAway) {
  Board board;
  online->UseScreens(&board);
  FramesUntil([&] { return online->Registered(); });
  Answering([](const HttpRequest& r) {
    return r.path.find("around=p1") != std::string::npos ? BoardAnswer(24, 3) : BoardAnswer(1, 10);
  });
  online->ShowLeaderboard("lead");
  FramesUntil([&] { return board.title == OnlineGameServices::kOnlineTitle; });
  std::vector<int64_t> ranks;
  for (const ScoreEntry& e : board.rows) ranks.push_back(e.rank);
  EXPECT_THAT(ranks, ElementsAre(1, 2, 3, 4, 5, 6, 7, 24, 25, 26));
  EXPECT_EQ(board.rows[0].name, "n1");
  EXPECT_EQ(board.rows[0].wave, 3);
  EXPECT_EQ(board.rows[0].time, 1772582400);  // 2026-03-04

  local->ReportScore(77, "lead", 0, 1, nullptr);
  Answering([](const HttpRequest&) { return Answer(0, ""); });
  online->ShowLeaderboard("lead");
  FramesUntil([&] { return board.title == OnlineGameServices::kUnreachableTitle; });
  ASSERT_EQ(board.rows.size(), 1u);
  EXPECT_EQ(board.rows[0].score, 77);
}

TEST_F(OnlineServicesTest, ABoardWithFieldsOfTheWrongTypeIsShownWithWhatCanBeRead) {
  Board board;
  online->UseScreens(&board);
  FramesUntil([&] { return online->Registered(); });
  Answering([](const HttpRequest&) {
    return Answer(200, R"({"rows":[{"rank":"1","name":7,"score":"x","difficulty":[],"wave":{},"date":3},)"
                       R"({"rank":2,"name":"n2","score":900,"difficulty":1,"wave":4}]})");
  });
  online->ShowLeaderboard("lead");
  FramesUntil([&] { return board.title == OnlineGameServices::kOnlineTitle; });
  ASSERT_GE(board.rows.size(), 2u);
  EXPECT_EQ(board.rows[0].score, 0);
  EXPECT_EQ(board.rows[0].name, "anonymous");
  EXPECT_EQ(board.rows[0].wave, 0);
  EXPECT_EQ(board.rows[1].score, 900);
  EXPECT_EQ(board.rows[1].wave, 4);
}

TEST_F(OnlineServicesTest, ASlowBoardOpensOnTheDevicesOwnAndReplacesItOnlyWhileTheScreenIsOpen) {
  Board board;
  online->UseScreens(&board);
  FramesUntil([&] { return online->Registered(); });
  local->ReportScore(77, "lead", 0, 1, nullptr);
  // The server holds its answers until the test lets them go.
  std::atomic<bool> release{false};
  Answering([&release](const HttpRequest& r) {
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return r.path.find("around=") != std::string::npos ? BoardAnswer(24, 3) : BoardAnswer(1, 10);
  });
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) scene.RunFrame();
  };

  online->ShowLeaderboard("lead");
  frames(OnlineGameServices::kBoardPatienceFrames - 1);
  EXPECT_EQ(board.shown, 0) << "a board that comes at once is not preceded by another";
  frames(1);
  EXPECT_EQ(board.title, OnlineGameServices::kAskingTitle);
  ASSERT_EQ(board.rows.size(), 1u);
  EXPECT_EQ(board.rows[0].score, 77);

  // Closed and opened again while waiting: the device's board again, at once.
  board.open = false;
  online->ShowLeaderboard("lead");
  EXPECT_EQ(board.shown, 2);
  EXPECT_TRUE(board.open);
  release = true;
  FramesUntil([&] { return board.title == OnlineGameServices::kOnlineTitle; });
  EXPECT_EQ(board.rows.size(), 10u);

  // Closed before the board comes: it stays closed.
  release = false;
  online->ShowLeaderboard("lead");
  frames(OnlineGameServices::kBoardPatienceFrames);
  EXPECT_EQ(board.title, OnlineGameServices::kAskingTitle);
  board.open = false;
  const int shown = board.shown;
  release = true;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < end) {
    scene.RunFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(board.shown, shown);
  EXPECT_FALSE(board.open);
}

}  // namespace
}  // namespace holdline::test
