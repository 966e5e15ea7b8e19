// The recording in the profile: what of a frame's input is kept, that the window's is in the
// database the moment it happens (a process killed right after loses none of it) and a headless
// run's before its command is answered, and which recording the profile offers as the last one
// played.
#include "replay/Recording.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Log.h"
#include "session/TempDir.h"

namespace holdline {
namespace {

class RecordingTest : public ::testing::Test {
 protected:
  RecordingTest() {
    std::string error;
    dir = TempDir::Make("holdline-recording-test-", error);
    EXPECT_TRUE(dir) << error;
    log.SetEcho(false);
    Open();
  }
  void Open() {
    db.reset();
    db = Database::Open((std::filesystem::path(dir->Path()) / "profile.db").string(), log);
    ASSERT_TRUE(db);
  }
  static ReplayHeader Header(uint64_t seed) {
    ReplayHeader h;
    h.version = "1.2.3";
    h.build = "0123456789abcdef";
    h.level = "default.json";
    h.levelHash = "fedcba9876543210";
    h.seed = seed;
    return h;
  }
  std::vector<ReplayEvent> Stored(int64_t id) {
    std::string error;
    std::optional<std::vector<ReplayEvent>> events = Recording::Inputs(*db, id, error);
    EXPECT_TRUE(events) << error;
    return events.value_or(std::vector<ReplayEvent>{});
  }

