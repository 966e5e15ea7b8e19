// Dragging the map: the press delay, the bottom band, the limits and following the pointer, all
// through the scene's pointer input.
#include "camera/CameraDrag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "platform/Scene.h"

namespace holdline {
namespace {

// A 540 × 960 screen over a half-height of 7.5: a pixel is exactly 1/64 unit, the bottom band is
// 256 px high and the camera's range is 2 ± 2.5. The camera starts off x = 0 and z = -10 so that
// any write to it shows.
struct DragRig {
  explicit DragRig(float halfHeight = 7.5f, Vec3 start = {0.5f, 2.0f, -3.0f},
                   const std::function<void(CameraDrag&)>& configure = {}) {
    scene.log().SetEcho(false);
    GameObject& cam = scene.Create("Main Camera");
    cam.SetPosition(start);
    scene.camera().object = cam.id();
    scene.camera().orthographicSize = halfHeight;
    CameraDrag& drag = cam.Add<CameraDrag>();
    if (configure) configure(drag);
    camera = cam.id();
    scene.RunFrame();
  }
  Vec3 Camera() const { return scene.Get(camera)->Position(); }
  const CameraDrag& Drag() const { return *scene.Get(camera)->Get<CameraDrag>(); }
  void Press(float y) { scene.RunFrame(FrameInput::Down({270.0f, y})); }
  void Hold(float y, int frames) {
    for (int i = 0; i < frames; ++i) scene.RunFrame(FrameInput::Move({270.0f, y}));
  }
  void Release(float y) { scene.RunFrame(FrameInput::Up({270.0f, y})); }

