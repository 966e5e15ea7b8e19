// Which cells of the path search's grid are solid, as last seen on one physics scene for one set
// of solid layers, kept up to date from the scene's change journal. Path finders copied from one
// another share one grid, so a fresh copy searches without querying the cells again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Physics.h"
#include "platform/PlacedShape.h"

namespace holdline {

class OccupancyGrid {
 public:
  // The grid of one-unit cells, bounds inclusive. Rows from kFreeAreaMinY up are the free area,
  // walkable whatever stands there.
  static constexpr int32_t kMinX = -4;
  static constexpr int32_t kMaxX = 4;
  static constexpr int32_t kMinY = -4;
  static constexpr int32_t kMaxY = 14;
  static constexpr int32_t kFreeAreaMinY = 9;
  static constexpr int32_t kWidth = kMaxX - kMinX + 1;
  static constexpr int32_t kHeight = kMaxY - kMinY + 1;
  static constexpr int32_t kCells = kWidth * kHeight;
  // Cells below the free area, the only ones ever queried: indices 0 .. kQueriedCells - 1.
  static constexpr int32_t kQueriedCells = kWidth * (kFreeAreaMinY - kMinY);

  // kUnknown: to be queried before use. kClosed is never held by the grid: a search marks the
  // cells it has taken in its own copy.
  enum class Cell : uint8_t { kUnknown, kFree, kSolid, kClosed };
  using Cells = std::array<Cell, kCells>;

  // Whether the cell (x, y) lies on the grid.
  static constexpr bool OnGrid(int32_t x, int32_t y) {
    return static_cast<uint32_t>(x - kMinX) < static_cast<uint32_t>(kWidth) &&
           static_cast<uint32_t>(y - kMinY) < static_cast<uint32_t>(kHeight);
  }
  // Index of the cell (x, y), which must be on the grid: x + kWidth * y from the lowest corner.
  static constexpr int32_t Index(int32_t x, int32_t y) { return (x - kMinX) + kWidth * (y - kMinY); }

  // Brings the grid up to date with `physics` for the layers of `mask`: every cell something on
  // those layers may have changed since the last call becomes kUnknown. Another world or mask
  // than the last call's starts the grid over. `physics` must stay alive while the grid follows it.
  void Follow(const PhysicsWorld& physics, LayerMask mask);
  // The next Follow starts over, whatever world it is given: for a grid whose world may have been
  // replaced by another at the same address.
  void Forget() { physics_ = nullptr; }

  // Every cell as known since the last Follow.
  const Cells& cells() const { return cells_; }
  // Asks the world of the last Follow whether a solid collider contains the centre of the cell
  // at `index` (below the free area), and keeps the answer.
  Cell Query(int32_t index);

 private:
  void StartOver();
  // Every cell whose centre `area` contains becomes kUnknown.
  void Invalidate(const Bounds& area);

  const PhysicsWorld* physics_ = nullptr;
  LayerMask mask_ = 0;
  ChangeWatch watch_;
  Cells cells_{};
  std::vector<Bounds> changes_;  // room for what TakeChanges hands out
};

}  // namespace holdline
