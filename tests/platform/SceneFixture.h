// A scene stepped in whole frames, with a behaviour that records what the engine calls.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Ref.h"
#include "platform/Scene.h"

namespace holdline::test {

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() { scene.log().SetEcho(false); }
  void Frames(int n, const FrameInput& input = {}) {
    for (int i = 0; i < n; ++i) scene.RunFrame(input);
  }
  Scene scene{42};
};

// Appends "<name>:<callback>" to a shared journal for every engine callback.
class Recorder : public BehaviourOf<Recorder> {
 public:
  std::vector<std::string>* journal = nullptr;
  std::string label;
  bool pointer = false;
  bool ticks = true;  // record frame and physics ticks

  void OnCreate() override { Note("create"); }
  void OnStart() override { Note("start"); }
  void OnFrame() override {
    if (ticks) Note("frame");
  }
  void OnPhysicsTick() override {
    if (ticks) Note("tick");
  }
  void OnTriggerBegin(const Contact& c) override { Note("begin:" + c.otherTag); }
  void OnTriggerEnd(const Contact& c) override { Note("end:" + c.otherTag); }
  bool HandlesPointer() const override { return pointer; }
  void OnPointerDown() override { Note("down"); }
  void OnPointerUp() override { Note("up"); }
  void OnPointerClick() override { Note("click"); }
  void OnDestroy() override { Note("destroy"); }

 private:
  void Note(const std::string& what) {
    if (journal) journal->push_back(label + ":" + what);
  }
};

inline Recorder& AddRecorder(GameObject& o, std::vector<std::string>& journal, std::string label) {
  Recorder& r = o.Add<Recorder>();
  r.journal = &journal;
  r.label = std::move(label);
  return r;
}

// A camera over a world collider "marker" at (1, 6) that takes pointer events and journals
// them (its frame ticks left out), the start-up frame run and its journal cleared.
class MarkerSceneTest : public SceneTest {
 protected:
  MarkerSceneTest() {
    GameObject& cam = scene.Create("camera");
    cam.SetPosition({0, 5, -10});
    scene.camera().object = cam.id();
    GameObject& m = scene.Create("marker");
    m.SetPosition({1, 6});
    m.SetCollider({ColliderShape::kBox});
    Recorder& r = AddRecorder(m, journal, "marker");
    r.pointer = true;
    r.ticks = false;
    marker = m.id();
    scene.RunFrame();
    journal.clear();
  }

  std::vector<std::string> journal;
  ObjectId marker;
};

// Counts the journal entries equal to `entry`.
inline int Count(const std::vector<std::string>& journal, const std::string& entry) {
  return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}

}  // namespace holdline::test
