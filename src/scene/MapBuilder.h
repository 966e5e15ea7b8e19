// Builds the map and the templates of what appears on it: the ground with its tilemap, the
// scenery, both ends of the enemies' way, the enemies with their wave-strip icons, the floating
// reward text and the construction zone's marker.
#pragma once

#include <vector>

#include "platform/ObjectId.h"
#include "platform/Ref.h"

namespace holdline {

class Scene;
struct LevelData;
struct MapData;
struct ZoneMarkerData;

struct MapObjects {
  ObjectId ground;
  ObjectId spawn;
  ObjectId target;
  ObjectId attackDirection;
};

// The ground, which takes every tap nothing else takes; the scenery with the blockers of its
// rules; the rings at the spawn point and the target, found by their tags; the arrow that shows
// where the enemies come from.
MapObjects BuildMap(Scene& scene, const MapData& map);

struct EnemyTemplates {
  std::vector<ObjectId> enemies;  // in the order of the level's enemy kinds, named by their kind
  std::vector<ObjectId> icons;    // likewise: each kind's icon of the wave strip
  ObjectId emptyIcon;             // the strip's icon of a wave without enemies
  ObjectId rewardText;            // the floating text of a reward
};

// One template per enemy kind with its slow-down effects, explosion and passengers, the icons
// of the wave strip and the reward text.
EnemyTemplates BuildEnemyTemplates(Scene& scene, const LevelData& level);

// The marker template of the construction zone: a ring on a free cell that takes the cell's tap.
ObjectRef BuildMarkerTemplate(Scene& scene, const ZoneMarkerData& marker);

}  // namespace holdline
