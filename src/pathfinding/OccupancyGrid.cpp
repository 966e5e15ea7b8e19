// A cell is solid when a collider on the layers contains its centre, edges included, so only a
// change whose box holds the centre can alter the answer: those cells alone are asked again, each
// the first time a search needs it. When the journal cannot tell what changed, every cell is.
#include "pathfinding/OccupancyGrid.h"

#include <algorithm>
#include <cmath>

namespace holdline {

void OccupancyGrid::Follow(const PhysicsWorld& physics, LayerMask mask) {
  if (physics_ != &physics || mask_ != mask) {
    physics_ = &physics;
    mask_ = mask;
    watch_ = ChangeWatch{};
  }
  changes_.clear();
  // The first call with a fresh watch answers false as well, which fills the grid from scratch.
  if (!physics.TakeChanges(watch_, mask, changes_)) {
    StartOver();
    return;
  }
  for (const Bounds& area : changes_) Invalidate(area);
}

OccupancyGrid::Cell OccupancyGrid::Query(int32_t index) {
  const Vec2 centre{static_cast<float>(kMinX + index % kWidth), static_cast<float>(kMinY + index / kWidth)};
  cells_[index] = physics_->AnyAtPoint(centre, mask_) ? Cell::kSolid : Cell::kFree;
  return cells_[index];
}

void OccupancyGrid::StartOver() {
  std::fill(cells_.begin(), cells_.begin() + kQueriedCells, Cell::kUnknown);
  std::fill(cells_.begin() + kQueriedCells, cells_.end(), Cell::kFree);
}

void OccupancyGrid::Invalidate(const Bounds& area) {
  if (std::isnan(area.min.x) || std::isnan(area.min.y) || std::isnan(area.max.x) || std::isnan(area.max.y)) {
    StartOver();
    return;
  }
  // Clamped while still floats, so a box reaching far past the grid converts safely.
  const float minX = std::max(std::ceil(area.min.x), static_cast<float>(kMinX));
  const float maxX = std::min(std::floor(area.max.x), static_cast<float>(kMaxX));
  const float minY = std::max(std::ceil(area.min.y), static_cast<float>(kMinY));
  const float maxY = std::min(std::floor(area.max.y), static_cast<float>(kFreeAreaMinY - 1));
  if (minX > maxX || minY > maxY) return;
  for (auto y = static_cast<int32_t>(minY); y <= static_cast<int32_t>(maxY); ++y)
    for (auto x = static_cast<int32_t>(minX); x <= static_cast<int32_t>(maxX); ++x)
      cells_[Index(x, y)] = Cell::kUnknown;
}

}  // namespace holdline
