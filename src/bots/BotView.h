// What a bot may read of a running game: the controller's counters, the shop, the markers, the
// towers and the enemies, and where a tap would land. Reading only: every action goes through
// the pointer path (see Bot.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bots/Bot.h"
#include "level/LevelData.h"
#include "platform/ObjectId.h"
#include "platform/UiElement.h"

namespace holdline {

class GameController;
class Scene;
class TowerController;

class BotView {
 public:
  struct Marker {
    ObjectId id;
    Cell cell;
    bool allowed = false;  // no enemy near at its last check, and not refused for good
    bool blocked = false;  // a build was refused here: red until the zone is rebuilt
  };
  struct Tower {
    ObjectId id;
    Cell cell;
    const TowerController* tower = nullptr;
  };
  struct ShopButton {
    std::string control;                     // the button's control name, "Shop:<towerName>"
    const TowerController* tower = nullptr;  // the template it sells
    bool affordable = false;
    bool chosen = false;
  };

  // The scene must hold the game built from `level` (its GameController found by tag); both must
  // outlive the view.
  BotView(const Scene& scene, const LevelData& level);

  // Reads the shop, markers, towers, enemies and the shown UI again. Call before each decision.
  void Refresh();

  const Scene& scene() const { return scene_; }
  const LevelData& level() const { return level_; }
  const GameController& game() const { return *game_; }

  const std::vector<ShopButton>& Shop() const { return shop_; }
  const std::vector<Marker>& Markers() const { return markers_; }
  const std::vector<Tower>& Towers() const { return towers_; }
  // The marker on `cell`, or null.
  const Marker* MarkerAt(Cell cell) const;
  // The tower standing on `cell`, or null.
  const Tower* TowerAt(Cell cell) const;
  // The shop button selling the tower kind of that name, or null.
  const ShopButton* ShopFor(std::string_view towerName) const;
  // Ground and air enemies in the scene.
  int Enemies() const { return enemies_; }
  // The construction zone shows its markers.
  bool ZoneShown() const { return !markers_.empty(); }
  // The tower whose selection panel is shown, or null.
  const TowerController* Selected() const;

  // Before the first wave: the start control is shown and nothing covers it.
  bool Preparing() const;
  // The waves run: started, not paused, not over.
  bool Running() const;
  // Whether a press on this control would be taken now (the press rule).
  bool CanPress(std::string_view control) const;
  // Scaled game time, in seconds.
  float Time() const;
  // Whether every enemy of the wave started last has been sent.
  bool WaveSent() const;

  // The action that lands a tap on `object`, which stands at `world`: the tap itself when the
  // object would take it now; else a scroll to the nearest camera height at which no UI element
  // covers the point; else Wait (no height helps, or another world object lies on top).
  BotAction Reach(Vec2 world, ObjectId object) const;
  float CameraY() const;
  // The camera heights that dragging can reach.
  float CameraMin() const { return cameraMin_; }
  float CameraMax() const { return cameraMax_; }

 private:
  // Whether the screen point would be taken by a shown UI element.
  bool Covered(Vec2 screen) const;

  const Scene& scene_;
  const LevelData& level_;
  const GameController* game_ = nullptr;
  float cameraMin_ = 0.0f;
  float cameraMax_ = 0.0f;
  std::vector<ShopButton> shop_;
  std::vector<Marker> markers_;
  std::vector<Tower> towers_;
  std::vector<ScreenRect> uiRects_;  // shown UI elements that take the pointer
  int enemies_ = 0;
};

}  // namespace holdline
