// Builds what tells the player what is coming and what happened, and keeps the panels out of the
// way: the selection panel's folded bar. Everything is made after the rest of the scene, so the
// objects made before keep their ids; each UI element is a child of a panel already there, so it
// stacks with that panel (under the menus and the fade).
#pragma once

namespace holdline {

class UiMaker;
struct LevelData;

void BuildGuides(const UiMaker& ui, const LevelData& level);

}  // namespace holdline
