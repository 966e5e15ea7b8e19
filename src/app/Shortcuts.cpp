/*
 * Maps a pressed key to the names of on-screen controls, then asks FindControlTap for each in turn
 * and returns the first tap it grants.
 */
#include "app/Shortcuts.h"

#include <iterator>

namespace holdline {

std::vector<std::string> ShortcutControls(Key key, const std::vector<std::string>& shop) {
  switch (key) {
    case Key::kSpace:
      return {"Pause", "Resume"};
    case Key::kN:
      return {"Next"};
    case Key::kU:
      return {"Upgrade"};
    case Key::kS:
      return {"Sell"};
    default:
      break;
  }
  constexpr Key kDigits[] = {Key::k1, Key::k2, Key::k3, Key::k4, Key::k5, Key::k6};
  // Ends at the shorter of the six digits and the shop, so with four towers key 5 gives the empty
  // list.
  for (size_t i = 0; i < std::size(kDigits) && i < shop.size(); ++i)
    if (key == kDigits[i]) return {"Shop:" + shop[i]};
  return {};
}

ControlTap ShortcutTap(const Scene& scene, Key key, const std::vector<std::string>& shop) {
  const std::vector<std::string> controls = ShortcutControls(key, shop);
  ControlTap first;
  // Stands as the answer only for a key without controls; otherwise a refusal of control 0
  // replaces it.
  first.error = "key \"" + std::string(KeyName(key)) + "\" stands for no control";
  for (size_t i = 0; i < controls.size(); ++i) {
    ControlTap tap = FindControlTap(scene, controls[i]);
    if (tap) return tap;
    if (i == 0) first = std::move(tap);
  }
  return first;
}

}  // namespace holdline
