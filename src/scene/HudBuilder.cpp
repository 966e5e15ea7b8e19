// The wave-icon strip lives in the world, under the camera, so the controller moves it through
// its transform as it moves every other object: a scaled frame turns the strip's local units
// (enemyTilesStep per icon) into world units.
#include "scene/HudBuilder.h"

#include <string>

#include "game/GameController.h"
#include "level/LevelData.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scene/BuildHelpers.h"

namespace holdline {

void BuildWaveStrip(Scene& scene, ObjectId camera, GameController& game, const GameControllerData& data) {
  const Camera& view = scene.camera();
  const float halfHeight = data.fixWidth * (view.screen.y / view.screen.x) * 0.5f;
  const float pixelsPerUnit = view.screen.y / (2.0f * halfHeight);
  GameObject& frame = scene.Create("waveStrip", camera);
  // Under the HUD bar, the current wave's icon a little left of the centre.
  frame.SetLocalPosition(
      {-1.5f * kIconSpacing, halfHeight - (kHudHeight + kStripHeight * 0.5f) / pixelsPerUnit, -kCameraDepth});
  const float scale = 1.0f / StripUnitsPerWorldUnit(data.enemyTilesStep);
  frame.SetLocalScale({scale, scale, 1.0f});
  GameObject& strip = scene.Create("enemyTiles", frame.id());
  game.enemyTiles = strip;
  // The strip's own band across the view, under the HUD: the field is clipped below it.
  GameObject& band = scene.Create("waveStripBand", camera);
  band.SetLocalPosition({0.0f, frame.LocalPosition().y, -kCameraDepth});
  // From the HUD's lower edge down as far again below the icons' centre.
  band.SetLocalScale({data.fixWidth, kStripHeight / pixelsPerUnit, 1.0f});
  band.sprite = Sprite{};
  band.sprite->color = kStripColor;
  band.sprite->sortingLayer = "Hud";
  band.sprite->order = -1;
  band.sprite->pixelsPerUnit = 4.0f;
}

void BuildHud(const UiMaker& ui, float waveWait) {
  GameController& game = ui.game();
  GameObject& hud =
      ui.Ui("hud", UiKind::kPanel, {}, Anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {}, {540.0f, kHudHeight}));
  hud.ui->color = kHudColor;
  hud.ui->rect.size.x = ui.scene().camera().screen.x;
  struct Column {
    const char* caption;
    const char* name;
    ObjectRef GameController::*field;
  };
  const Column columns[] = {{"Money", "moneyText", &GameController::moneyText},
                            {"Lives", "livesText", &GameController::livesText},
                            {"Score", "scoreText", &GameController::scoreText},
                            {"Wave", "waveNumberText", &GameController::waveNumberText},
                            {"Next in", "clockText", &GameController::clockText}};
  float x = 10.0f;
  for (const Column& c : columns) {
    ui.Text(std::string(c.name) + "Caption", hud.id(),
            Anchored({0.0f, 1.0f}, {0.0f, 1.0f}, {x, -8.0f}, {88.0f, 24.0f}), c.caption, 16.0f);
    game.*c.field =
        ui.Text(c.name, hud.id(), Anchored({0.0f, 1.0f}, {0.0f, 1.0f}, {x, -34.0f}, {88.0f, 40.0f}), "");
    x += 86.0f;
  }
  game.difficultyText =
      ui.Text("difficultyText", hud.id(),
              Anchored({0.0f, 0.0f}, {0.0f, 0.0f}, {10.0f, 6.0f}, {200.0f, 24.0f}), "", 16.0f);
  // The clock shows a full interval until the first wave starts, as after every reset.
  game.clockText->ui->text = ShortestFloat(waveWait);
  ui.Button("Pause", hud.id(), Anchored({1.0f, 0.5f}, {1.0f, 0.5f}, {-8.0f, 0.0f}, {84.0f, 64.0f}), "Pause",
            [](GameController& g) { g.Pause(); })
      .ui->fontSize = 22.0f;

  // The start control covers the next-wave control until the game has started, and the
  // placeholder covers it for a moment after every wave start, so neither can be tapped then.
  const UiRect next = Anchored({1.0f, 0.0f}, {1.0f, 0.0f}, {-16.0f, kShopHeight + 16.0f}, {190.0f, 64.0f});
  ui.Button("Next", {}, next, "Next wave", [](GameController& g) { g.Next(); }).ui->fontSize = 24.0f;
  GameObject& placeholder = ui.Ui("placeholderNext", UiKind::kImage, {}, next);
  placeholder.ui->color = Color{0.35f, 0.37f, 0.4f, 1.0f};
  placeholder.ui->text = "...";
  placeholder.SetActive(false);
  game.placeholderNext = placeholder;
  game.startButton = ui.Button(
      "Start", {}, Anchored({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kShopHeight + 12.0f}, {508.0f, 72.0f}),
      "Start", [](GameController& g) { g.Started(); });

  GameObject& blocking = ui.Text("blockingText", {}, Centred({0.0f, 120.0f}, {500.0f, 60.0f}),
                                 "The path must stay open!", 30.0f);
  blocking.SetTag("BlockingText");
  blocking.ui->textColor = Color::Red();
  blocking.SetActive(false);
  game.blockingText = blocking;
}

}  // namespace holdline
