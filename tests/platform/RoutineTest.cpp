// Timed routines: start, stop, deadlines, time scale, timers; and game time itself.
#include <gtest/gtest.h>

#include "SceneFixture.h"

namespace holdline::test {
namespace {

class Host : public BehaviourOf<Host> {
 public:
  std::vector<std::string> steps;
  int frames = 0;
  float endedAt = -1.0f;

  void OnFrame() override { ++frames; }

  Routine Steps() {
    steps.push_back("first");
    co_await Wait(0.5f);
    steps.push_back("second");
  }
  Routine ManySmallWaits(int n, float each) {
    for (int i = 0; i < n; ++i) co_await Wait(each);
    endedAt = scene().time().Time();
  }
  Routine Forever() {
    for (;;) {
      steps.push_back("loop");
      co_await NextFrame();
    }
  }
};

class RoutineTest : public SceneTest {
 protected:
  RoutineTest() : host(scene.Create("host").Add<Host>()) { scene.RunFrame(); }
  Host& host;
};

TEST_F(RoutineTest, StartingRunsToTheFirstWaitAtOnce) {
  host.StartRoutine(host.Steps());
  EXPECT_EQ(host.steps, std::vector<std::string>{"first"});
  Frames(29);
  EXPECT_EQ(host.steps.size(), 1u);
  Frames(1);
  EXPECT_EQ(host.steps, (std::vector<std::string>{"first", "second"}));
}

TEST_F(RoutineTest, AHandleStopsItsRoutineAndStoppingAnEndedOneDoesNothing) {
  const RoutineHandle h = host.StartRoutine(host.Steps());
  host.StopRoutine(h);
  Frames(60);
  EXPECT_EQ(host.steps.size(), 1u);

  const RoutineHandle done = host.StartRoutine(host.Steps());
  Frames(30);
  ASSERT_EQ(host.steps.size(), 3u);
  // The slot of the ended routine now runs another one; the old handle must not stop it.
  const RoutineHandle other = host.StartRoutine(host.Forever());
  host.StopRoutine(done);
  EXPECT_TRUE(scene.routines().Running(other));
}

TEST_F(RoutineTest, RoutinesEndWithTheirObject) {
  host.StartRoutine(host.Forever());
  scene.Destroy(host.id());
  scene.RunFrame();
  EXPECT_EQ(scene.routines().Count(), 0u);
}

TEST_F(RoutineTest, WaitsChainFromTheirDeadlines) {
  // 100 waits of 0.01 s end exactly at 1 s, although each frame lasts 1/60 s.
  const float start = scene.time().Time();
  host.StartRoutine(host.ManySmallWaits(100, 0.01f));
  Frames(59);
  EXPECT_LT(host.endedAt, 0.0f);
  Frames(1);
  EXPECT_FLOAT_EQ(host.endedAt - start, 1.0f);
}

TEST_F(RoutineTest, DueWaitsResumeByDeadlineThenByTheOrderTheyWereMade) {
  // Waits shorter than a frame: several deadlines fall due within one frame, some made while
  // that frame's earlier ones resumed.
  struct Beats : BehaviourOf<Beats> {
    std::vector<std::string> log;
    Routine Beat(std::string name, int times, float each) {
      for (int i = 1; i <= times; ++i) {
        co_await Wait(each);
        log.push_back(name + std::to_string(i));
      }
    }
  };
  Beats& b = scene.Create("b").Add<Beats>();
  scene.RunFrame();
  b.StartRoutine(b.Beat("x", 3, 0.004f));  // due at 4, 8 and 12 ms
  b.StartRoutine(b.Beat("y", 2, 0.008f));  // due at 8 and 16 ms
  // Stopped, then started again: only the second one's wait counts.
  b.StopRoutine(b.StartRoutine(b.Beat("z", 1, 0.004f)));
  b.StartRoutine(b.Beat("z", 1, 0.004f));
  scene.RunFrame();
  // At 8 ms y's wait, made before the frame, comes before x's, made at 4 ms.
  EXPECT_EQ(b.log, (std::vector<std::string>{"x1", "z1", "y1", "x2", "x3", "y2"}));
  Frames(10);
  EXPECT_EQ(b.log.size(), 6u);
}

TEST_F(RoutineTest, WaitsStandStillAtTimeScaleZeroWhileFramesGoOn) {
  host.StartRoutine(host.Steps());
  scene.time().SetTimeScale(0.0f);
  const int framesBefore = host.frames;
  const uint64_t ticksBefore = scene.time().PhysicsTickCount();
  Frames(120);
  EXPECT_EQ(host.steps.size(), 1u);
  EXPECT_EQ(host.frames - framesBefore, 120);
  EXPECT_EQ(scene.time().PhysicsTickCount(), ticksBefore);
  scene.time().SetTimeScale(1.0f);
  Frames(30);
  EXPECT_EQ(host.steps.size(), 2u);
}

TEST_F(RoutineTest, NextFrameAndRoutineEndedResumeWhenDue) {
  struct Waiter : BehaviourOf<Waiter> {
    std::vector<std::string> log;
    Routine Inner() {
      co_await Wait(0.1f);
      log.push_back("inner done");
    }
    Routine Outer() {
      const RoutineHandle inner = StartRoutine(Inner());
      co_await RoutineEnded(inner);
      log.push_back("outer resumed");
      co_await RoutineEnded(inner);  // already ended: no suspension
      log.push_back("outer again");
      const uint64_t frame = scene().time().FrameCount();
      co_await NextFrame();
      log.push_back(scene().time().FrameCount() == frame + 1 ? "next frame" : "wrong frame");
    }
  };
  Waiter& w = scene.Create("w").Add<Waiter>();
  scene.RunFrame();
  w.StartRoutine(w.Outer());
  Frames(7);
  EXPECT_EQ(w.log, (std::vector<std::string>{"inner done", "outer resumed", "outer again", "next frame"}));
}

TEST_F(RoutineTest, RepeatingTimersRunOnScheduleUntilCancelled) {
  int calls = 0;
  host.Repeat([&] { ++calls; }, 0.5f, 0.25f);
  host.StartRoutine(host.Forever());
  Frames(30);
  EXPECT_EQ(calls, 1);
  Frames(30);
  EXPECT_EQ(calls, 3);
  host.CancelRepeats();
  Frames(60);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(scene.routines().Count(), 1u);  // the other routine goes on
}

TEST_F(RoutineTest, PhysicsTicksRunFiftyTimesASecondOfScaledTime) {
  const uint64_t before = scene.time().PhysicsTickCount();
  Frames(60);
  EXPECT_EQ(scene.time().PhysicsTickCount() - before, 50u);
  EXPECT_NEAR(scene.time().Time(), 61.0f / 60.0f, 1e-6f);
}

TEST_F(RoutineTest, AStopRequestedFromInsideTheRoutineEndsItAtItsNextWait) {
  struct SelfStopper : BehaviourOf<SelfStopper> {
    RoutineHandle me;
    int after = 0;
    Routine Run() {
      co_await NextFrame();
      StopAllRoutines();
      ++after;  // the code running at that moment finishes normally
      co_await NextFrame();
      ++after;
    }
  };
  SelfStopper& s = scene.Create("s").Add<SelfStopper>();
  scene.RunFrame();
  s.me = s.StartRoutine(s.Run());
  Frames(3);
  EXPECT_EQ(s.after, 1);
  EXPECT_FALSE(scene.routines().Running(s.me));
}

}  // namespace
}  // namespace holdline::test
