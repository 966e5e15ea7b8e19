// The local back end: answers in later frames, what it keeps in the profile and what a new
// process finds there, refusals, and damaged profiles.
#include "services/LocalGameServices.h"

#include <gmock/gmock.h>

#include <fstream>

#include "platform/Database.h"
#include "services/ServicesFixture.h"
#include "services/ServicesScreens.h"

namespace holdline::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<long long> ScoresOf(const LocalGameServices& services) {
  std::vector<long long> scores;
  for (const ScoreEntry& e : services.Scores("lead")) scores.push_back(e.score);
  return scores;
}

// Gives back a copy. An unknown id marks the test failed but does not end it; the caller goes on
// with a default entry, so further expectations may fail as well.
AchievementEntry Find(const LocalGameServices& services, const std::string& id) {
  for (const AchievementEntry& a : services.Achievements())
    if (a.id == id) return a;
  ADD_FAILURE() << "no achievement " << id;
  return {};
}

// A back end on a profile database in a temporary folder, linked to a scene whose frames count
// its answers; `Reopen()` is what a new process on the same profile gets.
class LocalServicesTest : public ::testing::Test {
 protected:
  // The opening sits in a void function because ASSERT_NE returns from the function it stands in,
  // which googletest does not allow in a constructor.
  LocalServicesTest() {
    scene.log().SetEcho(false);
    Open();
  }

  // The back end holds a plain pointer to the database, so it goes first and the database after
  // it. Both are gone before the file is opened again, so nothing but the file carries data over
  // to the new pair.
  void Open() {
    services.reset();
    db.reset();
    db = Database::Open(folder.File("profile.db"), scene.log());
    ASSERT_NE(db, nullptr);
    services = Make(db.get());
  }
  void Reopen() { Open(); }
  // A database of its own in the folder, without the back end's tables.
  void OpenBare() {
    // Leaves no back end: the caller fills in the tables it wants and then calls Make, which is
    // when the back end looks at them.
    services.reset();
    db = Database::Open(folder.File("bare.db"), scene.log());
    ASSERT_NE(db, nullptr);
  }

  // The returned object belongs to the caller. Each new back end has to be linked to the scene
  // again, since its answers are delivered by the scene's frames.
  std::unique_ptr<LocalGameServices> Make(Database* database) {
    LocalGameServices::Options options;
    options.clock = [this] { return now; };
    options.frame = [this] { return scene.time().FrameCount(); };
    auto made = std::make_unique<LocalGameServices>(database, scene.log(), TestGps(), options);
    scene.UseServices(made.get());
    return made;
  }

  // Activation has to come first, or the sign-in is refused. Calls made right after this count as
  // signed in; they need not wait for the frame that answers it.
  void SignIn() {
    services->Activate();
    services->Authenticate(nullptr);
  }

  // A callback that notes its answer.
  std::function<void(bool)> Note(const std::string& name) {
    return [this, name](bool ok) { answers.push_back(name + (ok ? " ok" : " refused")); };
  }

  // Members are destroyed from the last to the first: the back end before the database and the
  // scene, and the folder after the file in it is closed.
  TempFolder folder;
  Scene scene{1};
  int64_t now = 1700000000;
  std::unique_ptr<Database> db;
  std::unique_ptr<LocalGameServices> services;
  std::vector<std::string> answers;
};

// Makes one call from its frame tick, before the frame's answers are delivered.
class CallsInItsTick : public BehaviourOf<CallsInItsTick> {
 public:
  std::function<void()> call;
  void OnFrame() override {
    // Empties the member before running it, so the call is made in one tick although OnFrame comes
    // every frame.
    if (call) std::exchange(call, nullptr)();
  }
};

