/*
 * Makes the pieces the scene's builders put together: sprites sized in world units, templates of
 * bodies and effects, UI rectangles and UI elements. PictureSprite takes its scale from
 * LookSprite, and UiMaker's Text, Button and Panel start from Ui, which gives a new object its
 * element, kind and rectangle. The references returned are to objects made in the scene, so a
 * caller can go on setting them up.
 */
#include "scene/BuildHelpers.h"

#include <utility>

#include "game/GameController.h"
#include "level/LevelData.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "scene/GameArt.h"

namespace holdline {

Color WithAlpha(Color c, float alpha) {
  return {c.r, c.g, c.b, alpha};
}

float StripUnitsPerWorldUnit(int enemyTilesStep) {
  // A step of 3 gives 3 local units to a world unit at the present icon spacing of 1. A step of
  // zero or less falls back to 1, because LookSprite divides by this scale.
  return enemyTilesStep > 0 ? static_cast<float>(enemyTilesStep) / kIconSpacing : 1.0f;
}

Sprite LookSprite(const Look& look, const std::string& sortingLayer, float unitsPerWorldUnit) {
  Sprite sprite;
  // The shape's enum value is the index, so kShapeNames must list its names in the enum's order.
  sprite.image = std::string(kShapeNames[static_cast<int>(look.shape)]);
  sprite.color = look.color;
  sprite.sortingLayer = sortingLayer;
  sprite.pixels = {4.0f, 4.0f};
  // Four pixels must span `look.size` world units. With size 0.5 and 2 local units per world unit
  // this is 4 / (0.5 * 2) = 4 pixels per unit, one local unit across. The size must not be zero.
  sprite.pixelsPerUnit = 4.0f / (look.size * unitsPerWorldUnit);
  return sprite;
}

Sprite PictureSprite(std::string image, float size, const std::string& sortingLayer,
                     float unitsPerWorldUnit) {
  // The square look is there for its scale and its white colour; its shape's name is replaced by
  // the picture's on the next line.
  Sprite sprite = LookSprite({Shape::kSquare, Color::White(), size}, sortingLayer, unitsPerWorldUnit);
  sprite.image = std::move(image);
  return sprite;
}

GameObject& BodyTemplate(Scene& scene, std::string name, std::string tag, const Look& look,
                         const std::string& sortingLayer, const ColliderDesc& body) {
  GameObject& t = scene.CreateTemplate(std::move(name));
  t.SetTag(std::move(tag));
  t.sprite = LookSprite(look, sortingLayer);
  t.SetCollider(body);
  return t;
}

GameObject& EffectTemplate(Scene& scene, std::string name, ObjectId parent, const char* effect, Color color,
                           float size) {
  GameObject& o = scene.CreateTemplate(std::move(name), parent);
  o.particles = ParticleEmitter{};
  o.particles->effect = effect;
  o.particles->color = color;
  o.particles->sortingLayer = "Effect";
  o.SetLocalScale({size, size, 1.0f});
  return o;
}

UiRect Anchored(Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) {
  UiRect r;
  r.anchor = anchor;
  r.pivot = pivot;
  r.offset = offset;
  r.size = size;
  return r;
}

UiRect Centred(Vec2 offset, Vec2 size) {
  return Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, offset, size);
}

UiRect Stretched() {
  UiRect r;
  r.stretch = true;
  return r;
}

GameObject& UiMaker::Ui(std::string name, UiKind kind, ObjectId parent, const UiRect& rect) const {
  GameObject& o = scene_.Create(std::move(name), parent);
  o.ui = UiElement{};
  o.ui->kind = kind;
  o.ui->rect = rect;
  return o;
}

GameObject& UiMaker::Text(std::string name, ObjectId parent, const UiRect& rect, std::string text,
                          float fontSize) const {
  GameObject& o = Ui(std::move(name), UiKind::kText, parent, rect);
  o.ui->text = std::move(text);
  o.ui->textColor = kLightText;
  o.ui->fontSize = fontSize;
  return o;
}

GameObject& UiMaker::Button(std::string name, ObjectId parent, const UiRect& rect, std::string label,
                            std::function<void(GameController&)> command) const {
  GameObject& o = Ui(std::move(name), UiKind::kButton, parent, rect);
  // The game's forward steps stand out; the rest are quieter.
  const bool primary = o.name() == "NewGame" || o.name() == "Start" || o.name() == "Next" ||
                       o.name() == "Upgrade" || o.name() == "Continue" || o.name() == "Resume";
  o.ui->text = std::move(label);
  o.ui->color = kButtonColor;
  // A button picture is drawn for an exact pixel size. A stretched or empty rectangle gives none,
  // so such a button keeps the plain kButtonColor set above.
  if (!rect.stretch && rect.size.x > 0.0f && rect.size.y > 0.0f) {
    o.ui->image = art::Button(scene_, rect.size, primary);
    o.ui->color = Color::White();
    o.ui->textColor = kLightText;
  }
  // The controller is held through a Ref and looked up at each click, so a button that outlives it
  // does nothing instead of calling into a dead object.
  o.ui->onClick = [game = Ref<GameController>(game_), command = std::move(command)] {
    if (GameController* g = game.Get()) command(*g);
  };
  return o;
}

GameObject& UiMaker::Panel(std::string name, Color color) const {
  GameObject& o = Ui(std::move(name), UiKind::kPanel, {}, Stretched());
  o.ui->color = color;
  return o;
}

}  // namespace holdline
