/*
 * Builds one JSON document describing the scene at the moment of the call. Take starts from a
 * skeleton that already holds the top-level keys with empty values, then hands that same document
 * by reference to one step after another, and a step overwrites what it has a source for. A key
 * that no step writes keeps its skeleton value, so a reader finds the same top-level keys whatever
 * the scene holds. ordered_json keeps insertion order, so the skeleton also fixes the order of the
 * output.
 */
#include "app/Snapshot.h"

#include <cmath>
#include <cstdlib>

#include "platform/Format.h"
#include "scene/LevelData.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kTexts[] = {
    "money",      "lives",         "score",        "wave",        "clock",
    "difficulty", "gameOverScore", "winScore",     "livesBonus",  "difficultyBonus",
    "cost",       "damage",        "range",        "fireRate",    "towerName",
    "costUp",     "damageUp",      "rangeUp",      "fireRateUp",  "costUpPlus",
    "damagePlus", "rangePlus",     "fireRatePlus", "towerNameUp", "description",
    "sell",       "buffValue"};
constexpr const char* kShown[] = {"mainMenu",      "pauseMenu",       "gameOverMenu",
                                  "winMenu",       "startButton",     "attackDirection",
                                  "upgradeMenu",   "upgradingMenu",   "characteristicsMenu",
                                  "blockingText",  "placeholderNext", "buffCanvas",
                                  "upgradeButton", "leaderboard",     "achievements"};
constexpr const char* kToggles[] = {"easy", "normal", "hard", "Sounds", "Music", "SoundsPause", "MusicPause"};

// Every field in the documented order, each with the empty value of its type.
Json Skeleton() {
  Json s;
  for (const char* key :
       {"time", "timeScale", "money", "lives", "score", "wave", "waves", "difficulty", "armor"})
    s[key] = 0;
  s["zoneShown"] = false;
  s["selectedTower"] = nullptr;
  s["pressedTower"] = nullptr;
  s["upgradeButtonPressable"] = false;
  s["stripX"] = 0;
  s["waveIcons"] = Json::array();
  // Indexing the still null "texts" value with a key turns it into an object, so the group needs
  // no setup of its own.
  for (const char* key : kTexts) s["texts"][key] = "";
  for (const char* key : kShown) s["shown"][key] = false;
  s["fade"] = {{"shown", false}, {"alpha", 0}};
  for (const char* key : kToggles) s["toggles"][key] = false;
  // A braced list of pairs that begin with a string becomes a JSON object, while the {0, 0} of
  // "spawn" becomes a two-element array.
  s["camera"] = {{"x", 0}, {"y", 0}, {"halfHeight", 0}};
  for (const char* key : {"towers", "enemies", "bullets", "markers", "shop", "floatingTexts"})
    s[key] = Json::array();
  s["settings"] = Json::object();
  s["mixers"] = {{"soundsVolume", 0}, {"musicVolume", 0}};
  s["achievements"] = Json::array();
  s["scores"] = Json::array();
  s["spawn"] = {0, 0};
  s["target"] = {0, 0};
  s["solid"] = Json::array();
  return s;
}

}  // namespace

// JSON has no infinity or NaN, so those become null.
Json JsonFloat(float value) {
  if (!std::isfinite(value)) return nullptr;
  // Going through the decimal text avoids the digits a plain widening adds: 0.1f cast to double
  // prints as 0.10000000149011612, while the text 0.1 reads back as the double 0.1.
  return std::strtod(ShortestFloat(value).c_str(), nullptr);
}

Json JsonPoint(Vec2 point) {
  return Json::array({JsonFloat(point.x), JsonFloat(point.y)});
}

Json Snapshot::Take() {
  Json s = Skeleton();
  const GameObject* controller = scene_.FindWithTag("GameController");
  const GameController* game = nullptr;
  (void)controller;
  Flow(s, game);
  Waves(s, game);
  Money(s, game);
  Construction(s, game);
  Towers(s, game);
  Enemies(s);
  Bullets(s);
  CameraView(s);
  Audio(s);
  Services(s, game);
  Map(s);
  return s;
}

LayerMask Snapshot::SolidLayers() {
  return scene_.Mask({"Tower"});
}

void Snapshot::Flow(Json& s, const GameController*) {
  s["time"] = JsonFloat(scene_.time().Time());
  s["timeScale"] = JsonFloat(scene_.time().TimeScale());
}

void Snapshot::Waves(Json&, const GameController*) {}

void Snapshot::Money(Json&, const GameController*) {}

void Snapshot::Construction(Json&, const GameController*) {}

void Snapshot::Towers(Json&, const GameController*) {}

void Snapshot::Enemies(Json&) {}

void Snapshot::Bullets(Json&) {}

// Replaces the whole camera object, so the keys here must stay the same as the skeleton's.
void Snapshot::CameraView(Json& s) {
  const Camera& camera = scene_.camera();
  const Vec2 centre = scene_.CameraCentre();
  s["camera"] = {{"x", JsonFloat(centre.x)},
                 {"y", JsonFloat(centre.y)},
                 {"halfHeight", JsonFloat(camera.orthographicSize)}};
}

void Snapshot::Audio(Json& s) {
  SettingsStore& settings = scene_.settings();
  Json& out = s["settings"];
  // The stored settings go first and the two switches after them, so a stored switch is
  // overwritten in place and an absent one is appended with its default of 1.
  for (const auto& [key, value] : settings.All()) out[key] = value;
  // As the game reads them: a switch never stored counts as on.
  out["soundsKey"] = settings.GetInt("soundsKey", 1);
  out["musicKey"] = settings.GetInt("musicKey", 1);
  for (const char* name : {"soundsVolume", "musicVolume"}) {
    float db = 0.0f;
    // A parameter the mixer does not give keeps the skeleton's 0.
    if (scene_.mixer().GetFloat(name, db)) s["mixers"][name] = JsonFloat(db);
  }
}

void Snapshot::Services(Json&, const GameController*) {}

void Snapshot::Map(Json& s) {
  // Without a tagged object the point stays [0, 0].
  if (const GameObject* spawn = scene_.FindWithTag("Spawn")) s["spawn"] = JsonPoint(spawn->Position().xy());
  if (const GameObject* target = scene_.FindWithTag("Target"))
    s["target"] = JsonPoint(target->Position().xy());
  const LayerMask solid = SolidLayers();
  Json cells = Json::array();
  // Both bounds are inclusive, and the cells come out row by row with x running fastest: (0,0),
  // (1,0), then (0,1), (1,1).
  for (int y = kGridYMin; y <= kGridYMax; ++y)
    for (int x = kGridXMin; x <= kGridXMax; ++x) {
      // Cells are centred on whole coordinates, so the point tested is the cell's own x and y.
      const Vec2 centre{static_cast<float>(x), static_cast<float>(y)};
      if (scene_.physics().AnyAtPoint(centre, solid)) cells.push_back({x, y});
    }
  s["solid"] = std::move(cells);
}

}  // namespace holdline
