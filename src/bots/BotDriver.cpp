#include "bots/BotDriver.h"

#include <algorithm>
#include <cmath>

#include "automation/ControlPress.h"
#include "camera/CameraDrag.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace holdline {
namespace {

// Frames a drag holds still after its press, beyond the camera's press delay.
constexpr int kDragSettleFrames = 2;
// Frames a drag takes to move.
constexpr int kDragMoveFrames = 8;

}  // namespace

void BotDriver::Frame(const FrameInput& input) {
  scene_.RunFrame(input);
  ++frames_;
}

void BotDriver::Press(const std::string& control) {
  const ControlTap tap = FindControlTap(scene_, control);
  if (!tap) {
    ++refused_;
    Frame({});
    return;
  }
  Frame(FrameInput::Down(tap.screen));
  Frame(FrameInput::Up(tap.screen));
}

void BotDriver::Tap(Vec2 world) {
  const Vec2 screen = scene_.WorldToScreen(world);
  if (!OnScreen(scene_, screen)) {
    ++refused_;
    Frame({});
    return;
  }
  Frame(FrameInput::Down(screen));
  Frame(FrameInput::Up(screen));
}

void BotDriver::Scroll(float cameraY) {
  // A finger drags the map: the grabbed point stays under it, so the camera moves against the
  // finger. The drag is pressed or released on a UI element that is neither a button nor a
  // toggle (the HUD), so the release clicks nothing on the map.
  const Camera& camera = scene_.camera();
  const GameObject* cameraObject = scene_.Get(camera.object);
  const CameraDrag* drag = cameraObject ? cameraObject->Get<CameraDrag>() : nullptr;
  if (!drag) {
    ++refused_;
    Frame({});
    return;
  }
  Vec2 anchor{camera.screen.x * 0.35f, camera.screen.y * 0.9f};
  for (float y = camera.screen.y - 4.0f; y > camera.screen.y * 0.75f; y -= 8.0f) {
    const Vec2 p{camera.screen.x * 0.35f, y};
    const GameObject* hit = scene_.Get(scene_.HitTest(p));
    if (hit && hit->ui && (hit->ui->kind == UiKind::kPanel || hit->ui->kind == UiKind::kImage)) {
      anchor = p;
      break;
    }
  }
  const float pixelsPerUnit = camera.screen.y / (2.0f * camera.orthographicSize);
  // The press must lie above the band from which no drag starts.
  const float room = anchor.y - drag->ScreenLimit() - 4.0f;
  const float pixels = std::clamp((cameraY - scene_.CameraCentre().y) * pixelsPerUnit, -room, room);
  // Camera up: the finger goes down from the anchor; camera down: it goes up to the anchor.
  const Vec2 from = pixels > 0.0f ? anchor : Vec2{anchor.x, anchor.y + pixels};
  const Vec2 to = pixels > 0.0f ? Vec2{anchor.x, anchor.y - pixels} : anchor;
  const int hold = static_cast<int>(std::ceil(drag->delayDrag * 60.0f)) + kDragSettleFrames;
  Frame(FrameInput::Down(from));
  for (int i = 0; i < hold; ++i) Frame(FrameInput::Move(from));
  for (int i = 1; i <= kDragMoveFrames; ++i)
    Frame(FrameInput::Move(Lerp(from, to, static_cast<float>(i) / static_cast<float>(kDragMoveFrames))));
  Frame(FrameInput::Up(to));
}

void BotDriver::Do(const BotAction& action) {
  switch (action.kind) {
    case BotAction::Kind::kWait:
      Frame({});
      return;
    case BotAction::Kind::kPress:
      Press(action.control);
      return;
    case BotAction::Kind::kTap:
      Tap(action.world);
      return;
    case BotAction::Kind::kScroll:
      Scroll(action.cameraY);
      return;
  }
}

}  // namespace holdline
