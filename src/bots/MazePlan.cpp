// Two plans are weighed. The serpentine: walls across every other zone row, each open at one
// end and the openings alternating, so the route sweeps the zone row by row; an opening is moved
// inward past scenery so that it joins the rows above and below. Four of them (two row parities,
// two sides) are tried, and the one with the longest valid route is then extended greedily. When
// no serpentine is valid (an odd map), the plan is the greedy one from an empty zone: each step
// tries every open cell and keeps the one leaving the longest route.
// The grid is tiny (a few hundred cells), so a breadth-first search per trial is cheap.
#include "bots/MazePlan.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace holdline {
namespace {

Cell Rounded(Vec2 p) {
  // Halves go to the even neighbour, as the path search rounds.
  return {static_cast<int>(std::nearbyint(p.x)), static_cast<int>(std::nearbyint(p.y))};
}

constexpr std::array<Cell, 4> kSteps{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};

int Reachable(const std::vector<int>& dist) {
  int n = 0;
  for (int v : dist) n += v >= 0 ? 1 : 0;
  return n;
}

}  // namespace

MazePlan::MazePlan(const LevelData& level)
    : grid_(level.map.grid),
      width_(grid_.xMax - grid_.xMin + 1),
      height_(grid_.yMax - grid_.yMin + 1),
      spawn_(Rounded(level.map.spawnPoint)),
      target_(Rounded(level.map.target)) {
  const size_t cells = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  obstacle_.assign(cells, false);
  buildable_.assign(cells, false);
  Grid noBuild(cells, false);
  for (const SceneryData& s : level.map.scenery) {
    if (!grid_.Contains(s.position)) continue;
    if (s.blocksWalking && s.position.y < kFreeAreaYMin) obstacle_[Slot(s.position)] = true;
    if (s.blocksBuilding || s.blocksWalking) noBuild[Slot(s.position)] = true;
  }
  const GameControllerData& g = level.gameController;
  zoneX0_ = static_cast<int>(g.constrZonePosition.x);
  zoneY0_ = static_cast<int>(g.constrZonePosition.y);
  zoneX1_ = zoneX0_ + g.constrZoneWidth - 1;
  zoneY1_ = zoneY0_ + g.constrZoneHeight - 1;
  for (int x = zoneX0_; x <= zoneX1_; ++x)
    for (int y = zoneY0_; y <= zoneY1_; ++y) {
      const Cell c{x, y};
      // A tower in the free rows blocks nobody; the spawn and target cells must stay open.
      if (!grid_.Contains(c) || c.y >= kFreeAreaYMin || c == spawn_ || c == target_) continue;
      buildable_[Slot(c)] = !noBuild[Slot(c)];
    }

  int bestLength = -1;
  for (int parity = 0; parity < 2; ++parity)
    for (bool leftFirst : {true, false}) {
      std::vector<Cell> order = Serpentine(parity, leftFirst);
      int length = -1;
      if (order.empty() || !Valid(order, length) || length <= bestLength) continue;
      bestLength = length;
      order_ = std::move(order);
    }
  Extend(order_, bestLength >= 0);
}

std::vector<Cell> MazePlan::Serpentine(int parity, bool leftFirst) const {
  std::vector<int> rows;
  for (int y = std::min(zoneY1_, kFreeAreaYMin - 1) - parity; y >= zoneY0_; y -= 2) rows.push_back(y);
  Grid solid = obstacle_;
  std::vector<Cell> order;
  if (!PlaceWalls(rows, 0, leftFirst, solid, order)) order.clear();
  return order;
}

bool MazePlan::PlaceWalls(const std::vector<int>& rows, size_t wall, bool openLeft, Grid& solid,
                          std::vector<Cell>& order) const {
  if (wall == rows.size()) return true;
  const int y = rows[wall];
  const int inward = openLeft ? 1 : -1;
  const int closedEnd = openLeft ? zoneX1_ : zoneX0_;
  std::vector<int> dist;
  // Openings from the preferred end inward; the first whose walls so far leave every walkable
  // cell connected, and that leads to a complete maze below, wins.
  for (int gap = openLeft ? zoneX0_ : zoneX1_; gap >= zoneX0_ && gap <= zoneX1_; gap += inward) {
    const Cell opening{gap, y};
    if (!grid_.Contains(opening) || obstacle_[Slot(opening)]) continue;
    const size_t mark = order.size();
    // From the closed end toward the opening, so the route is pushed along the row as it grows;
    // cells past the opening stay open.
    for (int x = closedEnd; x != gap; x -= inward) {
      const Cell c{x, y};
      if (grid_.Contains(c) && buildable_[Slot(c)] && !solid[Slot(c)]) {
        solid[Slot(c)] = true;
        order.push_back(c);
      }
    }
    Distances(solid, dist);
    const bool connected = dist[Slot(spawn_)] >= 0 && Reachable(dist) == Walkable(solid);
    if (connected && PlaceWalls(rows, wall + 1, !openLeft, solid, order)) return true;
    for (size_t i = mark; i < order.size(); ++i) solid[Slot(order[i])] = false;
    order.resize(mark);
  }
  return false;
}

