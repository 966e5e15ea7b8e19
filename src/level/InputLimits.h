// How much the game takes in from outside: the size of each file and line it reads, the nesting
// of their JSON, and the lengths of a level's lists. Each limit is far above what real content
// needs, and low enough that a file at every limit still loads in moments and plays in a game of
// ordinary speed and memory. Everything past a limit is refused with a message that names it.
#pragma once

#include <cstddef>

#include "level/LevelData.h"

namespace holdline {

// Sizes in bytes, checked while reading, so an endless or huge input is never held whole.
inline constexpr size_t kMaxLevelFileBytes = size_t{4} << 20;     // the default level: 15 KB
inline constexpr size_t kMaxServicesFileBytes = size_t{1} << 20;  // the default file: under 1 KB
// A replay holds a line of under 100 bytes per frame with input: 32 MiB is hours of a finger held
// down at 60 frames a second.
inline constexpr size_t kMaxReplayFileBytes = size_t{32} << 20;
// One line of `holdline script`; a longer one is refused without being kept.
inline constexpr size_t kMaxProtocolLineBytes = size_t{1} << 20;

// Arrays and objects inside one another, counting the outermost. Our files need six.
inline constexpr size_t kMaxJsonDepth = 64;

// A level's lists, each at most this long. The default level: 20 waves of up to 20 enemies, 7
// enemy kinds, 4 bullet kinds, 6 tower kinds (all in the shop) with 1 or 2 spawn points each.
inline constexpr size_t kMaxWaves = 200;
inline constexpr size_t kMaxWaveEnemies = 500;  // waves[i].enemies
// All the waves' enemies together: what one game can send at most.
inline constexpr size_t kMaxLevelEnemies = 10000;
inline constexpr size_t kMaxEnemyKinds = 64;
inline constexpr size_t kMaxBulletKinds = 64;
inline constexpr size_t kMaxTowerKinds = 32;  // also the shop's length, which lists each at most once
// A tower's muzzles: each shot of a volley leaves from one.
inline constexpr size_t kMaxSpawnPoints = 8;
// A tower's top level; its level arrays hold exactly maxLevel + 1 entries.
inline constexpr int kMaxTowerLevel = 100;
// One piece of scenery a cell at most, and none on the spawn point's or the target's.
inline constexpr size_t kMaxScenery =
    size_t{kGridXMax - kGridXMin + 1} * size_t{kGridYMax - kGridYMin + 1} - 2;

}  // namespace holdline
