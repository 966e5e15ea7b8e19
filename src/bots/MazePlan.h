// The greedy bot's building plan for a level: the construction-zone cells in the order the bot
// builds them, so that the enemies' way gets long.
//
// Every prefix of the plan keeps every walkable cell connected to the target, so no tower in it
// ever cuts the route or shuts a pocket (the two refusals of a marker).
#pragma once

#include <vector>

#include "level/LevelData.h"

namespace holdline {

class MazePlan {
 public:
  // Plans on the level's map: its grid, walk-blocking scenery, the always-walkable rows from
  // kFreeAreaYMin up, and the zone's cells free of building-blocking scenery.
  explicit MazePlan(const LevelData& level);

  // Every zone cell the plan builds on, in building order.
  const std::vector<Cell>& Order() const { return order_; }
  // Length in steps of the shortest ground route from the spawn point to the target with the
  // first `built` cells of the order standing (no route: -1).
  int RouteLength(size_t built) const;
  // The cells of that shortest route, spawn first, target last (empty without one).
  std::vector<Cell> Route(size_t built) const;

 private:
  using Grid = std::vector<bool>;  // by Index(): true where nobody walks

  // Walls across every other zone row, each open at one end, the open ends alternating, built
  // top wall first and each from its closed end; `parity` picks the rows, `leftFirst` the side of
  // the top wall's opening.
  std::vector<Cell> Serpentine(int parity, bool leftFirst) const;
  // Walls rows[wall..] with their openings, searched depth first; false when no choice of
  // openings keeps every walkable cell connected (then `solid` and `order` are as they came).
  bool PlaceWalls(const std::vector<int>& rows, size_t wall, bool openLeft, Grid& solid,
                  std::vector<Cell>& order) const;
  int Walkable(const Grid& solid) const;
  // Whether every prefix of `order` keeps a route and every walkable cell connected; the final
  // route length in `length`.
  bool Valid(const std::vector<Cell>& order, int& length) const;
  // Appends open cells one at a time, each the one leaving the longest route (ties: more solid
  // neighbours left and right, then closer to the present route); with `strictly`, only while a
  // cell makes the route longer, else as long as any cell can be added safely.
  void Extend(std::vector<Cell>& order, bool strictly) const;
  // Steps from every cell to the target over walkable cells (-1: unreachable), into `dist`.
  void Distances(const Grid& solid, std::vector<int>& dist) const;
  Grid SolidWith(const std::vector<Cell>& order, size_t built) const;
  // The shortest route down the distances, spawn first; empty when the spawn cannot reach.
  std::vector<Cell> Walk(const std::vector<int>& dist) const;
  bool Solid(const Grid& solid, Cell c) const { return !grid_.Contains(c) || solid[Slot(c)]; }
  size_t Slot(Cell c) const { return static_cast<size_t>((c.y - grid_.yMin) * width_ + (c.x - grid_.xMin)); }
  Cell CellAt(size_t slot) const {
    const int i = static_cast<int>(slot);
    return {grid_.xMin + i % width_, grid_.yMin + i / width_};
  }

  GridData grid_;
  int width_ = 0;
  int height_ = 0;
  Cell spawn_;
  Cell target_;
  Grid obstacle_;   // walk-blocking scenery
  Grid buildable_;  // zone cells a tower may stand on and that change the route
  int zoneX0_ = 0, zoneX1_ = 0, zoneY0_ = 0, zoneY1_ = 0;  // inclusive
  std::vector<Cell> order_;
};

}  // namespace holdline
