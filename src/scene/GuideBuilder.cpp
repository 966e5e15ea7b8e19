#include "scene/GuideBuilder.h"

#include "game/DesktopBackKey.h"
#include "game/GameController.h"
#include "level/LevelData.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scene/BuildHelpers.h"
#include "towers/SelectionPanel.h"

namespace holdline {
namespace {

ObjectRef Child(const ObjectRef& parent, const char* name) {
  const GameObject* p = parent.Get();
  GameObject* c = p ? p->FindChild(name) : nullptr;
  return c ? ObjectRef(*c) : ObjectRef{};
}

// The HUD panel: the money text's parent.
ObjectId Hud(const GameController& game) {
  const GameObject* money = game.moneyText.Get();
  return money ? money->parent() : ObjectId{};
}

void SelectionBar(const UiMaker& ui, GameController& game) {
  SelectionPanel& panel = game.object().Add<SelectionPanel>();
  const float width = ui.scene().camera().screen.x;
  GameObject& bar = ui.Ui("selectionBar", UiKind::kButton, Hud(game),
                          Anchored({0.5f, 0.0f}, {0.5f, 1.0f}, {}, {width, SelectionPanel::kBarHeight}));
  bar.ui->color = kPanelColor;
  bar.ui->textColor = kLightText;
  bar.ui->fontSize = 20.0f;
  bar.SetActive(false);
  panel.bar = bar;
  panel.damageCaption = Child(game.upgradeMenu, "damageTextUpCaption");
  panel.fireRateCaption = Child(game.upgradeMenu, "fireRateTextUpCaption");
}

}  // namespace

void BuildGuides(const UiMaker& ui, const LevelData& level) {
  (void)level;
  SelectionBar(ui, ui.game());
  ui.game().object().Add<DesktopBackKey>();
}

}  // namespace holdline
