// Loading and checking a level file (data/levels/*.json; the default one is built in).
//
// The file is one JSON object whose groups and keys are those of LevelData.h. Keys that may be left
// out (the default of LevelData.h applies):
// - a behaviour field with a constructor default: deviation, startLives, enemyTilesStep,
//   transitionTime, fixWidth; barLenght, barPositionY, freezeSpeed, bashSpeed, debuffTime;
//   splash; updateTime, accuracy; maxLevel, quakeDuration; checkTime; opaque, transparent;
// - every flag (air, passenger, rocket, frost, antiAir, boost, earthquake, anyEnemy,
//   blocksBuilding, blocksWalking), which is then false;
// - a wave's spawnWait and randomSpawn (0: the controller's value), an enemy's passengers, the
//   effects explosion_vfx and explosion, and map.scenery;
// - the groups cameraDrag, constrZoneMarker, towerButton and rewardText, and each key in them;
// - lockOnTarget.enemyTag when anyEnemy is set (it must then be absent).
// Every other key is required, an unknown key or a key given twice is refused, and so is a key
// that the mode of its tower or bullet does not use (a shooting tower's bullet on an earthquake
// tower, a rocket's splash on a straight shot), so a value is never silently ignored. Beyond each
// value's type and range, the rules between values are checked: names that must exist or be
// unique, passenger kinds (carried only, never sent in a wave), the fixed grid, scenery and zone
// on it, a route from the spawn point to the target, the last wave holding an enemy, level arrays
// of exactly maxLevel + 1 entries. Every list is at most as long as InputLimits.h allows, and a
// file is read only up to kMaxLevelFileBytes.
#pragma once

#include <string>
#include <string_view>

#include "level/LevelData.h"
#include "level/Loaded.h"

namespace holdline {

using LoadResult = Loaded<LevelData>;

// Parses and checks a level given as text; `fileName` only names it in the error. Never throws,
// whatever the text holds.
LoadResult LoadLevel(std::string_view fileName, std::string_view jsonText);

// Reads the file at `path` and loads it; an unreadable file is an error naming the path.
LoadResult LoadLevelFile(const std::string& path);

}  // namespace holdline
