// A placed tower: its characteristics per level, its current values, its attack (shooting through
// its turret, earthquake, or the boost aura), its selection panel, its upgrade and its removal.
//
// Modes: a shooting tower (neither `boost` nor `earthquake`) fires a volley of projectiles from
// its spawn points whenever its turret reports a lock; an earthquake tower periodically hurts and
// may bash every ground enemy in range; a boost tower raises the damage of the other towers
// around it by `damages`[level] percent.
//
// Boosts received are kept as a list of grants (granting tower, fraction) in the order they came,
// and `buff` is their float sum in that order. A boost tower that is removed takes its own grants
// back out of every receiver still standing, so each receiver returns exactly to what the others
// give it (a tower with no grant left has `buff` exactly 0).
//
// The template's tree: the root tagged "Tower" on the physics layer "Tower" with a solid collider
// that takes pointer events; the `turret` child with its circular range trigger (every mode has
// one; Boost sets its radius) and, for a shooting tower, the LockOnTarget; the spawn points; the
// glow, buff glow, range circle, level badge, darkening overlay and progress bar children. Fields
// keep the names the level data uses, letter for letter (`defoultRotation` is the turret's).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Behaviour.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/Sprite.h"

namespace holdline {

class AudioController;
class GameController;
class LockOnTarget;
class TilemapController;

class TowerController : public BehaviourOf<TowerController> {
 public:
  // One boost received: who granted it (weak; may be gone) and the fraction (0.2 = +20 %).
  struct Grant {
    Ref<TowerController> from;
    float fraction = 0.0f;
  };

  // --- Read at every frame, so they lead -----------------------------------------------------
  ObjectRef buffGlow;  // shown while buff > 0; may be empty
  float buff = 0.0f;   // state: the sum of the grants received, in order

 private:
  // What the frame tick last made of buffGlow (nothing before the first tick after the start):
  // a tower that keeps its buff leaves the glow unread.
  std::optional<bool> glowShown_;

 public:
  // --- Tuning values of the template ---------------------------------------------------------
  std::vector<ObjectRef> spawnPoints;  // muzzles; each shot starts at one's world position and rotation
  Ref<LockOnTarget> lockOnTarget;      // the turret (shooting towers)
  ObjectRef bullet;                    // projectile template with a BulletController
  ObjectRef shotSound;                 // object with the sound source of one shot
  bool boost = false;
  bool earthquake = false;
  ObjectRef quakeEffect;  // shown while a quake lasts; may be empty
  float quakeDuration = 0.1f;
  ObjectRef quakeSound;   // object with a sound source; may be empty
  std::string towerName;  // also the settings key of this kind's top-level flag
  std::string description;
  std::string hits;          // what it can hit, for the shop's line ("Hits ground and air")
  Sprite icon;               // picture shown in the selection panel (image and colour)
  ObjectRef darkImgForUp;    // overlay shown during an upgrade
  ObjectRef upProgress;      // bar on the tower, scaled along x during an upgrade
  int level = 0;             // current level, from 0
  int maxLevel = 4;          // top level
  std::vector<int> costs;    // [0] the price, [k] the price of the upgrade to level k
  std::vector<int> damages;  // per hit; for a boost tower the boost in percent
  std::vector<float> ranges;
  std::vector<float> fireRates;  // attack cycles per second
  ObjectRef glow;                // shown while selected
  ObjectRef circle;              // object with the range circle's sprite, scaled to the range
  ObjectRef chevron;             // object with the level badge's sprite
  std::vector<Sprite> chevrons;  // badge of level k >= 1 at k - 1; level 0 shows none
  ObjectRef progress;            // UI template of the bar in the upgrade-progress panel, tagged "Progress"
  ObjectRef turret;              // carries the range trigger
  std::string ACH_TOP_LEVEL;     // achievement identifier, from the services configuration

