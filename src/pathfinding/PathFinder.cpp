// A* with step cost 1 and the Manhattan estimate, in the exact order of the plain list form:
// the node taken next is the waiting node of lowest F, the one queued first among equal F.
//
// Why two FIFO queues give that order: a step moves one unit along one axis, so it changes G by 1
// and H by exactly ±1: a child's F is its parent's F when the step goes towards the target on
// that axis, and F + 2 otherwise. Nodes are only expanded from the lowest F, so at any time every
// waiting node has F = f or f + 2. Each value gets its own queue; nodes enter a queue in creation
// order, which is the order of the plain list (whose removals keep the relative order), so the
// head of the f queue, or of the f + 2 queue once that is empty, is exactly the node the linear
// scan picks. Every created node is queued, as in the plain form, so the pass count and the
// waiting count of the limit line are the same too.
//
// The other savings: the closed list becomes a mark per grid cell (only walkable cells, which all
// lie on the grid, are ever looked up in it; the start cell is marked from the start), and
// walkability comes from an occupancy grid. A cell's point query runs the first time a search
// needs it after the solid layers last changed, so a search right after a change costs at most
// one query per cell and the searches that follow cost none.
#include "pathfinding/PathFinder.h"

#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include "platform/Format.h"
#include "platform/Scene.h"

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

PathFinder::PathFinder(int32_t passLimit) : passLimit_(passLimit) {}

void PathFinder::Attach(const PhysicsWorld& physics, Log& log) {
  physics_ = &physics;
  log_ = &log;
  occupancyValid_ = false;
}

void PathFinder::OnCreate() {
  Attach(scene().physics(), scene().log());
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

  RefreshOccupancy();
  if (queues_.empty()) queues_.resize(2 * kMaxNodes);
  // This search's view of the grid: the occupancy plus the closed marks.
  std::array<Cell, kCells> cells = occupancy_;
  auto onGrid = [](int32_t x, int32_t y) {
    return static_cast<uint32_t>(x - kMinX) < static_cast<uint32_t>(kWidth) &&
           static_cast<uint32_t>(y - kMinY) < static_cast<uint32_t>(kHeight);
  };

  const Vec2 targetCell{static_cast<float>(tx), static_cast<float>(ty)};
  Waiting* current = queues_.data();    // F = f, in queue order
  Waiting* next = current + kMaxNodes;  // F = f + 2, in queue order
  int32_t head = 0;
  int32_t size = 0;
  int32_t nextSize = 0;
  // A step towards the target on its axis keeps F, any other step adds 2 (see the note above).
  auto queueNeighbours = [&](int32_t x, int32_t y, int32_t parentG, int32_t parent) {
    assert(size + nextSize + 4 <= kMaxNodes);
    const auto g = static_cast<int16_t>(parentG + 1);
    const auto p = static_cast<int16_t>(parent);
    const auto cx = static_cast<int16_t>(x);
    const auto cy = static_cast<int16_t>(y);
    (x > tx ? current[size++] : next[nextSize++]) = {static_cast<int16_t>(x - 1), cy, g, p};
    (x < tx ? current[size++] : next[nextSize++]) = {static_cast<int16_t>(x + 1), cy, g, p};
    (y > ty ? current[size++] : next[nextSize++]) = {cx, static_cast<int16_t>(y - 1), g, p};
    (y < ty ? current[size++] : next[nextSize++]) = {cx, static_cast<int16_t>(y + 1), g, p};
  };

  CheckedNodes.emplace_back(0, Vec2{static_cast<float>(sx), static_cast<float>(sy)}, targetCell, Node::kNone);
  if (onGrid(sx, sy)) {
    // The start cell is in the closed list, but stays a solid cell when it is one.
    const int32_t index = (sx - kMinX) + kWidth * (sy - kMinY);
    if (cells[index] == Cell::kUnknown) cells[index] = Query(index);
    if (cells[index] == Cell::kFree) cells[index] = Cell::kClosed;
  }
  queueNeighbours(sx, sy, 0, 0);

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
    const int32_t index = (n.x - kMinX) + kWidth * (n.y - kMinY);
    Cell& cell = cells[index];
    if (cell == Cell::kUnknown) cell = Query(index);
    if (cell == Cell::kClosed) continue;
    if (cell == Cell::kSolid) {
      CheckedNodes.emplace_back(n.g, position, targetCell, n.previous);
      continue;
    }
    cell = Cell::kClosed;
    const auto self = static_cast<int32_t>(CheckedNodes.size());
    CheckedNodes.emplace_back(n.g, position, targetCell, n.previous);
    queueNeighbours(n.x, n.y, n.g, self);
  }
  const int32_t waiting = (size - head) + nextSize;
  log_->Write("Превышен лимит вычислений WaitingNodes.Count = " + IntText(waiting));
  return Fail();
}

std::vector<Vec2> PathFinder::Fail() {
  FreeNodes = CheckedNodes;
  log_->Write("путь не обнаружен");
  return PathToTarget;
}

PathFinder::Cell PathFinder::Query(int32_t index) {
  const Vec2 point{static_cast<float>(kMinX + index % kWidth), static_cast<float>(kMinY + index / kWidth)};
  occupancy_[index] = physics_->AnyAtPoint(point, SolidLayer) ? Cell::kSolid : Cell::kFree;
  return occupancy_[index];
}

void PathFinder::RefreshOccupancy() {
  const uint64_t count = physics_->ChangeCount(SolidLayer);
  if (occupancyValid_ && occupancyMask_ == SolidLayer && occupancyCount_ == count) return;
  // Cells below the free area are queried again on demand; the free area never changes.
  for (int32_t i = 0; i < kCells; ++i) occupancy_[i] = i < kQueriedCells ? Cell::kUnknown : Cell::kFree;
  occupancyValid_ = true;
  occupancyMask_ = SolidLayer;
  occupancyCount_ = count;
}

}  // namespace holdline
