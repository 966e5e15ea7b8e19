// The `state` reply of the automation protocol: what a player could see and what the game holds,
// read from the scene without changing it.
//
// Take() lays out every field, in the documented order, with an empty value of its type; then each
// subsystem's part fills the fields it owns. A subsystem that is not built yet leaves its fields
// empty (zero, false, "", []), so the reply always has the full shape. The one field that comes
// and goes is `notice`, there only while the main menu shows a line in Continue's place. Ids are
// ObjectId::Packed() numbers, stable for the life of an object.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/Physics.h"
#include "platform/Ref.h"
#include "platform/Scene.h"

namespace holdline {

class GameController;
class LocalGameServices;

// A float for a JSON reply: the double with the float's shortest text (0.3f gives 0.3, not
// 0.30000001192092896); null for NaN or an infinity, which JSON cannot carry.
nlohmann::ordered_json JsonFloat(float value);
nlohmann::ordered_json JsonPoint(Vec2 point);

class Snapshot {
 public:
  using Json = nlohmann::ordered_json;

  // The scene (and `services`, which may be null: no scores, achievements and notice, which are
  // the profile's and not the game's) must outlive the snapshot. The game's controllers are found
  // by their tags.
  explicit Snapshot(Scene& scene, const LocalGameServices* services = nullptr)
      : scene_(scene), services_(services) {}

  // Every field of the `state` reply (without "ok").
  Json Take();
  // The layers a path search and the `solid` field count as blocking: the SolidLayer of the
  // marker template's path finder, or "Tower" and "Obstacle" while the game has no marker template.
  LayerMask SolidLayers();

 private:
  // One part per subsystem; each writes only its own fields of `s`. `game` may be null (a scene
  // without the game).
  void Flow(Json& s, const GameController* game);
  void Waves(Json& s, const GameController* game);
  void FloatingTexts(Json& s);
  void Money(Json& s, const GameController* game);
  void Construction(Json& s, const GameController* game);
  void Towers(Json& s, const GameController* game);
  void Enemies(Json& s);
  void Bullets(Json& s);
  void CameraView(Json& s);
  void Audio(Json& s);
  void Services(Json& s, const GameController* game);
  void Map(Json& s);
  // What tells the player what is coming and what happened: the wave card and banner, the
  // placement ghost, the end-of-game summary, the folded selection bar.
  void Guide(Json& s, const GameController* game);

  // The UI control of that name that is shown, else the first one made; null if none.
  const GameObject* Control(std::string_view name) const;
  // The object itself or its first descendant (depth first) with a world text; null if none.
  const GameObject* FirstWorldText(const GameObject& root) const;

  Scene& scene_;
  const LocalGameServices* services_;
};

}  // namespace holdline