  Scene scene{42};
  ObjectId camera;
};

TEST(CameraDragTest, LimitsComeFromTheFittedHalfHeight) {
  DragRig rig;
  const CameraDrag& drag = rig.Drag();
  EXPECT_EQ(drag.ScreenLimit(), 256.0f);
  EXPECT_EQ(drag.DeltaLimit(), 2.5f);
  EXPECT_EQ(drag.DeltaMin(), -0.5f);
  EXPECT_EQ(drag.DeltaMax(), 4.5f);
  EXPECT_EQ(drag.Plane().normal, (Vec3{0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(drag.Plane().distance, 0.0f);
}

TEST(CameraDragTest, TapsAndPressesThatNeverLastInGameTimeDoNotMoveTheCamera) {
  DragRig rig;
  const Vec3 start = rig.Camera();
  // A tap with a long slide, shorter than the delay; nothing happens after the release either.
  rig.Press(600.0f);
  rig.Hold(300.0f, 1);
  rig.Release(300.0f);
  rig.Hold(900.0f, 20);
  EXPECT_EQ(rig.Camera(), start);

  // A long press made while the game is paused: scaled time stands still.
  rig.scene.time().SetTimeScale(0.0f);
  rig.scene.RunFrame();
  rig.Press(600.0f);
  rig.Hold(600.0f, 30);
  rig.Hold(300.0f, 30);
  rig.Release(300.0f);
  EXPECT_EQ(rig.Camera(), start);
}

TEST(CameraDragTest, DragKeepsTheGrabbedPointUnderThePointer) {
  DragRig rig;
  // Movement during the delay is thrown away, not applied as a jump.
  rig.Press(600.0f);
  rig.Hold(400.0f, 1);
  rig.Hold(400.0f, 10);
  // Held still past the delay: the drag has begun, so x and z are put in place, y unchanged.
  EXPECT_EQ(rig.Camera(), (Vec3{0.0f, 2.0f, -10.0f}));

  const float grabbed = rig.scene.ScreenToWorld({270.0f, 400.0f}).y;  // 0.75
  rig.Hold(464.0f, 1);
  EXPECT_EQ(rig.Camera().y, 1.0f);
  EXPECT_EQ(rig.scene.ScreenToWorld({270.0f, 464.0f}).y, grabbed);
  rig.Hold(464.0f, 5);
  EXPECT_EQ(rig.Camera().y, 1.0f);
  rig.Hold(336.0f, 1);
  EXPECT_EQ(rig.Camera().y, 3.0f);
  EXPECT_EQ(rig.scene.ScreenToWorld({270.0f, 336.0f}).y, grabbed);

  // Released: pointer moves no longer scroll.
  rig.Release(336.0f);
  rig.Hold(600.0f, 10);
  EXPECT_EQ(rig.Camera().y, 3.0f);
}

TEST(CameraDragTest, AGroundPlaneThePointerRaysMeetDragsAlike) {
  // The rays run along +z from z = -3; the plane z = 1 is met 4 units on, at the same y.
  DragRig rig(7.5f, {0.5f, 2.0f, -3.0f}, [](CameraDrag& d) {
    d.groundOrigin = {0.0f, 0.0f, 1.0f};
    d.groundNormal = {0.0f, 0.0f, 2.0f};
  });
  EXPECT_EQ(rig.Drag().Plane().normal, (Vec3{0.0f, 0.0f, 1.0f}));
  EXPECT_EQ(rig.Drag().Plane().distance, -1.0f);
  rig.Press(400.0f);
  rig.Hold(400.0f, 10);
  rig.Hold(464.0f, 1);
  EXPECT_EQ(rig.Camera().y, 1.0f);
}

TEST(CameraDragTest, OnlyPressesAboveTheBottomBandDrag) {
  struct Case {
    float pressY;
    bool drags;
  } cases[] = {{100.0f, false}, {256.0f, false}, {257.0f, true}, {700.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("press at y = " + std::to_string(c.pressY));
    DragRig rig;
    rig.Press(c.pressY);
    rig.Hold(c.pressY, 10);
    rig.Hold(c.pressY + 64.0f, 5);  // up the screen by one unit
    rig.Release(c.pressY + 64.0f);
    EXPECT_EQ(rig.Camera().y, c.drags ? 1.0f : 2.0f);
  }
}

TEST(CameraDragTest, ALowPressEndsTheRightToDragOfThePressBefore) {
  DragRig rig;
  rig.Press(600.0f);
  rig.Hold(600.0f, 10);
  rig.Release(600.0f);
  // Pressed in the band: the earlier press's delay is long over, yet nothing follows.
  rig.Press(200.0f);
  rig.Hold(200.0f, 10);
  rig.Hold(400.0f, 5);
  EXPECT_FALSE(rig.Drag().AllowDrag());
  EXPECT_EQ(rig.Camera().y, 2.0f);
}

TEST(CameraDragTest, TheCameraNeverLeavesItsRange) {
  struct Case {
    float halfHeight;
    float low;
    float high;
  } cases[] = {{7.5f, -0.5f, 4.5f}, {9.75f, 1.75f, 2.25f}, {9.8f, 2.0f, 2.0f}, {12.0f, 2.0f, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("half-height " + std::to_string(c.halfHeight));
    DragRig rig(c.halfHeight, {0.0f, 30.0f, -10.0f});  // placed above the range: the drag pulls it in
    float lowest = 1e9f;
    float highest = -1e9f;
    auto drag = [&](float from, float to) {
      rig.Press(from);
      rig.Hold(from, 10);
      for (int i = 1; i <= 20; ++i) {
        rig.Hold(from + (to - from) * static_cast<float>(i) / 20.0f, 1);
        lowest = std::min(lowest, rig.Camera().y);
        highest = std::max(highest, rig.Camera().y);
      }
      rig.Release(to);
    };
    drag(900.0f, 0.0f);  // the map pulled down: the camera climbs to its top
    EXPECT_EQ(rig.Camera().y, c.high);
    drag(300.0f, 959.0f);
    EXPECT_EQ(rig.Camera().y, c.low);
    EXPECT_GE(lowest, c.low);
    EXPECT_LE(highest, c.high);
  }
}

TEST(CameraDragTest, OffTheMainCameraItSaysSoAndMovesNothing) {
  DragRig rig;
  GameObject& other = rig.scene.Create("decor");
  other.SetPosition({1.0f, 5.0f, 0.0f});
  other.Add<CameraDrag>();
  const ObjectId decor = other.id();
  rig.scene.RunFrame();
  const auto& lines = rig.scene.log().Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("\"decor\", which is not the main camera's object") != std::string::npos;
  }));
  rig.Press(600.0f);
  rig.Hold(600.0f, 10);
  rig.Hold(300.0f, 5);
  EXPECT_EQ(rig.scene.Get(decor)->Position(), (Vec3{1.0f, 5.0f, 0.0f}));
}

}  // namespace
}  // namespace holdline