  // --- State read by others ------------------------------------------------------------------
  bool upgrading = false;
  bool active = false;        // this tower is the selected one
  ObjectRef upgradeProgress;  // this tower's copy of `progress`, made at first activation
  int currentCost = 0;        // money paid so far: costs[level] at creation plus each upgrade paid
  int currentDamage = 0;      // boost included
  float currentRange = 0.0f;
  float currentFireRate = 0.0f;
  bool shot = false;  // flips after every firing cycle

  // --- Engine entry points -------------------------------------------------------------------
  // Current values from the arrays at `level`, without boost; range trigger and circle sized.
  void OnCreate() override;
  // Links to the controllers by tag (GameController, Ground, AudioController), subscribes to
  // their events, makes the progress-bar copy, refreshes, and starts the mode.
  void OnStart() override;
  // Shows buffGlow exactly while buff > 0.
  void OnFrame() override;
  bool HandlesPointer() const override { return true; }
  // Down and up are taken and do nothing; a click selects the tower.
  void OnPointerDown() override {}
  void OnPointerUp() override {}
  void OnPointerClick() override;
  void RemapRefs(const RefRemap& remap) override;

  // --- Operations ----------------------------------------------------------------------------
  // Refreshes current damage (damages[level] + truncated buff x damages[level]), range, fire rate,
  // the range trigger's radius and the circle's scale. currentCost is not touched.
  void Boost();
  // Removes the tower: stops its routines, hands its shot sound to the audio controller for one
  // more second, withdraws a boost tower's grants, leaves its events, destroys its progress-bar
  // copy and itself (at the end of the frame). A second call does nothing.
  void DestroyThisTower();
  // Click on empty ground: unselected look and the selection panel hidden.
  void ResetSelection();
  // The unselected look only: active false, glow hidden, circle transparent white.
  void Unselect();
  // On every change of money: while selected and below the top level, the upgrade button is
  // pressable exactly when it is not upgrading and the money reaches the next price.
  void SetUpgradeButton();
  // Fills the selection panel from this tower.
  void UpdateUpgradeMenu();
  // Starts an upgrade (paid by the caller): the range shrinks to 0.1, the earthquake stops, the
  // progress panel shows this tower's bar; level + 1 seconds later the tower has one level more.
  void Upgrade(ObjectRef upgradingMenu);

  // --- Read-only views of the working state --------------------------------------------------
  float UpgradePercent() const { return upgradePercent; }
  const std::vector<Grant>& Grants() const { return grants; }

 private:
  // Volleys whenever the turret is locked, 0.19 s between shots of a volley, then a cycle wait.
  Routine Fire();
  // Every 1 / currentFireRate seconds while ground enemies are in range: a quake on each of them.
  Routine FireEarthquake();
  // 100 steps of (level + 1) x 0.01 s filling both bars, then the level rises.
  Routine Upgrading(ObjectRef upgradingMenu);
  // The range trigger's radius and the circle's scale from currentRange.
  void ShowRange();
  // Grants `fraction` to every non-boost tower whose collider overlaps the aura.
  void SetBoost(float fraction);
  // NewTower handler of a boost tower: a tower built inside its range trigger receives its grant.
  void NewTowerBoost(bool sell);
  // Shows or hides the selection panel's boost display.
  void SetBuffCanvas();
  // Appends a grant and refreshes.
  void Receive(TowerController& from, float fraction);
  // Takes every grant of `from` out of the list and refreshes.
  void Withdraw(const TowerController& from);
  void SumGrants();
  // Shows the upgrade-progress panel with this tower's bar only.
  void ShowOwnProgress(const ObjectRef& upgradingMenu);
  // The ground's Click: ResetSelection subscribed at first activation, left at removal.
  void LinkGround();
  void UnlinkGround();
  // Every shop button back to its unselected look.
  void ClearShop();

  float upgradePercent = 100.0f;
  Ref<GameController> gameController;
  Ref<TilemapController> ground;
  Ref<AudioController> audioController;
  RoutineHandle fireCor;
  RoutineHandle fireEarthquakeCor;
  std::vector<Grant> grants;
  bool removed = false;
};

}  // namespace holdline
