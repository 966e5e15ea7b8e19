// Builds the menus of the towers: the panel of a placed tower and the shop. Both fill the game
// controller's fields of what they show.
#pragma once

namespace holdline {

class UiMaker;
struct TowerButtonData;

// The selection panel of a placed tower (with the Upgrade and Sell controls and the
// upgrade-progress panel over the Upgrade control) above the next-wave control; hidden.
void BuildUpgradeMenu(const UiMaker& ui);

// The bottom band: the shop row, one button per tower of the controller's typesOfTowers named
// "Shop:<towerName>", under the characteristics line of the chosen type (hidden). Nothing of it
// covers the map, so every cell of the zone can be tapped while a type is chosen.
void BuildShop(const UiMaker& ui, const TowerButtonData& buttons);

}  // namespace holdline
