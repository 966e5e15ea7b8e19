#include "replay/AppControls.h"

#include "session/GameSession.h"

namespace holdline {
namespace {

constexpr const char* kSaveLabel = "Save replay";

}  // namespace

AppControls::AppControls(GameSession& session, const ReplayHeader& header, Actions actions,
                         const std::string& unavailable)
    : scene_(session.scene()),
      actions_(std::move(actions)),
      mainMenu_(session.game().mainMenu),
      gameOverMenu_(session.game().gameOverMenu),
      winMenu_(session.game().winMenu) {
  const bool said = !header.continueOffered && !unavailable.empty();
  if (const GameObject* menu = scene_.Get(mainMenu_); menu && (header.continueOffered || said))
    for (ObjectId child : menu->children())
      if (const GameObject* c = scene_.Get(child); c && c->ui && c->name() == kContinue) continue_ = child;
  if (GameObject* resume = scene_.Get(continue_)) {
    resume->ui->onClick = [this] {
      if (actions_.resume) actions_.resume();
    };
    if (said) {
      // A tap on it, like one on the panel around it, does nothing: a re-simulation, which
      // leaves it hidden, sees the same game.
      resume->ui->pressable = false;
      resume->ui->text = unavailable;
      resume->ui->fontSize = 18.0f;
    }
    resume->SetActive(true);
  }
  if (header.front != ReplayFront::kWindow) return;
#if defined(__EMSCRIPTEN__)
  // A page cannot close its browser tab: the window game in the browser has no Quit. Its
  // re-simulation, built here too, hides it alike, so a tap where it stood lands the same.
  if (const GameObject* menu = scene_.Get(mainMenu_))
    for (ObjectId child : menu->children())
      if (GameObject* c = scene_.Get(child); c && c->ui && c->name() == "Quit") c->SetActive(false);
#endif
  saveControls_[0] = SaveControl(gameOverMenu_);
  saveControls_[1] = SaveControl(winMenu_);
  MakeSpeedControl(scene_);
  notice_ = MakeNotice();
}

ObjectId AppControls::MakeNotice() {
  // A root, made after everything else: drawn over the map and the panels alike, under the HUD
  // and the wave strip.
  GameObject& notice = scene_.Create(kNotice);
  notice.ui = UiElement{};
  UiElement& ui = *notice.ui;
  ui.kind = UiKind::kText;
  ui.rect.anchor = {0.5f, 1.0f};
  ui.rect.pivot = {0.5f, 1.0f};
  ui.rect.offset = {0.0f, -196.0f};
  ui.rect.size = {520.0f, 40.0f};
  ui.fontSize = 22.0f;
  ui.textColor = {1.0f, 0.8f, 0.35f, 1.0f};
  notice.SetActive(false);
  return notice.id();
}

void AppControls::Notify(const std::string& text) {
  GameObject* notice = scene_.Get(notice_);
  if (!notice) return;
  notice->ui->text = text;
  notice->SetActive(true);
  noticeUntil_ = scene_.time().UnscaledTime() + kNoticeSeconds;
}

ObjectId AppControls::SaveControl(ObjectId panel) {
  if (!scene_.Get(panel)) return {};
  // Under Restart and Main menu, which the builder puts at 0 and -90 from the panel's centre.
  GameObject& save = scene_.Create(kSaveReplay, panel);
  save.ui = UiElement{};
  UiElement& ui = *save.ui;
  ui.kind = UiKind::kButton;
  ui.rect.offset = {0.0f, -180.0f};
  ui.rect.size = {300.0f, 72.0f};
  ui.color = {0.85f, 0.87f, 0.9f, 1.0f};
  ui.text = kSaveLabel;
  const ObjectId id = save.id();
  ui.onClick = [this, id] {
    if (!actions_.saveReplay) return;
    const bool saved = actions_.saveReplay();
    if (GameObject* o = scene_.Get(id)) o->ui->text = saved ? "Replay saved" : "Not saved";
  };
  return id;
}

void AppControls::Frame() {
  if (GameObject* notice = scene_.Get(notice_);
      notice && notice->ActiveSelf() && scene_.time().UnscaledTime() >= noticeUntil_)
    notice->SetActive(false);
  // A panel shown again offers to save the replay again, which now reaches further.
  for (ObjectId id : saveControls_)
    if (GameObject* o = scene_.Get(id); o && !o->ActiveInHierarchy() && o->ui->text != kSaveLabel)
      o->ui->text = kSaveLabel;
  if (!continue_ || Shown(mainMenu_)) return;
  if (GameObject* resume = scene_.Get(continue_)) resume->SetActive(false);
  continue_ = {};
}

bool AppControls::InGame() const {
  return !Shown(mainMenu_) && !Shown(gameOverMenu_) && !Shown(winMenu_);
}

bool AppControls::Shown(ObjectId id) const {
  const GameObject* o = scene_.Get(id);
  return o && o->ActiveInHierarchy();
}

ObjectId AppControls::MakeSpeedControl(Scene& scene) {
  // The fast-forward control goes with the Pause control, on the HUD.
  ObjectId hud;
  for (ObjectId id : scene.Objects())
    if (const GameObject* o = scene.Get(id); o && o->ui && o->name() == "Pause") hud = o->parent();
  if (!hud) return {};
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
  ui.text = "1\u00d7";
  return speed.id();
}

}  // namespace holdline
