// A* with step cost 1 and the Manhattan estimate, in the exact order of the plain list form:
// the node taken next is the waiting node of lowest F, the one queued first among equal F.
//
// Why two FIFO queues give that order: a step moves one unit along one axis, so it changes G by 1
// and H by exactly ±1: a child's F is its parent's F when the step goes towards the target on
// that axis, and F + 2 otherwise. Nodes are only expanded from the lowest F, so at any time every
// waiting node has F = f or f + 2. Each value gets its own queue; nodes enter a queue in creation
// order, which is the order of the plain list (whose removals keep the relative order), so the
// head of the f queue, or of the f + 2 queue once that is empty, is exactly the node the linear
// scan picks. Under a pass limit a search can reach, every created node is queued, as in the
// plain form, so the pass count and the waiting count of the limit line are the same too. Under
// the game's limit, which no search reaches, a node for a cell already closed is not queued: taking
// it would change nothing but the pass count.
//
// The other savings: the closed list becomes a mark per grid cell in the search's own copy of the
// occupancy grid (only walkable cells, which all lie on the grid, are ever looked up in it; the
// start cell is marked from the start), and walkability comes from that grid, which copies of the
// path finder share. A cell's point query runs the first time a search needs it after something
// on the solid layers changed over its centre, so a search right after a change costs at most
// one query per changed cell and the searches that follow, by this finder or a copy, cost none.
#include "pathfinding/PathFinder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include "platform/Format.h"
#include "platform/Scene.h"
#include "platform/StdBackport.h"

