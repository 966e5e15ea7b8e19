// The frame's walks over behaviours: creation order, and what a behaviour added during a walk
// sees. The walk covers only objects that carry a behaviour, so these pin down that it still
// behaves as a walk over every object would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "SceneFixture.h"

namespace holdline::test {
namespace {

// Runs `action` at its first frame tick.
class OnFirstFrame : public BehaviourOf<OnFirstFrame> {
 public:
  std::function<void()> action;
  void OnFrame() override {
    if (action) std::exchange(action, nullptr)();
  }
};

TEST_F(SceneTest, TicksFollowCreationOrderWhateverOrderBehavioursWereAddedIn) {
  std::vector<std::string> journal;
  GameObject& first = scene.Create("first");
  GameObject& plain = scene.Create("plain");  // never gets a behaviour
  GameObject& second = scene.Create("second");
  GameObject& third = scene.Create("third");
  AddRecorder(third, journal, "third");
  AddRecorder(first, journal, "first");
  AddRecorder(second, journal, "second");
  (void)plain;
  Frames(1);
  journal.clear();
  scene.time().SetTimeScale(0.0f);  // frame ticks only
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"first:frame", "second:frame", "third:frame"}));
}

TEST_F(SceneTest, ABehaviourGivenToAnOlderObjectMidWalkTicksFromTheNextFrameAndNoOneTicksTwice) {
  std::vector<std::string> journal;
  GameObject& older = scene.Create("older");
  GameObject& adder = scene.Create("adder");
  AddRecorder(adder, journal, "adder");
  GameObject& later = scene.Create("later");
  AddRecorder(later, journal, "later");
  Frames(1);
  scene.time().SetTimeScale(0.0f);
  adder.Add<OnFirstFrame>().action = [&] { AddRecorder(older, journal, "older"); };
  journal.clear();
  // The walk in which the older object gets its recorder: nobody ticks twice, and the recorder
  // is created and started only at the next phase that calls behaviours.
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"adder:frame", "later:frame"}));
  journal.clear();
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"older:create", "older:start", "older:frame", "adder:frame",
                                               "later:frame"}));
}

// Each walk passes over the objects whose behaviours do not override its hook, and only those:
// an object later given a second behaviour that does override it joins that walk.
class PauseOnly : public BehaviourOf<PauseOnly> {
 public:
  std::vector<std::string>* journal = nullptr;
  void OnAppPause(bool paused) override { journal->push_back(paused ? "pause" : "resume"); }
};
class TickOnly : public BehaviourOf<TickOnly> {
 public:
  std::vector<std::string>* journal = nullptr;
  void OnPhysicsTick() override { journal->push_back("tick"); }
};

TEST_F(SceneTest, EachWalkReachesTheBehavioursThatOverrideItsHook) {
  std::vector<std::string> journal;
  GameObject& listener = scene.Create("listener");
  listener.Add<PauseOnly>().journal = &journal;
  GameObject& ticker = scene.Create("ticker");
  ticker.Add<PauseOnly>().journal = &journal;
  Frames(1);
  journal.clear();
  FrameInput pause;
  pause.appPaused = true;
  Frames(1, pause);
  EXPECT_EQ(journal, (std::vector<std::string>{"pause", "pause"}));

  ticker.Add<TickOnly>().journal = &journal;
  Frames(1);
  journal.clear();
  Frames(3);
  EXPECT_FALSE(journal.empty());
  EXPECT_TRUE(std::all_of(journal.begin(), journal.end(), [](const std::string& e) { return e == "tick"; }));
}

}  // namespace
}  // namespace holdline::test
