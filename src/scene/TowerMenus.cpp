/*
 * Builds the panel of a placed tower and the shop band at the bottom of the screen. Small tables
 * pair captions and object names with the game controller's fields, so one loop makes a row of
 * figures and stores the references through which they can be filled later. The shop reads the
 * controller's typesOfTowers while it is built, so that list has to be complete beforehand.
 * Overlapping elements rely on creation order: what is made later covers what was made earlier.
 */
#include "scene/TowerMenus.h"

#include <string>

#include "construction/TowerButton.h"
#include "game/GameController.h"
#include "level/LevelData.h"
#include "platform/Format.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "scene/BuildHelpers.h"
#include "towers/TowerController.h"

namespace holdline {

void BuildUpgradeMenu(const UiMaker& ui) {
  GameController& game = ui.game();
  const float width = ui.scene().camera().screen.x;
  // Above the next-wave control, over the map.
  const UiRect place = Anchored({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, kShopHeight + 90.0f}, {width, 236.0f});
  // Measures from the parent's top left corner with y growing downwards, hence the minus sign. The
  // helper of the same name in BuildShop measures upwards from the bottom left.
  auto at = [](float x, float y, float w, float h) {
    return Anchored({0.0f, 1.0f}, {0.0f, 1.0f}, {x, -y}, {w, h});
  };
  using G = GameController;

  GameObject& menu = ui.Ui("upgradeMenu", UiKind::kPanel, {}, place);
  menu.ui->color = kPanelColor;
  GameObject& icon = ui.Ui("towerIcon", UiKind::kImage, menu.id(), at(10.0f, 10.0f, 56.0f, 56.0f));
  icon.ui->image = "white";
  game.towerIcon = icon;
  game.towerNameTextUp = ui.Text("towerNameTextUp", menu.id(), at(76.0f, 8.0f, 290.0f, 30.0f), "", 24.0f);
  game.descriptionText = ui.Text("descriptionText", menu.id(), at(76.0f, 40.0f, 290.0f, 40.0f), "", 15.0f);
  struct Row {
    const char* caption;
    const char* now;
    ObjectRef G::*nowField;
    const char* next;
    ObjectRef G::*nextField;
  };
  // Object names and fields are listed separately because they do not always match: "fireRatePlus"
  // goes with fireRateTextPlus.
  const Row rows[] = {
      {"Cost", "costTextUp", &G::costTextUp, "costTextUpPlus", &G::costTextUpPlus},
      {"Damage", "damageTextUp", &G::damageTextUp, "damageTextPlus", &G::damageTextPlus},
      {"Range", "rangeTextUp", &G::rangeTextUp, "rangeTextPlus", &G::rangeTextPlus},
      {"Fire rate", "fireRateTextUp", &G::fireRateTextUp, "fireRatePlus", &G::fireRateTextPlus}};
  // The rows start at 92, 126, 160 and 194. The last ends at 224 of the panel's 236, so a fifth
  // would not fit without a taller panel.
  float y = 92.0f;
  for (const Row& row : rows) {
    ui.Text(std::string(row.now) + "Caption", menu.id(), at(10.0f, y, 96.0f, 30.0f), row.caption, 18.0f);
    game.*row.nowField = ui.Text(row.now, menu.id(), at(108.0f, y, 80.0f, 30.0f), "", 20.0f);
    GameObject& next = ui.Text(row.next, menu.id(), at(190.0f, y, 80.0f, 30.0f), "", 20.0f);
    next.ui->textColor = kProgressColor;
    game.*row.nextField = next;
    y += 34.0f;
  }
  // Fits between the two controls on the right: it spans 92 to 156 from the top, while Upgrade
  // ends at 90 and Sell starts at 160 (236 - 12 - 64). Its own children are placed relative to it.
  GameObject& boost = ui.Ui("buffCanvas", UiKind::kPanel, menu.id(), at(282.0f, 92.0f, 100.0f, 64.0f));
  boost.ui->color = Color{0.45f, 0.3f, 0.08f, 1.0f};
  ui.Text("buffCaption", boost.id(), at(0.0f, 2.0f, 100.0f, 26.0f), "Boost", 16.0f);
  game.buffValue = ui.Text("buffValue", boost.id(), at(0.0f, 28.0f, 100.0f, 32.0f), "", 22.0f);
  boost.SetActive(false);
  game.buffCanvas = boost;

  // Shared by the button and the panel that covers it, so the two stay aligned if the place
  // changes.
  const UiRect upgrade = Anchored({1.0f, 1.0f}, {1.0f, 1.0f}, {-10.0f, -10.0f}, {140.0f, 80.0f});
  game.upgradeButton =
      ui.Button("Upgrade", menu.id(), upgrade, "Upgrade", [](GameController& g) { g.LevelUp(); });
  game.upgradeButton->ui->fontSize = 24.0f;
  // The field refers to the button itself, whose caption carries the price; there is no separate
  // text element. "Sell $0" is just the starting caption.
  game.sellText =
      ui.Button("Sell", menu.id(), Anchored({1.0f, 0.0f}, {1.0f, 0.0f}, {-10.0f, 12.0f}, {140.0f, 64.0f}),
                "Sell $0", [](GameController& g) { g.SellTower(); });
  // Made after the Upgrade button, so it covers the button while the selected tower upgrades.
  GameObject& upgrading = ui.Ui("upgradingMenu", UiKind::kPanel, menu.id(), upgrade);
  upgrading.ui->color = Color{0.25f, 0.27f, 0.3f, 1.0f};
  ui.Text("upgradingCaption", upgrading.id(), at(8.0f, 6.0f, 124.0f, 28.0f), "Upgrading", 18.0f);
  upgrading.SetActive(false);
  game.upgradingMenu = upgrading;
  menu.SetActive(false);
  game.upgradeMenu = menu;
}

void BuildShop(const UiMaker& ui, const TowerButtonData& buttons) {
  GameController& game = ui.game();
  // The band: the shop row at the bottom and the characteristics line over it.
  constexpr float kSlotHeight = kShopBarHeight - 6.0f;
  // The line starts at kSlotHeight + 6, so it ends 2 below kShopHeight and the whole band stays
  // within that height.
  constexpr float kLineHeight = kShopHeight - kSlotHeight - 8.0f;
  const float width = ui.scene().camera().screen.x;
  using G = GameController;
  GameObject& chosen =
      ui.Ui("characteristicsMenu", UiKind::kPanel, {},
            Anchored({0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, kSlotHeight + 6.0f}, {width, kLineHeight}));
  chosen.ui->color = kPanelColor;
  auto at = [](float x, float y, float w, float h) {
    return Anchored({0.0f, 0.0f}, {0.0f, 0.0f}, {x, y}, {w, h});
  };
  // The name over what the kind can hit.
  game.towerNameText =
      ui.Text("towerNameText", chosen.id(), at(6.0f, 14.0f, 128.0f, kLineHeight - 14.0f), "", 18.0f);
  game.hitsText = ui.Text("hitsText", chosen.id(), at(6.0f, 1.0f, 128.0f, 14.0f), "", 11.0f);
  struct Figure {
    const char* caption;
    const char* name;
    ObjectRef G::*field;
  };
  const Figure figures[] = {{"Cost", "costText", &G::costText},
                            {"Damage", "damageText", &G::damageText},
                            {"Range", "rangeText", &G::rangeText},
                            {"Fire rate", "fireRateText", &G::fireRateText}};
  // The first 140 units belong to the name and the hits text, and the four figures share the rest.
  // On a width of 540 a column is 100 wide and they start at 140, 240, 340 and 440.
  const float column = (width - 140.0f) / 4.0f;
  float x = 140.0f;
  for (const Figure& f : figures) {
    ui.Text(std::string(f.name) + "Caption", chosen.id(), at(x, kLineHeight - 18.0f, column, 16.0f),
            f.caption, 12.0f);
    game.*f.field = ui.Text(f.name, chosen.id(), at(x, 2.0f, column, 24.0f), "", 18.0f);
    x += column;
  }
  chosen.SetActive(false);
  game.characteristicsMenu = chosen;

  // Per slot, bottom to top: the tower's picture, the overlay shown while it is unaffordable, and
  // the button over both, invisible until chosen, when its frame lights up; all on a bar that
  // hides the map behind the row.
  const size_t count = game.typesOfTowers.size();
  // Without towers there is no row to lay out, and the slot width below would divide by zero. The
  // characteristics line has already been built by then.
  if (count == 0) return;
  ui.Ui("shopBar", UiKind::kPanel, {}, at(0.0f, 0.0f, width, kSlotHeight + 6.0f)).ui->color = kPanelColor;
  const float slot = width / static_cast<float>(count);
  for (size_t i = 0; i < count; ++i) {
    TowerController* tower = game.typesOfTowers[i].Get();
    // A missing tower is skipped but its slot stays blank, because positions follow the index
    // rather than the number of buttons made.
    if (!tower) continue;
    const float left = slot * static_cast<float>(i);
    const UiRect place = at(left, 4.0f, slot, kSlotHeight);
    const float side = 30.0f;
    // Centred across the slot: with slots 90 wide, slot 2 starts at 180 and its picture at 210.
    GameObject& picture =
        ui.Ui("shopIcon", UiKind::kImage, {}, at(left + (slot - side) * 0.5f, 24.0f, side, side));
    picture.ui->image = tower->icon.image;
    picture.ui->color = tower->icon.color;
    // Left active here; the TowerButton below receives it as notActive.
    GameObject& overlay = ui.Ui("notActive", UiKind::kImage, {}, place);
    overlay.ui->color = Color{0.0f, 0.0f, 0.0f, 0.6f};
    GameObject& button = ui.Ui("Shop:" + tower->towerName, UiKind::kButton, {}, place);
    button.SetTag("TowerButton");
    button.ui->image = "frame";
    button.ui->color = buttons.transparent;
    // Name and cost are children of the button, which is made after the overlay, so the overlay
    // does not dim them.
    ui.Text("shopName", button.id(),
            Anchored({0.5f, 1.0f}, {0.5f, 1.0f}, {0.0f, -2.0f}, {slot - 4.0f, 16.0f}), tower->towerName,
            12.0f);
    // Shows the first entry of costs, so {50, 80} gives "$50"; an empty list gives "$0" instead of
    // reading past its end.
    ui.Text("shopCost", button.id(), Anchored({0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 2.0f}, {slot - 4.0f, 20.0f}),
            "$" + IntText(tower->costs.empty() ? 0 : tower->costs[0]), 15.0f);
    // The component gets the tower, the overlay and both colours. The button was already given the
    // transparent one above, so it starts out as not chosen.
    TowerButton& b = button.Add<TowerButton>();
    b.tower = *tower;
    b.notActive = overlay;
    b.opaque = buttons.opaque;
    b.transparent = buttons.transparent;
  }
}

}  // namespace holdline