TEST_F(LocalServicesTest, AnswersArriveInTheNextFrameInCallOrderEvenAtTimeScaleZero) {
  // Answers are counted in frames, not in game time, which stands still here.
  scene.time().SetTimeScale(0.0f);  // as after a win
  scene.RunFrame();
  services->Activate();
  services->Authenticate(Note("sign-in"));
  services->ReportScore(10, "lead", 1, 1, Note("score"));
  services->IncrementAchievement("a1000", 10, Note("steps"));
  services->ReportProgress("hardWork", 100.0, Note("unlock"));
  EXPECT_THAT(answers, IsEmpty());
  scene.RunFrame();
  EXPECT_THAT(answers, ElementsAre("sign-in ok", "score ok", "steps ok", "unlock ok"));

  // A call made in a frame before its answers are delivered still waits for the next frame.
  answers.clear();
  scene.Create("caller").Add<CallsInItsTick>().call = [this] {
    services->IncrementAchievement("a2500", 1, Note("in the tick"));
  };
  // The tick makes its call within this frame, say N, and the same frame then delivers answers.
  // The new one is due in N + 1, so it must be passed over.
  scene.RunFrame();
  EXPECT_THAT(answers, IsEmpty());
  scene.RunFrame();
  EXPECT_THAT(answers, ElementsAre("in the tick ok"));
}

TEST_F(LocalServicesTest, AnAnswerMayTakeSeveralFramesAndACallbackMayCallAgain) {
  LocalGameServices::Options options;
  options.frame = [this] { return scene.time().FrameCount(); };
  // The sign-in, called before frame 1, is answered in frame 3. Its callback reports a score
  // during frame 3, and that answer comes three frames later, in frame 6.
  options.answerDelayFrames = 3;
  // A back end without a database still accepts and answers calls.
  LocalGameServices slow(nullptr, scene.log(), TestGps(), options);
  scene.UseServices(&slow);
  slow.Activate();
  slow.Authenticate([&](bool) {
    answers.push_back("signed in");
    slow.ReportScore(5, "lead", 0, 1, Note("score from the callback"));
  });
  for (int frame = 1; frame <= 6; ++frame) {
    scene.RunFrame();
    answers.push_back("frame " + std::to_string(frame));
  }
  EXPECT_THAT(answers, ElementsAre("frame 1", "frame 2", "signed in", "frame 3", "frame 4", "frame 5",
                                   "score from the callback ok", "frame 6"));
}

TEST_F(LocalServicesTest, CallsTheBackEndCannotHonourAreAnsweredFalseAndChangeNothing) {
  services->Authenticate(Note("sign-in before activation"));
  services->ReportScore(10, "lead", 1, 1, Note("score before sign-in"));
  SignIn();
  services->ReportScore(10, "other board", 1, 1, Note("unknown board"));
  services->IncrementAchievement("nope", 1, Note("unknown achievement"));
  services->IncrementAchievement("a1000", -5, Note("negative steps"));
  services->IncrementAchievement("hardWork", 1, Note("steps for a one-go achievement"));
  // NaN compares false with every bound, so an ordinary range test can let it through.
  services->ReportProgress("a1000", std::nan(""), Note("progress not a number"));
  // Signing out ends what is accepted from here on, but answers already waiting are still
  // delivered.
  services->SignOut();
  services->IncrementAchievement("a1000", 5, Note("after sign-out"));
  scene.RunFrame();
  EXPECT_THAT(answers, ElementsAre("sign-in before activation refused", "score before sign-in refused",
                                   "unknown board refused", "unknown achievement refused",
                                   "negative steps refused", "steps for a one-go achievement refused",
                                   "progress not a number refused", "after sign-out refused"));
  EXPECT_THAT(ScoresOf(*services), IsEmpty());
  EXPECT_EQ(Find(*services, "a1000").steps, 0);
  // The lists above come from the running back end; reopening shows that no refused score was
  // written to the profile either.
  Reopen();
  EXPECT_THAT(ScoresOf(*services), IsEmpty());
}

TEST_F(LocalServicesTest, TheDebugLogNamesRefusalsOnlyWhenItIsOn) {
  SignIn();
  services->IncrementAchievement("nope", 1, nullptr);
  EXPECT_THAT(scene.log().Take(), IsEmpty());
  services->SetDebugLog(true);
  services->IncrementAchievement("nope", 1, nullptr);
  EXPECT_THAT(scene.log().Take(), ElementsAre("[services] increment refused: unknown achievement nope"));
}

