#include "app/WindowGame.h"

#include "app/ControlPress.h"
#include "app/Shortcuts.h"
#include "game/GameController.h"
#include "platform/Format.h"
#include "platform/Scene.h"

namespace holdline {

WindowGame::WindowGame(GameSession& session, FrontEnd& front)
    : session_(session), front_(front), routes_(session.scene()), shop_(session.level().shop) {
  Scene& scene = session_.scene();
  // The fast-forward control goes with the Pause control, on the HUD.
  ObjectId hud;
  for (ObjectId id : scene.Objects())
    if (const GameObject* o = scene.Get(id); o && o->ui && o->name() == "Pause") hud = o->parent();
  if (hud) MakeSpeedControl(hud);

  front_.onKeys = [this](const std::vector<Key>& keys) {
    for (Key key : keys) Shortcut(key);
  };
  front_.onBackground = [this] { PauseForBackground(); };
  front_.overlay = [this] { return routes_.Paths(); };
}

void WindowGame::MakeSpeedControl(ObjectId hud) {
  Scene& scene = session_.scene();
  // Under the HUD's right end, below the Pause control: a child of the HUD, so every menu panel
  // (made after it) covers it as it covers the HUD.
  GameObject& speed = scene.Create(kSpeedControl, hud);
  speed.ui = UiElement{};
  UiElement& ui = *speed.ui;
  ui.kind = UiKind::kButton;
  ui.rect.anchor = {1.0f, 0.0f};
  ui.rect.pivot = {1.0f, 1.0f};
  ui.rect.offset = {-8.0f, -8.0f};
  ui.rect.size = {84.0f, 48.0f};
  ui.color = {0.85f, 0.87f, 0.9f, 1.0f};
  ui.fontSize = 22.0f;
  ui.onClick = [this] { CycleSpeed(); };
  speedControl_ = speed.id();
  ShowSpeed();
}

WindowGame::~WindowGame() {
  front_.onKeys = nullptr;
  front_.onBackground = nullptr;
  front_.overlay = nullptr;
}

int WindowGame::Run() {
  const GameScene& game = session_.game();
  Scene& scene = session_.scene();
  return front_.Run(scene, [this, &scene, menu = game.mainMenu] {
    // Back in the main menu, the next game starts at normal speed.
    const GameObject* m = scene.Get(menu);
    const bool inMenu = m && m->ActiveInHierarchy();
    if (inMenu && !inMainMenu_ && front_.speed() != 1) {
      front_.SetSpeed(1);
      ShowSpeed();
    }
    inMainMenu_ = inMenu;
  });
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
  front_.SetSpeed(front_.speed() % FrameClock::kMaxSpeed + 1);
  ShowSpeed();
}

void WindowGame::ShowSpeed() {
  if (GameObject* o = session_.scene().Get(speedControl_)) o->ui->text = IntText(front_.speed()) + "\u00d7";
}

}  // namespace holdline