  std::unique_ptr<TempDir> dir;
  Log log;
  std::unique_ptr<Database> db;
};

TEST_F(RecordingTest, KeepsWhatReachesTheGameAndTheWindowWritesEachInputAtOnce) {
  auto r = Recording::Start(db.get(), log, Header(1), Recording::kMarkFrames);
  FrameInput hover = FrameInput::Move({10, 10});
  FrameInput pause;
  pause.appPaused = true;
  FrameInput back;
  back.backKey = true;
  FrameInput stillHeld;  // a frame without a position while the finger is down
  const struct {
    FrameInput in;
    bool kept;
  } frames[] = {
      {hover, false},  // nothing reads where a pointer hovers
      {{}, false},
      {FrameInput::Down({20, 30}), true},
      {FrameInput::Move({25, 30}), true},
      {stillHeld, true},  // still where it was: the scene keeps the last position
      {FrameInput::Up({40, 30}), true},
      {hover, false},
      {back, true},
      {pause, true},
  };
  std::vector<ReplayEvent> expected;
  uint64_t frame = 0;
  Vec2 last{};
  for (const auto& f : frames) {
    ++frame;
    if (f.in.pointer) last = *f.in.pointer;
    r->Input(frame, f.in);
    if (!f.kept) continue;
    ReplayEvent e;
    e.frame = frame;
    e.input = f.in;
    if (f.in.pointerDown || f.in.pointerUp || frame == 4 || frame == 5) e.input.pointer = last;
    if (frame == 8 || frame == 9) e.input.pointer.reset();
    expected.push_back(e);
    // In the profile before anything else happens: nothing waits for a flush.
    EXPECT_EQ(Stored(r->id()), expected) << "frame " << frame;
  }
  r->Speed(10, 2);
  r->Speed(11, 2);  // no change
  r->Speed(12, 1);
  EXPECT_EQ(r->speed(), 1);
  ASSERT_EQ(Stored(r->id()).size(), expected.size() + 2);
  EXPECT_EQ(Stored(r->id()).back().speed, 1);
  EXPECT_EQ(r->events(), Stored(r->id()));
}

TEST_F(RecordingTest, AHeadlessRunWritesItsInputsByFlushAndNeverCountsAFrameWhoseInputItLacks) {
  auto r = Recording::Start(db.get(), log, Header(1), 0);
  uint64_t frame = 0;
  // Frames as the scene runs them: the mark of the frames run so far, then the frame's input.
  auto run = [&](FrameInput in, bool inGame) {
    ++frame;
    r->Mark(frame - 1, inGame);
    r->Input(frame, in);
  };
  auto latest = [&] {
    std::string error;
    std::optional<Recording::Stored> stored = Recording::LatestPlayed(*db, log, error);
    EXPECT_TRUE(stored) << error;
    return stored.value_or(Recording::Stored{});
  };
  run(FrameInput::Down({1, 1}), false);
  run(FrameInput::Up({1, 1}), false);
  EXPECT_TRUE(Stored(r->id()).empty()) << "held while the command runs";
  run({}, true);  // the tap started a game: the count is written, and the inputs before it with it
  EXPECT_EQ(Stored(r->id()).size(), 2u);

  run(FrameInput::Down({2, 2}), true);
  for (int i = 0; i < 9; ++i) run(FrameInput::Move({2, 3}), true);
  EXPECT_EQ(Stored(r->id()).size(), 2u);
  r->Flush(frame, true);  // the command is answered
  EXPECT_EQ(Stored(r->id()), r->events());
  EXPECT_EQ(latest().frames, frame);

  // A long drag writes as it goes; killed mid-command, the profile holds a prefix of it whose
  // count is its last written input: a resume plays those inputs and stops there.
  const size_t before = r->events().size();
  for (size_t i = 0; i < 2 * Recording::kHeldInputs + 5; ++i) run(FrameInput::Move({2, 4}), true);
  r.reset();
  Open();
  const std::vector<ReplayEvent> stored = Stored(latest().id);
  ASSERT_EQ(stored.size(), before + 2 * Recording::kHeldInputs);
  EXPECT_EQ(latest().frames, stored.back().frame);
}

TEST_F(RecordingTest, TheLastPlayedRecordingIsOfferedWithTheFramesItReached) {
  std::string error;
  EXPECT_FALSE(Recording::LatestPlayed(*db, log, error)) << "a fresh profile has none";
  auto played = Recording::Start(db.get(), log, Header(1), 60);
  played->Mark(10, false);
  played->Mark(20, true);  // a game began: written at once
  for (uint64_t f = 21; f < 200; ++f) played->Mark(f, true);
  played->Input(230, FrameInput::Down({1, 2}));
  // Another process starts and quits on its menu: it played no game, so it does not count.
  auto idle = Recording::Start(db.get(), log, Header(2), 60);
  idle->Mark(500, false);
  played.reset();
  idle.reset();
  Open();  // as the next process finds the profile

  std::optional<Recording::Stored> latest = Recording::LatestPlayed(*db, log, error);
  ASSERT_TRUE(latest) << error;
  EXPECT_EQ(latest->header, Header(1));
  EXPECT_TRUE(latest->inGame);
  EXPECT_EQ(latest->frames, 230u) << "its last input, later than its last mark";

  // Going on with it, a game that ends is no longer under way.
  auto going = Recording::Continue(db.get(), log, *latest, Stored(latest->id), {1, 2}, true, 60);
  going->Input(231, FrameInput::Up({1, 2}));
  going->Flush(400, false);
  EXPECT_EQ(going->events().size(), 2u);
  latest = Recording::LatestPlayed(*db, log, error);
  ASSERT_TRUE(latest);
  EXPECT_FALSE(latest->inGame);
  EXPECT_EQ(latest->frames, 400u);
  EXPECT_EQ(Stored(latest->id).back().input.pointer, (Vec2{1, 2})) << "the held pointer's position";

  const int64_t keep = latest->id;
  auto newest = Recording::Start(db.get(), log, Header(3), 60);
  Recording::RemoveAllBut(*db, newest->id(), keep);
  EXPECT_EQ(Stored(keep).size(), 2u);
  Recording::RemoveAllBut(*db, newest->id(), 0);
  EXPECT_TRUE(Stored(keep).empty());
  EXPECT_FALSE(Recording::LatestPlayed(*db, log, error)) << "the newest has not played yet";
  newest->Discard();
}

TEST_F(RecordingTest, AFailedWriteBreaksTheRecordingAndTheProfileSaysSoOnceItCan) {
  auto r = Recording::Start(db.get(), log, Header(1), 60);
  r->Mark(10, true);
  r->Input(11, FrameInput::Down({1, 1}));
  ASSERT_FALSE(r->Broken());
  // The profile refuses every write, as a full disk does.
  ASSERT_TRUE(
      db->Execute("CREATE TRIGGER full_inputs BEFORE INSERT ON recording_inputs BEGIN SELECT "
                  "RAISE(FAIL, 'database or disk is full'); END"));
  ASSERT_TRUE(
      db->Execute("CREATE TRIGGER full_marks BEFORE UPDATE ON recordings BEGIN SELECT "
                  "RAISE(FAIL, 'database or disk is full'); END"));
  const size_t before = log.LineCount();
  r->Input(12, FrameInput::Up({1, 1}));
  EXPECT_TRUE(r->Broken());
  r->Input(13, FrameInput::Down({2, 2}));
  // A long drag: an input every frame.
  for (uint64_t f = 14; f < 3000; ++f) {
    r->Mark(f - 1, true);
    r->Input(f, FrameInput::Move({2, 2}));
  }
  size_t ours = 0;
  size_t refused = 0;
  for (size_t i = before; i < log.LineCount(); ++i) {
    ours += log.Line(i).starts_with("[replay] ");
    refused += log.Line(i).starts_with("[profile] ");
  }
  EXPECT_EQ(ours, 1u) << "said once";
  EXPECT_LT(refused, 10u) << "tried again less and less often, not every frame";

  // The disk has room again: the next try writes the broken state, and nothing else.
  ASSERT_TRUE(db->Execute("DROP TRIGGER full_inputs"));
  ASSERT_TRUE(db->Execute("DROP TRIGGER full_marks"));
  for (uint64_t f = 3000; f < 7000; ++f) r->Mark(f, true);
  r->Input(7000, FrameInput::Down({3, 3}));
  std::string error;
  std::optional<Recording::Stored> stored = Recording::LatestPlayed(*db, log, error);
  ASSERT_TRUE(stored) << error;
  EXPECT_TRUE(stored->broken);
  EXPECT_EQ(Stored(r->id()).size(), 1u) << "no input after the hole";
  EXPECT_EQ(r->events().size(), 3 + (3000 - 14) + 1u) << "the copy in memory is whole";

  // A game that ends is still written, for the next start's main menu.
  r->Mark(7001, false);
  EXPECT_FALSE(Recording::LatestPlayed(*db, log, error)->inGame);
}

TEST_F(RecordingTest, AProfileOfAnEarlierBuildKeepsItsUnfinishedGame) {
  ASSERT_TRUE(
      db->Execute("CREATE TABLE recordings(id INTEGER PRIMARY KEY, header TEXT NOT NULL, frames INTEGER "
                  "NOT NULL DEFAULT 0, inGame INTEGER NOT NULL DEFAULT 0, played INTEGER NOT NULL "
                  "DEFAULT 0)"));
  Database::Statement insert =
      db->Prepare("INSERT INTO recordings(header, frames, inGame, played) VALUES(?1, 90, 1, 1)");
  ASSERT_TRUE(insert.Bind(1, HeaderLine(Header(5))));
  ASSERT_EQ(insert.Step(), Database::Statement::StepResult::kDone);
  std::string error;
  std::optional<Recording::Stored> stored = Recording::LatestPlayed(*db, log, error);
  ASSERT_TRUE(stored) << error;
  EXPECT_EQ(stored->header, Header(5));
  EXPECT_EQ(stored->frames, 90u);
  EXPECT_TRUE(stored->inGame);
  EXPECT_FALSE(stored->broken);
  EXPECT_FALSE(Recording::Start(db.get(), log, Header(6), 60)->Broken());
}

TEST_F(RecordingTest, AnUnreadableRowIsNamedNotTrusted) {
  auto r = Recording::Start(db.get(), log, Header(1), 0);
  r->Flush(5, true);
  r->Input(6, FrameInput::Down({1, 1}));
  r->Flush(6, true);
  ASSERT_TRUE(db->Execute("UPDATE recording_inputs SET line = '{\"frame\":6,\"down\":1}'"));
  std::string error;
  EXPECT_FALSE(Recording::Inputs(*db, r->id(), error));
  EXPECT_EQ(error.rfind("recording " + std::to_string(r->id()) + ", input row ", 0), 0u) << error;
  EXPECT_NE(error.find("down: must be true or false"), std::string::npos) << error;

  ASSERT_TRUE(db->Execute("UPDATE recordings SET header = 'not a header'"));
  error.clear();
  EXPECT_FALSE(Recording::LatestPlayed(*db, log, error));
  EXPECT_EQ(error.rfind("recording " + std::to_string(r->id()) + " in the profile: ", 0), 0u) << error;
}

}  // namespace
}  // namespace holdline