int MazePlan::Walkable(const Grid& solid) const {
  int n = 0;
  for (bool s : solid) n += s ? 0 : 1;
  return n;
}

bool MazePlan::Valid(const std::vector<Cell>& order, int& length) const {
  Grid solid = obstacle_;
  std::vector<int> dist;
  Distances(solid, dist);
  int reach = Reachable(dist);
  for (Cell c : order) {
    solid[Slot(c)] = true;
    Distances(solid, dist);
    const int now = Reachable(dist);
    if (dist[Slot(spawn_)] < 0 || now != reach - 1) return false;
    reach = now;
  }
  length = dist[Slot(spawn_)];
  return length >= 0;
}

void MazePlan::Extend(std::vector<Cell>& order, bool strictly) const {
  Grid solid = SolidWith(order, order.size());
  std::vector<int> dist;
  std::vector<int> trial;
  while (true) {
    Distances(solid, dist);
    const int length = dist[Slot(spawn_)];
    if (length < 0) return;
    const int reachBefore = Reachable(dist);
    const std::vector<Cell> route = Walk(dist);
    size_t best = 0;
    std::tuple<int, int, int> bestKey{-1, -1, -1};
    for (size_t slot = 0; slot < solid.size(); ++slot) {
      if (!buildable_[slot] || solid[slot]) continue;
      const Cell c = CellAt(slot);
      solid[slot] = true;
      Distances(solid, trial);
      solid[slot] = false;
      const int longer = trial[Slot(spawn_)];
      // Every other cell that could reach the target still can: no pocket, no cut.
      if (longer < 0 || Reachable(trial) != reachBefore - 1 || (strictly && longer <= length)) continue;
      const int walls = (Solid(solid, {c.x - 1, c.y}) ? 1 : 0) + (Solid(solid, {c.x + 1, c.y}) ? 1 : 0);
      int near = 0;
      for (Cell r : route) near += std::abs(r.x - c.x) + std::abs(r.y - c.y) <= 2 ? 1 : 0;
      const std::tuple<int, int, int> key{longer, walls, near};
      if (key > bestKey) {
        bestKey = key;
        best = slot;
      }
    }
    if (std::get<0>(bestKey) < 0) return;
    solid[best] = true;
    order.push_back(CellAt(best));
  }
}

void MazePlan::Distances(const Grid& solid, std::vector<int>& dist) const {
  dist.assign(solid.size(), -1);
  std::vector<size_t> queue;
  queue.reserve(solid.size());
  dist[Slot(target_)] = 0;
  queue.push_back(Slot(target_));
  for (size_t head = 0; head < queue.size(); ++head) {
    const Cell at = CellAt(queue[head]);
    for (Cell step : kSteps) {
      const Cell next{at.x + step.x, at.y + step.y};
      if (!grid_.Contains(next)) continue;
      const size_t n = Slot(next);
      if (dist[n] >= 0 || solid[n]) continue;
      dist[n] = dist[queue[head]] + 1;
      queue.push_back(n);
    }
  }
}

MazePlan::Grid MazePlan::SolidWith(const std::vector<Cell>& order, size_t built) const {
  Grid solid = obstacle_;
  for (size_t i = 0; i < built && i < order.size(); ++i) solid[Slot(order[i])] = true;
  return solid;
}

int MazePlan::RouteLength(size_t built) const {
  std::vector<int> dist;
  Distances(SolidWith(order_, built), dist);
  return dist[Slot(spawn_)];
}

std::vector<Cell> MazePlan::Route(size_t built) const {
  std::vector<int> dist;
  Distances(SolidWith(order_, built), dist);
  return Walk(dist);
}

std::vector<Cell> MazePlan::Walk(const std::vector<int>& dist) const {
  std::vector<Cell> route;
  if (dist[Slot(spawn_)] < 0) return route;
  Cell at = spawn_;
  route.push_back(at);
  while (!(at == target_)) {
    for (Cell step : kSteps) {
      const Cell next{at.x + step.x, at.y + step.y};
      if (grid_.Contains(next) && dist[Slot(next)] == dist[Slot(at)] - 1) {
        at = next;
        break;
      }
    }
    route.push_back(at);
  }
  return route;
}

}  // namespace holdline
