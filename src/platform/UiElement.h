// The UI model: panels, images, texts, buttons and toggles laid out in logical screen pixels.
#pragma once

#include <functional>
#include <string>

#include "platform/Math.h"
#include "platform/ObjectId.h"

namespace holdline {

enum class UiKind { kPanel, kImage, kText, kButton, kToggle, kToggleGroup };

// Placement inside the parent's rectangle (the screen for a root element), y growing upwards.
struct UiRect {
  Vec2 anchor{0.5f, 0.5f};   // point of the parent rectangle, 0..1 from its lower left corner
  Vec2 pivot{0.5f, 0.5f};    // point of this rectangle placed on the anchor
  Vec2 offset{};             // pixels from the anchor
  Vec2 size{100.0f, 40.0f};  // pixels; ignored when stretched
  bool stretch = false;      // fill the parent rectangle
};

// A rectangle on the screen in logical pixels, y growing upwards from the bottom edge.
struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  Vec2 Centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

struct UiElement {
  UiKind kind = UiKind::kPanel;
  UiRect rect;
  Color color = Color::White();
  std::string text;  // texts, and the label of buttons and toggles
  Color textColor{0.1f, 0.1f, 0.1f, 1.0f};
  float fontSize = 28.0f;  // pixels
  std::string image;       // optional picture name for images and buttons

  // Buttons and toggles: an unpressable one still covers what lies below it but does nothing.
  bool pressable = true;
  std::function<void()> onClick;

  // Toggles. Setting the state from code with SetIsOnWithoutNotify is never a flip.
  bool isOn = false;
  ObjectId group;               // the toggle group object, or null
  bool allowSwitchOff = false;  // for toggle groups: may the on toggle be switched off by a tap
  std::function<void(bool)> onValueChanged;

  void SetIsOnWithoutNotify(bool on) { isOn = on; }
  // Whether this element takes pointer events (every shown panel, image, button and toggle does).
  bool TakesPointer() const { return kind != UiKind::kText && kind != UiKind::kToggleGroup; }
};

}  // namespace holdline
