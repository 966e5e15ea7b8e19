// What the game's builders share: the screen layout and palette, UI rectangles, sprites and
// templates from a level's looks, and the maker of UI elements.
//
// Layout is in logical pixels of a portrait screen (540 x 960 by default), y up from the bottom.
#pragma once

#include <functional>
#include <string>

#include "platform/GameObject.h"
#include "platform/ObjectId.h"

namespace holdline {

class GameController;
class Scene;
struct Look;

inline constexpr float kHudHeight = 110.0f;     // pixels
inline constexpr float kShopHeight = 130.0f;    // pixels kept free at the bottom for the shop row
inline constexpr float kShopBarHeight = 80.0f;  // of those, the shop's own bar at the very bottom
inline constexpr float kStripHeight = 80.0f;    // pixels of the wave strip's band under the HUD
inline constexpr float kIconSpacing = 1.0f;     // world units between two icons of the wave strip
inline constexpr float kIconSize = 0.7f;        // world units
inline constexpr float kCameraDepth = -10.0f;   // the camera looks along +z from here

inline constexpr Color kPanelColor{0.09f, 0.11f, 0.15f, 1.0f};
inline constexpr Color kHudColor{0.08f, 0.1f, 0.13f, 1.0f};
inline constexpr Color kStripColor{0.11f, 0.13f, 0.17f, 1.0f};
inline constexpr Color kButtonColor{0.85f, 0.87f, 0.9f, 1.0f};
inline constexpr Color kToggleColor{0.17f, 0.21f, 0.29f, 1.0f};  // its box and label in kLightText
inline constexpr Color kLightText{0.95f, 0.95f, 0.95f, 1.0f};
inline constexpr Color kProgressColor{0.45f, 0.9f, 0.4f, 1.0f};

Color WithAlpha(Color c, float alpha);

// The wave strip's local units per world unit: enemyTilesStep of them between two icons.
float StripUnitsPerWorldUnit(int enemyTilesStep);

// A sprite showing `look`, `look.size` world units across before the object's scale.
Sprite LookSprite(const Look& look, const std::string& sortingLayer, float unitsPerWorldUnit = 1.0f);

// A sprite showing the scene's picture `image` in its own colours, `size` world units across
// before the object's scale.
Sprite PictureSprite(std::string image, float size, const std::string& sortingLayer,
                     float unitsPerWorldUnit = 1.0f);

// The template of a body on the map (an enemy, a tower): its tag, a sprite of `look` on
// `sortingLayer` and the collider `body`.
GameObject& BodyTemplate(Scene& scene, std::string name, std::string tag, const Look& look,
                         const std::string& sortingLayer, const ColliderDesc& body);

// A particle effect template under `parent` (null: a root), `size` across before its own scale,
// drawn on the sorting layer "Effect".
GameObject& EffectTemplate(Scene& scene, std::string name, ObjectId parent, const char* effect, Color color,
                           float size);

UiRect Anchored(Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size);
// Anchored and pivoted at the parent's centre.
UiRect Centred(Vec2 offset, Vec2 size);
// Filling the parent.
UiRect Stretched();

// Makes the UI elements of the HUD and the menus as scene objects. Buttons act on the game
// controller while it lives.
class UiMaker {
 public:
  UiMaker(Scene& scene, GameController& game) : scene_(scene), game_(game) {}

  Scene& scene() const { return scene_; }
  GameController& game() const { return game_; }

  GameObject& Ui(std::string name, UiKind kind, ObjectId parent, const UiRect& rect) const;
  // Light text.
  GameObject& Text(std::string name, ObjectId parent, const UiRect& rect, std::string text,
                   float fontSize = 28.0f) const;
  GameObject& Button(std::string name, ObjectId parent, const UiRect& rect, std::string label,
                     std::function<void(GameController&)> command) const;
  // A full-screen panel at the root.
  GameObject& Panel(std::string name, Color color) const;

 private:
  Scene& scene_;
  GameController& game_;
};

}  // namespace holdline
