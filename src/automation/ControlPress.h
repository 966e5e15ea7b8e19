// The press rule shared by every player that is not a finger on the glass (`holdline script`'s
// press, the simulator's bots): where a tap on a UI control by its scene-object name lands, and
// whether a finger could make it there.
#pragma once

#include <string>
#include <string_view>

#include "platform/Math.h"
#include "platform/ObjectId.h"

namespace holdline {

class Scene;

// Where to tap, or why not.
struct ControlTap {
  ObjectId control;   // the control that would take the tap; null when refused
  Vec2 screen;        // the screen centre of that control
  std::string error;  // empty when the tap can be made

  explicit operator bool() const { return error.empty(); }
};

// Whether a finger can touch this screen point (the edges included).
bool OnScreen(const Scene& scene, Vec2 screen);

// The tap that presses the shown button or toggle named `control`: of several controls of that
// name the one drawn on top. Refused, with a message naming the reason, when none is shown, it is
// neither a button nor a toggle, it is not pressable, its centre lies off the screen, or another
// element takes the pointer at its centre (the message names that element and its panel).
ControlTap FindControlTap(const Scene& scene, std::string_view control);

}  // namespace holdline
