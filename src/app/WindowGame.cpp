/*
 * Ties one game session to the front end for as long as this object lives. The constructor finds
 * or makes the speed control and installs callbacks that capture this object, and the destructor
 * takes them out again. Shortcuts and the background pause become a queued press and release,
 * which the front end's later turns play. The front end holds the current speed, and the label and
 * the stored setting are read back from it.
 */
#include "app/WindowGame.h"

#include "app/Shortcuts.h"
#include "automation/ControlPress.h"
#include "game/GameController.h"
#include "platform/Format.h"
#include "platform/Scene.h"

namespace holdline {

WindowGame::WindowGame(GameSession& session, FrontEnd& front)
    : session_(session), front_(front), overlay_(session.scene()), shop_(session.level().shop) {
  Scene& scene = session_.scene();
  for (ObjectId id : scene.Objects())
    if (const GameObject* o = scene.Get(id); o && o->ui && o->name() == kSpeedControl) speedControl_ = id;
  if (!speedControl_) speedControl_ = AppControls::MakeSpeedControl(scene);
  // Set on a control found in the scene too, since the handler must point at this object.
  if (GameObject* speed = scene.Get(speedControl_)) speed->ui->onClick = [this] { CycleSpeed(); };
  // The speed the player chose last, in this game or an earlier one.
  front_.SetSpeed(scene.settings().GetInt(AppControls::kSpeedKey, 1));
  ShowSpeed();

  front_.onKeys = [this](const std::vector<Key>& keys) {
    for (Key key : keys) Shortcut(key);
  };
  front_.onBackground = [this] { PauseForBackground(); };
  front_.overlay = [this] { return overlay_.Make(); };
}

WindowGame::~WindowGame() {
  // The front end's loop must not run this game's frame hook once it is gone.
  front_.End();
  // These callbacks capture this object, and the front end outlives it.
  front_.onKeys = nullptr;
  front_.onBackground = nullptr;
  front_.overlay = nullptr;
}

int WindowGame::Run() {
  Begin();
  while (front_.Turn()) front_.WaitForNextTurn();
  return 0;
}

void WindowGame::Begin() {
  front_.Begin(session_.scene());
}

bool WindowGame::Press(const ControlTap& tap) {
  if (!tap) return false;
  front_.Inject(FrameInput::Down(tap.screen));
  front_.Inject(FrameInput::Up(tap.screen));
  return true;
}

bool WindowGame::Shortcut(Key key) {
  return Press(ShortcutTap(session_.scene(), key, shop_));
}

bool WindowGame::PauseForBackground() {
  return Press(FindControlTap(session_.scene(), "Pause"));
}

void WindowGame::CycleSpeed() {
  // With a maximum of 3, speed 2 gives 2 % 3 + 1 = 3, and 3 gives 0 + 1 = 1.
  SetSpeed(front_.speed() % FrameClock::kMaxSpeed + 1);
}

void WindowGame::SetSpeed(int speed) {
  const int before = front_.speed();
  front_.SetSpeed(speed);
  ShowSpeed();
  // Compares the speed the front end took, not the argument: at 3, a request for 5 is clamped to
  // 3, so nothing is stored or reported.
  if (front_.speed() == before) return;
  session_.scene().settings().SetInt(AppControls::kSpeedKey, front_.speed());
  if (onSpeedChanged) onSpeedChanged(front_.speed());
}

void WindowGame::ShowSpeed() {
  if (GameObject* o = session_.scene().Get(speedControl_)) o->ui->text = IntText(front_.speed()) + "\u00d7";
}

}  // namespace holdline
