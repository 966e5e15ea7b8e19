// Builds the templates of the towers and of what they fire.
#pragma once

#include <vector>

#include "platform/Ref.h"

namespace holdline {

class Scene;
class TowerController;
struct LevelData;
struct ServicesConfig;

// The projectile templates (one per bullet kind), the upgrade-progress bar and the tower
// templates (one per tower kind, named by its towerName, with its marks, gun and sounds).
// Returns the towers of the level's shop in the shop's order: GameController.typesOfTowers.
std::vector<Ref<TowerController>> BuildTowerTemplates(Scene& scene, const LevelData& level,
                                                      const ServicesConfig& services);

}  // namespace holdline
