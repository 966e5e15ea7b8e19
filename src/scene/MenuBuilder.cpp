/*
 * Lays out the full-screen menus and the fade as trees of UI elements, and stores references to
 * them in fields of the game controller and the audio controller, which can then reach them
 * without a search by name. Button actions are small functions that receive the game controller.
 * The main and pause menus share one choice of difficulty: their toggles are gathered in a single
 * list while the panels are built, and get their handlers once both sets exist. The pause,
 * game-over and win panels are left hidden.
 */
#include "scene/MenuBuilder.h"

#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "game/GameController.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "scene/BuildHelpers.h"

namespace holdline {

namespace {

// The three difficulty toggles in a toggle group, "normal" on; their ids go to `toggles`.
void DifficultyToggles(const UiMaker& ui, ObjectId panel, Vec2 offset, std::vector<ObjectId>& toggles) {
  ui.Text("difficultyLabel", panel, Centred({offset.x, offset.y + 56.0f}, {300.0f, 36.0f}), "Difficulty",
          24.0f);
  // The group comes before its toggles because each of them stores the group's id. That id later
  // tells the toggles of one menu from those of the other.
  GameObject& group = ui.Ui("difficulty", UiKind::kToggleGroup, panel, Centred(offset, {480.0f, 60.0f}));
  // These object names are the link between the menus: mirroring pairs toggles by name, so both
  // menus have to use the same three. The labels are free to change.
  const char* names[] = {"easy", "normal", "hard"};
  const char* labels[] = {"Easy", "Normal", "Hard"};
  for (int i = 0; i < 3; ++i) {
    // The factor i - 1 puts the centres at -160, 0 and 160. With a width of 150 that leaves gaps
    // of 10, and the row spans -235 to 235 inside the group's 480.
    GameObject& t = ui.Ui(names[i], UiKind::kToggle, group.id(),
                          Centred({static_cast<float>(i - 1) * 160.0f, 0.0f}, {150.0f, 56.0f}));
    t.ui->text = labels[i];
    t.ui->fontSize = 22.0f;
    t.ui->color = kToggleColor;
    t.ui->textColor = kLightText;
    t.ui->group = group.id();
    t.ui->SetIsOnWithoutNotify(i == 1);
    toggles.push_back(t.id());
  }
}

// Gives each toggle a handler that passes the change to the game controller and copies the choice
// to the other menu. Every handler keeps its own copy of the list, so this has to run after the
// last toggle is added; one added later would not be mirrored.
void WireDifficultyToggles(const UiMaker& ui, const std::vector<ObjectId>& toggles) {
  for (ObjectId self : toggles) {
    // The handler holds ids and a Ref, and looks the objects up again at each change, so a toggle
    // or controller that is gone is skipped. The scene is held by plain pointer and must outlive
    // the handler.
    ui.scene().Get(self)->ui->onValueChanged =
        [scene = &ui.scene(), self, game = Ref<GameController>(ui.game()), all = toggles](bool on) {
          GameObject* toggle = scene->Get(self);
          if (!toggle) return;
          // Runs for a toggle going off as well as for one going on, so ChangeDifficulty has to
          // cope with both.
          if (GameController* g = game.Get()) g->ChangeDifficulty(*toggle);
          // The toggle that went on is enough to mirror the choice, since the loop below sets the
          // other group's toggles both on and off.
          if (!on) return;
          // The same choice shows on the other menu's toggles; showing a state is never a flip.
          for (ObjectId other : all) {
            GameObject* o = scene->Get(other);
            // Toggles of the same group are left alone. Choosing "hard" in the pause menu turns
            // "hard" on and "easy" and "normal" off in the main menu. Setting them without
            // notification keeps their handlers from running and mirroring the change back.
            if (o && o->ui && o->ui->group != toggle->ui->group)
              o->ui->SetIsOnWithoutNotify(o->name() == toggle->name());
          }
        };
  }
}

// The sound and music switches of one menu, named as the automation controls are.
void SoundToggles(const UiMaker& ui, AudioController& audio, ObjectId panel, Vec2 offset,
                  const char* soundsName, const char* musicName, ObjectRef AudioController::*sounds,
                  ObjectRef AudioController::*music) {
  // Each row ties a switch to the audio controller's field that will refer to it and to the method
  // that flips its setting. The fields are parameters because each menu has its own pair, while
  // the flip methods are shared.
  const struct {
    const char* name;
    const char* label;
    ObjectRef AudioController::*field;
    void (AudioController::*flip)();
  } switches[] = {{soundsName, "Sounds", sounds, &AudioController::ToggleSounds},
                  {musicName, "Music", music, &AudioController::ToggleMusic}};
  for (int i = 0; i < 2; ++i) {
    // The factor i * 2 - 1 is -1 and then 1, so the centres lie 80 to either side of the offset,
    // with a gap of 10 between the switches.
    GameObject& t =
        ui.Ui(switches[i].name, UiKind::kToggle, panel,
              Centred({offset.x + static_cast<float>(i * 2 - 1) * 80.0f, offset.y}, {150.0f, 56.0f}));
    t.ui->text = switches[i].label;
    t.ui->fontSize = 22.0f;
    t.ui->color = kToggleColor;
    t.ui->textColor = kLightText;
    audio.*switches[i].field = t;
    // The new value is ignored: every notified change flips the setting once. Code that merely
    // shows the current state must therefore set the toggle without notification, or it would flip
    // the setting too.
    t.ui->onValueChanged = [owner = Ref<AudioController>(audio), flip = switches[i].flip](bool) {
      if (AudioController* a = owner.Get()) (a->*flip)();
    };
  }
}

// The Restart and MainMenu controls of a panel, from `y` down.
void RestartAndMenu(const UiMaker& ui, ObjectId panel, float y) {
  // Three panels use these same two names, so a name alone does not tell which panel a control
  // belongs to.
  ui.Button("Restart", panel, Centred({0.0f, y}, {300.0f, 72.0f}), "Restart",
            [](GameController& g) { g.ClickRestart(); });
  ui.Button("MainMenu", panel, Centred({0.0f, y - 90.0f}, {300.0f, 72.0f}), "Main menu",
            [](GameController& g) { g.ClickMainMenu(); });
}

void WinPanel(const UiMaker& ui) {
  GameController& game = ui.game();
  GameObject& win = ui.Panel("winMenu", Color{0.03f, 0.12f, 0.05f, 0.9f});
  ui.Text("title", win.id(), Centred({0.0f, 300.0f}, {400.0f, 70.0f}), "Victory", 48.0f);
  const struct {
    const char* caption;
    const char* name;
    ObjectRef GameController::*field;
    float y;
  } lines[] = {
      {"Lives bonus", "livesBonusScoreText", &GameController::livesBonusScoreText, 210.0f},
      {"Difficulty bonus", "difficultyBunusScoreText", &GameController::difficultyBunusScoreText, 160.0f},
      {"Score", "winScoreText", &GameController::winScoreText, 110.0f}};
  // A caption spans -200 to 20 and its figure 40 to 200, which leaves 20 between them. The figures
  // start empty and are reached through the controller's fields.
  for (const auto& line : lines) {
    ui.Text(std::string(line.name) + "Caption", win.id(), Centred({-90.0f, line.y}, {220.0f, 44.0f}),
            line.caption, 24.0f);
    game.*line.field = ui.Text(line.name, win.id(), Centred({120.0f, line.y}, {160.0f, 44.0f}), "", 32.0f);
  }
  RestartAndMenu(ui, win.id(), 0.0f);
  win.SetActive(false);
  game.winMenu = win;
}

}  // namespace

void BuildMenus(const UiMaker& ui, AudioController& audio) {
  GameController& game = ui.game();
  // Filled by both DifficultyToggles calls below and wired at the end.
  std::vector<ObjectId> difficultyToggles;

  GameObject& main = ui.Panel("mainMenu", kPanelColor);
  ui.Text("title", main.id(), Anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -120.0f}, {500.0f, 80.0f}),
          "Holdline", 56.0f);
  ui.Button("NewGame", main.id(), Centred({0.0f, 150.0f}, {300.0f, 80.0f}), "New game",
            [](GameController& g) { g.ClickNewGame(); });
  // Above New game, hidden: the app shows it, with its own action, when an unfinished game can be
  // resumed.
  ui.Button("Continue", main.id(), Centred({0.0f, 240.0f}, {300.0f, 72.0f}), "Continue", [](GameController&) {
    }).SetActive(false);
  DifficultyToggles(ui, main.id(), {0.0f, 10.0f}, difficultyToggles);
  ui.Button("HighScore", main.id(), Centred({0.0f, -120.0f}, {300.0f, 64.0f}), "High scores",
            [](GameController& g) { g.ClickHighScore(); });
  ui.Button("Achievements", main.id(), Centred({0.0f, -195.0f}, {300.0f, 64.0f}), "Achievements",
            [](GameController& g) { g.ClickAchievements(); });
  // Its screen is made with the other guides; it opens that screen.
  ui.Button("HowToPlay", main.id(), Centred({0.0f, -270.0f}, {300.0f, 64.0f}), "How to play",
            [](GameController&) {});
  ui.Button("Quit", main.id(), Centred({0.0f, -345.0f}, {300.0f, 64.0f}), "Quit",
            [](GameController& g) { g.QuitGame(); });
  SoundToggles(ui, audio, main.id(), {0.0f, -422.0f}, "Sounds", "Music", &AudioController::toggleSound,
               &AudioController::toggleMusic);
  game.mainMenu = main;

  GameObject& pause = ui.Panel("pauseMenu", Color{0.0f, 0.0f, 0.0f, 0.7f});
  ui.Text("title", pause.id(), Centred({0.0f, 300.0f}, {400.0f, 70.0f}), "Paused", 48.0f);
  ui.Button("Resume", pause.id(), Centred({0.0f, 180.0f}, {300.0f, 72.0f}), "Resume",
            [](GameController& g) { g.Resume(); });
  // Restart lands at 90 and Main menu at 0, which continues the step of 90 from Resume at 180.
  RestartAndMenu(ui, pause.id(), 90.0f);
  DifficultyToggles(ui, pause.id(), {0.0f, -150.0f}, difficultyToggles);
  SoundToggles(ui, audio, pause.id(), {0.0f, -260.0f}, "SoundsPause", "MusicPause",
               &AudioController::toggleSoundPause, &AudioController::toggleMusicPause);
  pause.SetActive(false);
  game.pauseMenu = pause;

  GameObject& over = ui.Panel("gameOverMenu", Color{0.15f, 0.03f, 0.03f, 0.9f});
  ui.Text("title", over.id(), Centred({0.0f, 260.0f}, {400.0f, 70.0f}), "Game over", 48.0f);
  ui.Text("scoreCaption", over.id(), Centred({0.0f, 170.0f}, {300.0f, 36.0f}), "Score", 24.0f);
  game.gameOverScoreText =
      ui.Text("gameOverScoreText", over.id(), Centred({0.0f, 120.0f}, {300.0f, 56.0f}), "", 40.0f);
  RestartAndMenu(ui, over.id(), 0.0f);
  over.SetActive(false);
  game.gameOverMenu = over;

  WinPanel(ui);
  // Has to stay after the main and pause menus, when the list holds the toggles of both.
  WireDifficultyToggles(ui, difficultyToggles);
}

void BuildMenuFade(const UiMaker& ui) {
  GameObject& fade = ui.Ui("menuTransitionImg", UiKind::kImage, {}, Stretched());
  // Fully transparent as well as hidden, so activating it does not darken the screen until its
  // alpha is raised.
  fade.ui->color = Color{0.0f, 0.0f, 0.0f, 0.0f};
  fade.SetActive(false);
  ui.game().menuTransitionImg = fade;
}

}  // namespace holdline