TEST_F(LocalServicesTest, ScoresAreKeptWithDifficultyWaveAndTimeBestFirst) {
  SignIn();
  services->ReportScore(300, "lead", 0, 4, nullptr);
  now += 60;
  services->ReportScore(900, "lead", 2, 12, nullptr);
  now += 60;
  services->ReportScore(300, "lead", 1, 5, nullptr);
  // Has the same time as the second 300. Score decides before time, so it still comes last.
  services->ReportScore(0, "lead", 1, 1, nullptr);
  const std::vector<ScoreEntry> scores = services->Scores("lead");
  ASSERT_EQ(scores.size(), 4u);
  EXPECT_EQ(scores[0].score, 900);
  EXPECT_EQ(scores[0].difficulty, 2);
  EXPECT_EQ(scores[0].wave, 12);
  EXPECT_EQ(scores[0].time, 1700000060);
  // Equal scores: the earlier first.
  EXPECT_EQ(scores[1].difficulty, 0);
  EXPECT_EQ(scores[2].difficulty, 1);
  EXPECT_EQ(scores[3].score, 0);
}

TEST_F(LocalServicesTest, SteppedAchievementsCountToTheirTotalAndUnlockThere) {
  SignIn();
  services->IncrementAchievement("a1000", 400, nullptr);
  EXPECT_FALSE(Find(*services, "a1000").unlocked);
  now = 1700000500;
  // 400 + 700 is 1100, held at 1000. Reaching the total unlocks the achievement and stamps it with
  // the clock's time at that moment.
  services->IncrementAchievement("a1000", 700, nullptr);
  AchievementEntry a = Find(*services, "a1000");
  EXPECT_EQ(a.steps, 1000) << "steps past the total are not counted";
  EXPECT_TRUE(a.unlocked);
  EXPECT_EQ(a.time, 1700000500);
  now += 100;
  services->IncrementAchievement("a1000", 5, nullptr);
  EXPECT_EQ(Find(*services, "a1000").time, 1700000500) << "unlocked once";

  // Steps near the int limit do not wrap.
  services->IncrementAchievement("a2500", 2000, nullptr);
  // 2000 plus the largest int does not fit in an int, so the steps have to be limited without
  // forming that sum as an int.
  services->IncrementAchievement("a2500", std::numeric_limits<int>::max(), nullptr);
  EXPECT_EQ(Find(*services, "a2500").steps, 2500);
}

TEST_F(LocalServicesTest, ProgressGivesAShareOfTheTotalOrUnlocksAtAHundred) {
  SignIn();
  services->ReportProgress("a5000", 30.0, nullptr);
  // 30 percent of 5000 is 1500 steps. The later 10 percent would be 500, and the higher count
  // stays.
  EXPECT_EQ(Find(*services, "a5000").steps, 1500);
  services->ReportProgress("a5000", 10.0, nullptr);
  EXPECT_EQ(Find(*services, "a5000").steps, 1500) << "progress never goes back";
  // An achievement without steps has no place for a share: 99 leaves it locked, and after 100
  // unlocks it its steps are still 0.
  services->ReportProgress("hardWork", 99.0, nullptr);
  EXPECT_FALSE(Find(*services, "hardWork").unlocked);
  services->ReportProgress("hardWork", 100.0, nullptr);
  services->ReportProgress("a10000", 250.0, nullptr);
  EXPECT_TRUE(Find(*services, "hardWork").unlocked);
  EXPECT_EQ(Find(*services, "hardWork").steps, 0);
  EXPECT_TRUE(Find(*services, "a10000").unlocked);
  EXPECT_EQ(Find(*services, "a10000").steps, 10000);
}

TEST_F(LocalServicesTest, ANewProcessOnTheSameProfileFindsEverything) {
  SignIn();
  services->ReportScore(120, "lead", 0, 3, nullptr);
  services->ReportScore(4200, "lead", 2, 30, nullptr);
  services->IncrementAchievement("a1000", 1200, nullptr);
  services->IncrementAchievement("a2500", 1200, nullptr);
  services->ReportProgress("flawless", 100.0, nullptr);
  Reopen();
  // Reading needs no sign-in: Reopen gives a back end that is not signed in, and its lists are
  // already filled from the profile.
  const std::vector<ScoreEntry> scores = services->Scores("lead");
  ASSERT_EQ(scores.size(), 2u);
  EXPECT_EQ(scores[0].score, 4200);
  EXPECT_EQ(scores[0].difficulty, 2);
  EXPECT_EQ(scores[0].wave, 30);
  EXPECT_EQ(scores[0].time, now);
  EXPECT_EQ(scores[1].score, 120);
  EXPECT_EQ(scores[1].wave, 3);
  EXPECT_TRUE(Find(*services, "a1000").unlocked);
  EXPECT_EQ(Find(*services, "a2500").steps, 1200);
  EXPECT_FALSE(Find(*services, "a2500").unlocked);
  EXPECT_TRUE(Find(*services, "flawless").unlocked);
  EXPECT_EQ(Find(*services, "flawless").time, now);
  EXPECT_FALSE(Find(*services, "easyWalk").unlocked);
  EXPECT_EQ(services->Achievements().size(), TestGps().achievements.size());

  // The new process counts on from what it found.
  SignIn();
  services->IncrementAchievement("a2500", 1300, nullptr);
  EXPECT_TRUE(Find(*services, "a2500").unlocked);
}

