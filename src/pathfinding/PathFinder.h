// Route search for ground enemies over the fixed grid of one-unit cells, x -4..4 and y -4..14.
// Its six highest rows (y 9..14) are the free area, walkable whatever stands there; a cell
// below them is solid when a SolidLayer collider contains its centre.
//
// The result is an exact function of the layout: which of several equally short routes is
// returned matters to the game, so the order in which cells are taken (lowest F, then the node
// queued first; neighbours queued left, right, down, up) is part of the contract, as are the
// pass limit and the log lines.
//
// A behaviour on every ground enemy and marker template, with no engine callbacks besides its
// creation step: a copy made in a scene links itself to that scene's physics and log. Copies share
// one occupancy grid (see OccupancyGrid), so the markers and enemies made from one template query
// a cell once between two changes of what stands on it, however many of them search.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "pathfinding/Node.h"
#include "pathfinding/OccupancyGrid.h"
#include "platform/Behaviour.h"
#include "platform/Log.h"
#include "platform/Physics.h"

namespace holdline {

class PathFinder : public BehaviourOf<PathFinder> {
 public:
  // Passes a search may take before it gives up; the game always uses this value.
  static constexpr int32_t kPassLimit = 1001;

  // `passLimit` other than kPassLimit is for tests: on the fixed grid a search always ends before
  // 1001 passes, so a lower limit is the only way to reach the limit branch.
  explicit PathFinder(int32_t passLimit = kPassLimit);

  // Links the search to the physics scene whose SolidLayer colliders block cells and to the log
  // it writes to. Both must outlive the path finder. One used on its own must be attached before
  // its first GetPath; the grid it shares starts over, as the scene may be new at an old address.
  void Attach(const PhysicsWorld& physics, Log& log);
  // Links a copy made in a scene to that scene's physics and log, keeping the shared grid: copies
  // made in one scene all search its world.
  void OnCreate() override;

  // The route from `start` to `target` (both rounded to whole cells, halves to even): target cell
  // first, ending with the neighbour of the start cell; empty when both are one cell (nothing
  // logged), when there is no route ("путь не обнаружен" logged) or when the pass limit is hit.
  // Sees every collider as it is at the call, including one created just before it. A position
  // that is not a number or lies more than 10000 units out gets no search and a tagged log line.
  std::vector<Vec2> GetPath(Vec2 start, Vec2 target);
  // Whether GetPath(start, target) would return a route, logging what it would log. The last
  // route found between the same two cells by any copy, if every cell of it is still walkable,
  // answers without a search (and leaves the lists of the last search as they are).
  bool RouteExists(Vec2 start, Vec2 target);

  // Cleared by every search and left empty: a found route is returned, not stored.
  std::vector<Vec2> PathToTarget;
  // After a search: the start node, every node found not walkable and every node expanded, in
  // the order taken. PreviousNode is an index into this list.
  std::vector<Node> CheckedNodes;
  // After a search without a route: a copy of CheckedNodes; otherwise empty.
  std::vector<Node> FreeNodes;
  // Colliders on these layers make a grid cell outside the free area solid.
  LayerMask SolidLayer = 0;

 private:
  // A created node that has not been taken yet. Coordinates stay small: GetPath refuses
  // positions far from the grid.
  struct Waiting {
    int16_t x;
    int16_t y;
    int16_t g;
    int16_t previous;  // index into CheckedNodes
  };

  using Grid = OccupancyGrid;
  using Cell = OccupancyGrid::Cell;
  // Every grid cell is expanded at most once, so no search creates more nodes than this.
  static constexpr int32_t kMaxNodes = 4 + 4 * Grid::kCells;
  // Closed list entries of all but the longest searches on a crowded grid.
  static constexpr size_t kUsualNodes = 256;

  // What copies of a path finder share: searches run one at a time, so they can share the room
  // for their queues as well as the grid.
  struct Shared {
    OccupancyGrid grid;
    // The two queues of waiting nodes, kMaxNodes each; allocated by the first search.
    std::unique_ptr<Waiting[]> queues;
    // The last route RouteExists found: its end cells and the grid indices of the cells between
    // (the target cell, which need not be walkable, left out).
    int32_t routeFrom = -1;
    int32_t routeTo = -1;
    std::vector<int32_t> routeCells;
  };

  std::vector<Vec2> Fail();

  int32_t passLimit_;
  const PhysicsWorld* physics_ = nullptr;
  Log* log_ = nullptr;
  std::shared_ptr<Shared> shared_;
};

}  // namespace holdline
