#include "app/Shortcuts.h"

namespace holdline {

std::vector<std::string> ShortcutControls(Key key, const std::vector<std::string>& shop) {
  auto shopButton = [&](size_t i) -> std::vector<std::string> {
    if (i >= shop.size()) return {};
    return {"Shop:" + shop[i]};
  };
  switch (key) {
    case Key::kSpace:
      return {"Pause", "Resume"};
    case Key::kN:
      return {"Next"};
    case Key::k1:
      return shopButton(0);
    case Key::k2:
      return shopButton(1);
    case Key::k3:
      return shopButton(2);
    case Key::k4:
      return shopButton(3);
    case Key::k5:
      return shopButton(4);
    case Key::k6:
      return shopButton(5);
    case Key::kU:
      return {"Upgrade"};
    case Key::kS:
      return {"Sell"};
  }
  return {};
}

ControlTap ShortcutTap(const Scene& scene, Key key, const std::vector<std::string>& shop) {
  const std::vector<std::string> controls = ShortcutControls(key, shop);
  ControlTap first;
  first.error = "key \"" + std::string(KeyName(key)) + "\" stands for no control";
  for (size_t i = 0; i < controls.size(); ++i) {
    ControlTap tap = FindControlTap(scene, controls[i]);
    if (tap) return tap;
    if (i == 0) first = std::move(tap);
  }
  return first;
}

}  // namespace holdline