TEST_F(LocalServicesTest, IdentifiersReachTheDatabaseOnlyAsValues) {
  GPS gps = TestGps();
  // Pasted into SQL text, this would close the string and the value list and then drop the table.
  // Bound as a value it is just an odd name, here for a board and for an achievement.
  const std::string hostile = "x'); DROP TABLE scores; --";
  gps.leaderboard_high_scores = hostile;
  gps.achievements.push_back({hostile, "hostile", 3});
  LocalGameServices odd(db.get(), scene.log(), gps, {});
  odd.Activate();
  odd.Authenticate(nullptr);
  odd.ReportScore(7, hostile, 0, 1, nullptr);
  odd.IncrementAchievement(hostile, 2, nullptr);
  // A second back end on the same database, made while the first still exists: what it lists was
  // written by the time the calls returned, not when the first one is destroyed.
  LocalGameServices again(db.get(), scene.log(), gps, {});
  ASSERT_EQ(again.Scores(hostile).size(), 1u);
  EXPECT_EQ(again.Scores(hostile)[0].score, 7);
  EXPECT_EQ(again.Achievements().back().steps, 2);
}

TEST_F(LocalServicesTest, ACorruptProfileIsMovedAsideAndTheGameServicesStartFresh) {
  services.reset();
  db.reset();
  {
    // The inner block ends the stream's life, which flushes and closes the file before Open reads
    // it.
    std::ofstream garbage(folder.File("profile.db"), std::ios::binary | std::ios::trunc);
    garbage << std::string(4096, '\x5a');
  }
  Open();
  EXPECT_TRUE(std::filesystem::exists(folder.File("profile.db.corrupt")));
  EXPECT_TRUE(services->Persistent());
  EXPECT_THAT(ScoresOf(*services), IsEmpty());
  SignIn();
  services->ReportScore(55, "lead", 1, 1, nullptr);
  Reopen();
  EXPECT_THAT(ScoresOf(*services), ElementsAre(55));
}

TEST_F(LocalServicesTest, AProfileFromBeforeWavesWereKeptKeepsItsScoresAndNewOnesCarryTheirWave) {
  OpenBare();
  // The older shape, without a wave column. It must exist before Make runs, because the back end
  // adapts or creates its tables when it is constructed.
  ASSERT_TRUE(
      db->Execute("CREATE TABLE scores(leaderboard TEXT NOT NULL, score INTEGER NOT NULL, difficulty INTEGER "
                  "NOT NULL, time INTEGER NOT NULL)"));
  ASSERT_TRUE(
      db->Execute("INSERT INTO scores VALUES('lead', 500, 2, 1600000000), ('lead', 80, 0, 1600000100)"));
  services = Make(db.get());
  EXPECT_TRUE(services->Persistent());
  SignIn();
  services->ReportScore(300, "lead", 1, 9, nullptr);
  for (int run = 0; run < 2; ++run) {  // as migrated, then as a new process finds it
    const std::vector<ScoreEntry> scores = services->Scores("lead");
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(scores[0].score, 500);
    EXPECT_EQ(scores[0].difficulty, 2);
    EXPECT_EQ(scores[0].time, 1600000000);
    EXPECT_EQ(scores[0].wave, 0) << "not known for an old row";
    EXPECT_EQ(scores[1].score, 300);
    EXPECT_EQ(scores[1].wave, 9);
    EXPECT_EQ(scores[2].score, 80);
    // Builds another back end from the stored rows, so the next pass checks the table and not what
    // was held in memory.
    services = Make(db.get());
  }
}

