// Builds the full-screen menus and the fade between screens. They fill the game controller's
// fields of what they show.
#pragma once

namespace holdline {

class AudioController;
class UiMaker;

// In this stacking order: the main menu (shown), the pause menu over it (the back key may pause
// in the main menu, and the player must be able to resume), the game-over and win panels
// (hidden). The main and pause menus carry the difficulty toggles (the choice shows on both) and
// the sound and music switches of `audio`.
void BuildMenus(const UiMaker& ui, AudioController& audio);

// The fade between screens, hidden. Build it last: drawn over everything, it takes every tap
// while shown.
void BuildMenuFade(const UiMaker& ui);

}  // namespace holdline
