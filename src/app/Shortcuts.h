// The desktop shortcut keys as presses of the on-screen controls they stand for, under the press
// rule of every non-finger player (see ControlPress): a key can do only what a tap on the screen
// could do now.
#pragma once

#include <string>
#include <vector>

#include "automation/ControlPress.h"
#include "platform/sdl/InputMapper.h"

namespace holdline {

class Scene;

// The controls a key stands for, in the order they are tried: Space: Pause, then Resume; N: Next;
// 1 to 6: the shop's buttons "Shop:<towerName>" in the order of `shop` (none past its end);
// U: Upgrade; S: Sell.
std::vector<std::string> ShortcutControls(Key key, const std::vector<std::string>& shop);

// The tap the key makes: at the first of its controls that can be pressed now. Refused, with the
// reason for its first control, when none can.
ControlTap ShortcutTap(const Scene& scene, Key key, const std::vector<std::string>& shop);

}  // namespace holdline
