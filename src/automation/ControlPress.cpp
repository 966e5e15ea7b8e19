/*
 * Turns a control's name into a screen point to tap, or into a message saying why a finger could
 * not press it. The search walks the drawn elements first, and the checks then run from the
 * control's kind to what lies over its centre, so the message names the first obstacle met.
 */
#include "automation/ControlPress.h"

#include "platform/Format.h"
#include "platform/Scene.h"

namespace holdline {
namespace {

// "\"name\"", with the panel it belongs to when it is part of one: "\"Quit\" on \"mainMenu\"".
std::string Describe(const Scene& scene, ObjectId id) {
  const GameObject* o = scene.Get(id);
  if (!o) return "nothing";
  // Climbs to the topmost ancestor, so the panel named is the root and not the direct parent.
  const GameObject* root = o;
  while (const GameObject* up = scene.Get(root->parent())) root = up;
  std::string text = "\"" + o->name() + "\"";
  if (root != o) text += " on \"" + root->name() + "\"";
  return text;
}

ControlTap Refused(std::string error) {
  ControlTap tap;
  tap.error = std::move(error);
  return tap;
}

}  // namespace

bool OnScreen(const Scene& scene, Vec2 p) {
  const Vec2 size = scene.camera().screen;
  return p.x >= 0.0f && p.x <= size.x && p.y >= 0.0f && p.y <= size.y;
}

ControlTap FindControlTap(const Scene& scene, std::string_view control) {
  const std::string name(control);
  // Should two of that name be shown, the one drawn on top is what a finger would reach.
  const GameObject* shown = nullptr;
  // Later elements are drawn over earlier ones, so the last match is kept.
  for (ObjectId id : scene.UiDrawOrder())
    if (const GameObject* o = scene.Get(id); o && o->name() == name) shown = o;
  if (!shown) {
    // Looks through all objects just to tell a hidden control from a name that does not exist.
    for (ObjectId id : scene.Objects())
      if (const GameObject* o = scene.Get(id); o && o->ui && o->name() == name)
        return Refused("control " + Quoted(name) + " is not shown");
    return Refused("no control named " + Quoted(name));
  }
  const UiElement& ui = *shown->ui;
  if (ui.kind != UiKind::kButton && ui.kind != UiKind::kToggle)
    return Refused(Quoted(name) + " is not a button or a toggle");
  if (!ui.pressable) return Refused("control " + Quoted(name) + " is not pressable");
  const Vec2 centre = scene.RectOf(shown->id()).Centre();
  if (!OnScreen(scene, centre))
    return Refused("control " + Quoted(name) + " lies off the screen at (" + ShortestFloat(centre.x) + ", " +
                   ShortestFloat(centre.y) + ")");
  const ObjectId top = scene.HitTest(centre);
  // The hit must be the control itself: even a child element that takes the pointer at the centre
  // gets the tap refused.
  if (top != shown->id())
    return Refused("control " + Quoted(name) + " is covered by " + Describe(scene, top));
  ControlTap tap;
  tap.control = shown->id();
  tap.screen = centre;
  return tap;
}

}  // namespace holdline
