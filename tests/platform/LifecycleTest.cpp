// The lifecycle order, destruction at the end of the frame, and template copies.
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "platform/Ref.h"

namespace holdline::test {
namespace {

using Journal = std::vector<std::string>;

// Both creation steps come before either start, so a behaviour's start can rely on its neighbours
// having been created.
TEST_F(SceneTest, CreationStepsRunBeforeFirstActivationsAndTicksFollowTheFrameOrder) {
  Journal j;
  AddRecorder(scene.Create("a"), j, "a");
  AddRecorder(scene.Create("b"), j, "b");
  Frames(2);
  // Frame 1 has no physics tick (1/60 s < 0.02 s), frame 2 has one, before the frame ticks.
  EXPECT_EQ(j, (Journal{"a:create", "b:create", "a:start", "b:start", "a:frame", "b:frame", "a:tick",
                        "b:tick", "a:frame", "b:frame"}));
}

TEST_F(SceneTest, FieldsWrittenRightAfterAddAreSeenByTheCreationStep) {
  struct Reads : BehaviourOf<Reads> {
    int value = 0;
    // The -1 tells a creation step that never ran from one that ran too early and read 0. Add
    // leaves OnCreate to the frame, which is why the 7 written after it is seen.
    int seen = -1;
    void OnCreate() override { seen = value; }
  };
  Reads& r = scene.Create("r").Add<Reads>();
  r.value = 7;
  scene.RunFrame();
  EXPECT_EQ(r.seen, 7);
}

// A behaviour that, on a click, creates an object and destroys it in the same handler.
class MakesAndKills : public BehaviourOf<MakesAndKills> {
 public:
  Journal* journal = nullptr;
  bool HandlesPointer() const override { return true; }
  void OnPointerClick() override {
    GameObject& o = scene().Create("short-lived");
    AddRecorder(o, *journal, "s");
    // The object goes in the same handler that made it, before any phase could start its recorder.
    scene().Destroy(o.id());
  }
};

TEST_F(SceneTest, AnObjectMadeAndDestroyedInOnePointerEventIsNeverActivated) {
  Journal j;
  GameObject& button = scene.Create("world-button");
  button.SetCollider({ColliderShape::kBox});
  button.Add<MakesAndKills>().journal = &j;
  Frames(1);
  // The button was given no position, so the pointer is aimed at where world (0, 0) falls on the
  // screen. The press and the release go to the same point in two frames, which together make the
  // click.
  const Vec2 screen = scene.WorldToScreen({0, 0});
  scene.RunFrame(FrameInput::Down(screen));
  scene.RunFrame(FrameInput::Up(screen));
  Frames(2);
  EXPECT_EQ(Count(j, "s:start"), 0);
  EXPECT_EQ(Count(j, "s:frame"), 0);
}

TEST_F(SceneTest, DestructionHappensAtTheEndOfTheFrameAndOnlyOnce) {
  Journal j;
  GameObject& o = scene.Create("victim");
  AddRecorder(o, j, "v");
  const ObjectId id = o.id();
  struct Killer : BehaviourOf<Killer> {
    Scene* s = nullptr;
    ObjectId target;
    // Set from inside the tick that asks for the destruction: until the frame ends the object can
    // still be fetched by id and its name read, with only the pending mark to tell it apart.
    bool sawPendingButReadable = false;
    void OnFrame() override {
      s->Destroy(target);
      s->Destroy(target);  // a second request does nothing
      GameObject* t = s->Get(target);
      sawPendingButReadable = t && t->DestroyPending() && t->name() == "victim";
    }
  };
  Killer& k = scene.Create("killer").Add<Killer>();
  k.s = &scene;
  k.target = id;
  scene.RunFrame();
  EXPECT_TRUE(k.sawPendingButReadable);
  EXPECT_EQ(scene.Get(id), nullptr);
  EXPECT_EQ(Count(j, "v:destroy"), 1);
  // The victim was created before the killer: its tick of that frame had already run.
  EXPECT_EQ(Count(j, "v:frame"), 1);
}

// Destroy is called between frames here, so the object is pending but not yet removed when the tag
// searches run. The single frame tick counted at the end is from the frame before the request.
TEST_F(SceneTest, APendingObjectIsNotFoundByTagAndGetsNoFurtherTicks) {
  Journal j;
  GameObject& o = scene.Create("tagged");
  o.SetTag("Enemy");
  AddRecorder(o, j, "t");
  Frames(1);
  scene.Destroy(o.id());
  EXPECT_EQ(scene.FindWithTag("Enemy"), nullptr);
  EXPECT_TRUE(scene.FindAllWithTag("Enemy").empty());
  Frames(1);
  EXPECT_EQ(Count(j, "t:frame"), 1);
}

TEST_F(SceneTest, DestroyAfterWaitsInScaledTime) {
  GameObject& o = scene.Create("timed");
  const ObjectId id = o.id();
  scene.DestroyAfter(id, 0.5f);
  // At 1/60 s a frame, 29 frames make about 0.483 s, just short of the 0.5 s asked for. Ten frames
  // at time scale 0 add nothing, and one more at normal speed reaches the limit.
  Frames(29);
  EXPECT_NE(scene.Get(id), nullptr);
  scene.time().SetTimeScale(0.0f);
  Frames(10);
  EXPECT_NE(scene.Get(id), nullptr);
  scene.time().SetTimeScale(1.0f);
  Frames(1);
  EXPECT_EQ(scene.Get(id), nullptr);
}

TEST_F(SceneTest, AReusedSlotNeverAnswersForItsOldObject) {
  const ObjectId old = scene.Create("first").id();
  scene.Destroy(old);
  scene.RunFrame();
  const ObjectId reused = scene.Create("second").id();
  // The new object takes over the freed index, yet the old id finds nothing. An id therefore has
  // to be compared whole; the index alone would hand out the wrong object.
  EXPECT_EQ(reused.index, old.index);
  EXPECT_EQ(scene.Get(old), nullptr);
  EXPECT_EQ(scene.Get(reused)->name(), "second");
}

TEST_F(SceneTest, InactiveParentsHideChildrenAndDeferTheirActivation) {
  Journal j;
  GameObject& parent = scene.Create("panel");
  GameObject& child = scene.Create("child", parent.id());
  AddRecorder(child, j, "c");
  // Only the parent is switched off; the child is hidden through it. Not even the child's creation
  // step runs until the parent is shown, and then all its steps come in one frame. That third
  // frame brings the time to 0.05 s, past the physics step at 0.04 s, hence the one tick.
  parent.SetActive(false);
  Frames(2);
  EXPECT_TRUE(j.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  parent.SetActive(true);
  Frames(1);
  EXPECT_EQ(j, (Journal{"c:create", "c:start", "c:tick", "c:frame"}));
}

// A tower-like template: the root's behaviour points at the turret child.
class Tower : public BehaviourOf<Tower> {
 public:
  ObjectRef turret;
  Ref<Tower> self;
  int level = 0;
  int levelAtCreation = -1;
  void OnCreate() override { levelAtCreation = level; }
  // Each reference that may point inside the template has to be passed on here. One left out would
  // make the copy go on pointing at the template's own object.
  void RemapRefs(const RefRemap& remap) override {
    remap(turret);
    remap(self);
  }
};

TEST_F(SceneTest, TemplateCopiesRemapInternalReferencesAndKeepWrittenFields) {
  GameObject& root = scene.CreateTemplate("tower");
  GameObject& turret = scene.CreateTemplate("turret", root.id());
  turret.SetLocalPosition({0, 0.25f});
  Tower& t = root.Add<Tower>();
  t.turret = ObjectRef(turret);
  t.self = Ref<Tower>(t);
  t.level = 3;  // written into the template before copying

  GameObject& copy = scene.Instantiate(root.id(), {2, 5}, Quat::FromEulerZ(90));
  Tower& c = *copy.Get<Tower>();
  EXPECT_EQ(c.levelAtCreation, 3);  // the creation step ran inside Instantiate
  ASSERT_TRUE(c.turret);
  EXPECT_NE(c.turret.id(), turret.id());
  EXPECT_EQ(c.turret->parent(), copy.id());
  EXPECT_EQ(c.self.Get(), &c);
  // The turret sits at (0, 0.25) in the root's space. Turned by 90 degrees that becomes (-0.25,
  // 0), and the root's place (2, 5) added to it gives (1.75, 5).
  EXPECT_TRUE(Approximately(c.turret->Position(), Vec3(1.75f, 5.0f)));
  // The template itself stays outside the scene.
  EXPECT_EQ(scene.ObjectCount(), 2u);
  EXPECT_FALSE(t.Started());
}

}  // namespace
}  // namespace holdline::test

namespace holdline::test {
namespace {

TEST_F(SceneTest, AnEffectPlaysFromWhenItIsMadeOrShownAgain) {
  GameObject& templ = scene.CreateTemplate("explosion");
  templ.particles = ParticleEmitter{};
  // The clock moves on by about half a second before the copy is made, and again while it is
  // hidden, so a start time kept from an earlier moment would not match.
  Frames(30);
  GameObject& copy = scene.Instantiate(templ.id(), {}, {});
  EXPECT_FLOAT_EQ(copy.particles->startTime, scene.time().Time());
  copy.SetActive(false);
  Frames(30);
  copy.SetActive(true);
  EXPECT_FLOAT_EQ(copy.particles->startTime, scene.time().Time());
}

}  // namespace
}  // namespace holdline::test

namespace holdline::test {
namespace {

TEST_F(SceneTest, ACopyDestroyedRightAfterItsCreationIsNeverActivated) {
  std::vector<std::string> j;
  GameObject& templ = scene.CreateTemplate("tower");
  AddRecorder(templ, j, "t").ticks = false;
  scene.RunFrame();
  // Unlike Add on a scene object, Instantiate runs the creation step before it returns. The
  // journal is empty until then, as the template logs nothing in the frame above.
  GameObject& copy = scene.Instantiate(templ.id(), {}, {});
  EXPECT_EQ(j, std::vector<std::string>{"t:create"});
  scene.Destroy(copy.id());
  Frames(2);
  // A copy that was created is still told of its destruction, even though it never started.
  EXPECT_EQ(j, (std::vector<std::string>{"t:create", "t:destroy"}));
}

}  // namespace
}  // namespace holdline::test