namespace holdline {
namespace {

// Far enough from the grid that no start or target there can matter, and small enough that cells
// and their neighbours fit the compact waiting nodes.
constexpr float kMaxCoordinate = 10000.0f;

bool Usable(Vec2 p) {
  return std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate;
}

std::string Describe(Vec2 p) {
  std::string text = "(";
  text += ShortestFloat(p.x);
  text += ", ";
  text += ShortestFloat(p.y);
  text += ")";
  return text;
}

}  // namespace

PathFinder::PathFinder(int32_t passLimit) : passLimit_(passLimit), shared_(std::make_shared<Shared>()) {}

void PathFinder::Attach(const PhysicsWorld& physics, Log& log) {
  physics_ = &physics;
  log_ = &log;
  shared_->grid.Forget();
}

void PathFinder::OnCreate() {
  physics_ = &scene().physics();
  log_ = &scene().log();
}

std::vector<Vec2> PathFinder::GetPath(Vec2 start, Vec2 target) {
  PathToTarget.clear();
  CheckedNodes.clear();
  FreeNodes.clear();

  assert(physics_ != nullptr && "PathFinder::Attach must come before GetPath");
  if (physics_ == nullptr) return PathToTarget;
  if (!Usable(start) || !Usable(target)) {
    log_->Tagged("pathfinding", "no search from " + Describe(start) + " to " + Describe(target) +
                                    ": a coordinate is not a number or too far from the grid");
    return PathToTarget;
  }

  const int32_t sx = RoundHalfEven(start.x);
  const int32_t sy = RoundHalfEven(start.y);
  const int32_t tx = RoundHalfEven(target.x);
  const int32_t ty = RoundHalfEven(target.y);
  if (sx == tx && sy == ty) return PathToTarget;

  OccupancyGrid& grid = shared_->grid;
  grid.Follow(*physics_, SolidLayer);
  if (!shared_->queues) shared_->queues = MakeUniqueForOverwrite<Waiting[]>(2 * kMaxNodes);
  // Room for the closed list of most searches at once, rather than growing it step by step in the
  // first search of every fresh copy.
  if (CheckedNodes.capacity() == 0) CheckedNodes.reserve(kUsualNodes);
  // This search's view of the grid: the occupancy plus the closed marks.
  Grid::Cells cells = grid.cells();
  constexpr auto onGrid = &Grid::OnGrid;

  const Vec2 targetCell{static_cast<float>(tx), static_cast<float>(ty)};
  Waiting* current = shared_->queues.get();  // F = f, in queue order
  Waiting* next = current + kMaxNodes;       // F = f + 2, in queue order
  int32_t head = 0;
  int32_t size = 0;
  int32_t nextSize = 0;
  // No search creates more than kMaxNodes nodes, so only a lower limit can be reached.
  const bool queueClosed = passLimit_ <= kMaxNodes;
  // A step towards the target on its axis keeps F, any other step adds 2 (see the note above).
  auto queue = [&](bool towards, int32_t x, int32_t y, int16_t g, int16_t parent, bool open) {
    if (!open && !queueClosed) return;
    (towards ? current[size++] : next[nextSize++]) = {static_cast<int16_t>(x), static_cast<int16_t>(y), g,
                                                      parent};
  };
  auto closed = [&](int32_t index) { return cells[index] == Cell::kClosed; };

  CheckedNodes.emplace_back(0, Vec2{static_cast<float>(sx), static_cast<float>(sy)}, targetCell, Node::kNone);
  if (onGrid(sx, sy)) {
    // The start cell is in the closed list, but stays a solid cell when it is one.
    const int32_t index = Grid::Index(sx, sy);
    if (cells[index] == Cell::kUnknown) cells[index] = grid.Query(index);
    if (cells[index] == Cell::kFree) cells[index] = Cell::kClosed;
  }
  // No neighbour of the start is closed yet.
  queue(sx > tx, sx - 1, sy, 1, 0, true);
  queue(sx < tx, sx + 1, sy, 1, 0, true);
  queue(sy > ty, sx, sy - 1, 1, 0, true);
  queue(sy < ty, sx, sy + 1, 1, 0, true);

  for (int32_t pass = 0; pass < passLimit_; ++pass) {
    if (head == size) {
      if (nextSize == 0) return Fail();
      std::swap(current, next);
      size = nextSize;
      nextSize = 0;
      head = 0;
    }
    const Waiting n = current[head];
    if (n.x == tx && n.y == ty) {
      std::vector<Vec2> route;
      route.reserve(static_cast<size_t>(n.g));
      route.push_back(targetCell);
      for (int32_t i = n.previous; CheckedNodes[i].PreviousNode != Node::kNone;
           i = CheckedNodes[i].PreviousNode) {
        route.push_back(CheckedNodes[i].Position);
      }
      return route;
    }
    ++head;
    const Vec2 position{static_cast<float>(n.x), static_cast<float>(n.y)};
    if (!onGrid(n.x, n.y)) {
      CheckedNodes.emplace_back(n.g, position, targetCell, n.previous);
      continue;
    }
    const int32_t index = Grid::Index(n.x, n.y);
    Cell& cell = cells[index];
    if (cell == Cell::kUnknown) cell = grid.Query(index);
    if (cell == Cell::kClosed) continue;
    if (cell == Cell::kSolid) {
      CheckedNodes.emplace_back(n.g, position, targetCell, n.previous);
      continue;
    }
    cell = Cell::kClosed;
    const auto self = static_cast<int16_t>(CheckedNodes.size());
    CheckedNodes.emplace_back(n.g, position, targetCell, n.previous);
    // An expanded cell lies on the grid, so its neighbours on the grid are next to it in `cells`.
    assert(size + nextSize + 4 <= kMaxNodes);
    const auto g = static_cast<int16_t>(n.g + 1);
    queue(n.x > tx, n.x - 1, n.y, g, self, n.x == Grid::kMinX || !closed(index - 1));
    queue(n.x < tx, n.x + 1, n.y, g, self, n.x == Grid::kMaxX || !closed(index + 1));
    queue(n.y > ty, n.x, n.y - 1, g, self, n.y == Grid::kMinY || !closed(index - Grid::kWidth));
    queue(n.y < ty, n.x, n.y + 1, g, self, n.y == Grid::kMaxY || !closed(index + Grid::kWidth));
  }
  const int32_t waiting = (size - head) + nextSize;
  log_->Write("Превышен лимит вычислений WaitingNodes.Count = " + IntText(waiting));
  return Fail();
}

bool PathFinder::RouteExists(Vec2 start, Vec2 target) {
  Shared& s = *shared_;
  const auto cellOf = [](Vec2 p) {
    const int32_t x = RoundHalfEven(p.x);
    const int32_t y = RoundHalfEven(p.y);
    return Grid::OnGrid(x, y) ? Grid::Index(x, y) : -1;
  };
  if (physics_ != nullptr && Usable(start) && Usable(target) && s.routeFrom >= 0) {
    const int32_t from = cellOf(start);
    const int32_t to = cellOf(target);
    if (from == s.routeFrom && to == s.routeTo) {
      s.grid.Follow(*physics_, SolidLayer);
      // A route is a chain of neighbouring grid cells, each walkable but the target: if they all
      // still are, a search would find a route again.
      const bool walkable = std::all_of(s.routeCells.begin(), s.routeCells.end(), [&](int32_t i) {
        if (i >= Grid::kQueriedCells) return true;  // the free area
        Cell c = s.grid.cells()[static_cast<size_t>(i)];
        if (c == Cell::kUnknown) c = s.grid.Query(i);
        return c == Cell::kFree;
      });
      if (walkable) return true;
    }
  }
  const std::vector<Vec2> route = GetPath(start, target);
  s.routeFrom = -1;
  if (route.empty()) return false;
  const int32_t from = cellOf(start);
  const int32_t to = cellOf(target);
  // Routes from or to a cell off the grid are not kept: only the cells between are checked.
  if (from < 0 || to < 0) return true;
  s.routeCells.clear();
  for (size_t i = 1; i < route.size(); ++i) s.routeCells.push_back(cellOf(route[i]));
  if (std::find(s.routeCells.begin(), s.routeCells.end(), -1) != s.routeCells.end()) return true;
  s.routeFrom = from;
  s.routeTo = to;
  return true;
}

std::vector<Vec2> PathFinder::Fail() {
  FreeNodes = CheckedNodes;
  log_->Write("путь не обнаружен");
  return PathToTarget;
}

}  // namespace holdline