TEST_F(LocalServicesTest, TablesOfAnotherShapeAreLeftAloneAndThisRunKeepsItsDataInMemory) {
  OpenBare();
  ASSERT_TRUE(db->Execute("CREATE TABLE scores(player TEXT)"));
  ASSERT_TRUE(db->Execute("INSERT INTO scores(player) VALUES('kept')"));
  scene.log().Take();
  services = Make(db.get());
  EXPECT_FALSE(services->Persistent());
  const std::vector<std::string> lines = scene.log().Take();
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines.back(), ::testing::HasSubstr("are kept in memory for this run"));
  SignIn();
  // Falling back to memory does not refuse calls: the score is accepted and listed, while the
  // table in the database stays as it was.
  services->ReportScore(9, "lead", 1, 1, Note("score"));
  scene.RunFrame();
  EXPECT_THAT(answers, ElementsAre("score ok"));
  EXPECT_THAT(ScoresOf(*services), ElementsAre(9));
  Database::Statement count = db->Prepare("SELECT COUNT(*), MIN(player) FROM scores");
  ASSERT_EQ(count.Step(), Database::Statement::StepResult::kRow);
  EXPECT_EQ(count.ColumnInt64(0), 1);
  EXPECT_EQ(count.ColumnText(1), "kept");
  Database::Statement columns = db->Prepare("SELECT COUNT(*) FROM pragma_table_info('scores')");
  ASSERT_EQ(columns.Step(), Database::Statement::StepResult::kRow);
  EXPECT_EQ(columns.ColumnInt64(0), 1) << "no column added to a table of another shape";
}

TEST_F(LocalServicesTest, ValuesEditedOutsideTheGameAreBroughtIntoRange) {
  // The rows are read when a back end is constructed, so the running one goes first and a new one
  // reads the edited values. The achievements table it made stays in the database.
  services.reset();
  // 99999 is cut to the total of 1000, which counts as unlocked, and -40 is raised to 0. The id
  // gone is not configured, so its row is passed over.
  ASSERT_TRUE(
      db->Execute("INSERT INTO achievements VALUES('a1000', 99999, 0, 5), ('a2500', -40, 0, 0), "
                  "('gone', 3, 1, 0)"));
  services = Make(db.get());
  EXPECT_EQ(Find(*services, "a1000").steps, 1000);
  EXPECT_TRUE(Find(*services, "a1000").unlocked);
  EXPECT_EQ(Find(*services, "a2500").steps, 0);
  EXPECT_EQ(services->Achievements().size(), TestGps().achievements.size()) << "unknown rows are not listed";
}

TEST_F(LocalServicesTest, TheScreensListEveryScoreAndEveryAchievementThroughTheLinkedPanels) {
  struct Screens : GameServicesScreens {
    std::string title;
    std::vector<ScoreEntry> scores;
    std::vector<AchievementEntry> achievements;
    void ShowLeaderboard(const std::string& heading, const std::vector<ScoreEntry>& best) override {
      title = heading;
      scores = best;
    }
    void ShowAchievements(const std::vector<AchievementEntry>& all) override { achievements = all; }
    bool LeaderboardOpen() const override { return true; }
  } screens;
  SignIn();
  services->ShowLeaderboard("lead");  // no screens linked: nothing happens
  services->UseScreens(&screens);
  // Reported out of order, so a 50 in first place shows that the panel gets the sorted list.
  for (long long s : {5, 50, 20}) services->ReportScore(s, "lead", 1, 1, nullptr);
  services->ShowLeaderboard("lead");
  services->ShowAchievements();
  ASSERT_EQ(screens.scores.size(), 3u);
  EXPECT_EQ(screens.scores[0].score, 50);
  EXPECT_EQ(screens.title, LocalGameServices::kLocalBoardTitle);
  EXPECT_EQ(screens.achievements.size(), TestGps().achievements.size());
  EXPECT_EQ(screens.achievements[0].title, "1000 points");
  EXPECT_EQ(screens.achievements[0].total, 1000);
}

}  // namespace
}  // namespace holdline::test
