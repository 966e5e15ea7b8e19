/*
 * Looks up a level's enemy, bullet and tower kinds by name and works out its time limit from the
 * waves.
 */
#include "level/LevelData.h"

#include <algorithm>

namespace holdline {

namespace {

template <class Kind, class Name>
const Kind* FindByName(const std::vector<Kind>& kinds, Name Kind::*name, std::string_view wanted) {
  const auto found =
      std::find_if(kinds.begin(), kinds.end(), [&](const Kind& k) { return k.*name == wanted; });
  // Points into the vector itself, so adding or removing kinds can leave the result dangling.
  return found == kinds.end() ? nullptr : &*found;
}

}  // namespace

const EnemyKind* LevelData::FindEnemyKind(std::string_view name) const {
  return FindByName(enemyKinds, &EnemyKind::name, name);
}

const BulletKind* LevelData::FindBulletKind(std::string_view name) const {
  return FindByName(bulletKinds, &BulletKind::name, name);
}

const TowerKind* LevelData::FindTowerKind(std::string_view towerName) const {
  return FindByName(towerKinds, &TowerKind::towerName, towerName);
}

double LevelData::TimeLimit() const {
  // With a waveWait of 10 and 20 waves this is 600 + 3 * 10 * 20 = 1200; without waves it is 600.
  return 600.0 + 3.0 * static_cast<double>(gameController.waveWait) * static_cast<double>(waves.size());
}

}  // namespace holdline
