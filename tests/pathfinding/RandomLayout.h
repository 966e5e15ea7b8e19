// Seeded random layouts of colliders on a physics scene, and random search endpoints, for the
// path search tests and benchmarks. Solid colliders stand on the "Tower" and "Obstacle" layers;
// "Enemy" and "Ground" colliders are noise that must never block.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "pathfinding/OccupancyGrid.h"
#include "platform/Math.h"
#include "platform/Physics.h"
#include "platform/Random.h"

namespace holdline {

class RandomLayout {
 public:
  enum class Kind {
    kEmpty,
    kSparse,
    kDense,
    kMaze,
    kWallsWithGaps,
    kFullRow,
    kFreeAreaClutter,
    kOddShapes,
    kCount
  };

  explicit RandomLayout(PhysicsWorld& world)
      : world_(world),
        tower_(world.Layer("Tower")),
        obstacle_(world.Layer("Obstacle")),
        enemy_(world.Layer("Enemy")),
        ground_(world.Layer("Ground")) {}

  LayerMask Solid() const { return (1u << tower_) | (1u << obstacle_); }
  LayerMask TowersOnly() const { return 1u << tower_; }
  const std::vector<ColliderId>& Colliders() const { return colliders_; }

  // A one-cell tower box centred on (x, y).
  ColliderId AddTower(int x, int y) { return Add(Box(tower_, 1.0f, 1.0f), Cell(x, y), 0.0f); }

  void Clear() {
    for (ColliderId id : colliders_) world_.Destroy(id);
    colliders_.clear();
  }

  // Adds the colliders of a layout of `kind`, always with some noise on the non-solid layers.
  void Build(Kind kind, Random& rng) {
    if (rng.Range(0, 3) == 0) Add(Box(ground_, 12.0f, 24.0f), {0.0f, 5.0f}, 0.0f);
    for (int i = rng.Range(0, 4); i > 0; --i) Add(Circle(enemy_, 0.4f), RandomPoint(rng), 0.0f);
    switch (kind) {
      case Kind::kEmpty:
      case Kind::kCount:
        break;
      case Kind::kSparse:
        Scatter(rng, rng.Range(0.03f, 0.15f), kMinY, kFreeMinY - 1);
        break;
      case Kind::kDense:
        Scatter(rng, rng.Range(0.25f, 0.6f), kMinY, kFreeMinY - 1);
        break;
      case Kind::kMaze:
        Maze(rng);
        break;
      case Kind::kWallsWithGaps:
        for (int y = 7 - rng.Range(0, 2); y > kMinY; y -= rng.Range(2, 5)) {
          const int gap = rng.Range(kMinX, kMaxX + 1);
          for (int x = kMinX; x <= kMaxX; ++x) {
            if (x != gap) AddCellBlock(rng, x, y);
          }
        }
        break;
      case Kind::kFullRow: {
        const int row = rng.Range(kMinY, kFreeMinY);
        for (int x = kMinX; x <= kMaxX; ++x) AddCellBlock(rng, x, row);
        Scatter(rng, 0.05f, kMinY, kFreeMinY - 1);
        break;
      }
      case Kind::kFreeAreaClutter:
        Scatter(rng, rng.Range(0.1f, 0.7f), kFreeMinY, kMaxY);
        Scatter(rng, 0.08f, kMinY, kFreeMinY - 1);
        break;
      case Kind::kOddShapes:
        for (int i = rng.Range(3, 30); i > 0; --i) AddOddShape(rng);
        break;
    }
    for (ColliderId id : colliders_) {
      if (rng.Range(0, 40) == 0) world_.SetEnabled(id, false);
    }
  }

  // One change between two searches: a new tower, a removal, a move, a switch or new noise.
  void Mutate(Random& rng) {
    const int choice = colliders_.empty() ? 0 : rng.Range(0, 6);
    switch (choice) {
      case 0:
        Add(Box(tower_, 1.0f, 1.0f), RandomCell(rng), 0.0f);
        break;
      case 1: {
        const size_t at = static_cast<size_t>(rng.Range(0, static_cast<int>(colliders_.size())));
        world_.Destroy(colliders_[at]);
        colliders_.erase(colliders_.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      }
      case 2:
        world_.SetTransform(Pick(rng), RandomCell(rng), 0.0f);
        break;
      case 3: {
        const ColliderId id = Pick(rng);
        world_.SetEnabled(id, !world_.Enabled(id));
        break;
      }
      case 4:
        AddOddShape(rng);
        break;
      default:
        Add(Circle(enemy_, 0.5f), RandomCell(rng), 0.0f);
        break;
    }
  }

  // A start like the game's: mostly the spawn rows, sometimes anywhere on or off the grid.
  static Vec2 RandomStart(Random& rng) {
    const int choice = rng.Range(0, 20);
    if (choice < 13) return {Coordinate(rng, kMinX, kMaxX), Coordinate(rng, kFreeMinY, kMaxY)};
    if (choice < 17) return {Coordinate(rng, kMinX, kMaxX), Coordinate(rng, kMinY, kMaxY)};
    if (choice < 19) return {Coordinate(rng, -8, 8), Coordinate(rng, -8, 18)};
    return {rng.Range(-100.0f, 100.0f), rng.Range(-100.0f, 100.0f)};
  }

  // A target like the game's: mostly the bottom rows, sometimes next to or in the start cell, or
  // off the grid.
  static Vec2 RandomTarget(Random& rng, Vec2 start) {
    const int choice = rng.Range(0, 20);
    if (choice < 11) return {Coordinate(rng, kMinX, kMaxX), Coordinate(rng, -6, -2)};
    if (choice < 16) return {Coordinate(rng, -6, 6), Coordinate(rng, -7, 16)};
    if (choice < 17) return {start.x + rng.Range(-1, 2), start.y + rng.Range(-1, 2)};
    if (choice < 19) return {start.x + rng.Range(-0.2f, 0.2f), start.y + rng.Range(-0.2f, 0.2f)};
    return {rng.Range(-30.0f, 30.0f), rng.Range(-30.0f, 30.0f)};
  }

 private:
  // The path finder's grid.
  static constexpr int kMinX = OccupancyGrid::kMinX;
  static constexpr int kMaxX = OccupancyGrid::kMaxX;
  static constexpr int kMinY = OccupancyGrid::kMinY;
  static constexpr int kMaxY = OccupancyGrid::kMaxY;
  static constexpr int kFreeMinY = OccupancyGrid::kFreeAreaMinY;

  static Vec2 Cell(int x, int y) { return {static_cast<float>(x), static_cast<float>(y)}; }
  static Vec2 RandomCell(Random& rng) {
    const int x = rng.Range(kMinX, kMaxX + 1);
    return Cell(x, rng.Range(kMinY, kMaxY + 1));
  }
  static Vec2 RandomPoint(Random& rng) { return {rng.Range(-6.0f, 6.0f), rng.Range(-6.0f, 16.0f)}; }

  // A whole number in [min, max], often moved by an exact half (where rounding to even matters)
  // and sometimes by anything less. Draws are sequenced so every compiler makes the same layouts.
  static float Coordinate(Random& rng, int min, int max) {
    const auto whole = static_cast<float>(rng.Range(min, max + 1));
    switch (rng.Range(0, 8)) {
      case 0:
        return whole + 0.5f;
      case 1:
        return whole - 0.5f;
      case 2:
        return whole + rng.Range(-0.49f, 0.49f);
      default:
        return whole;
    }
  }

  ColliderDesc Box(int layer, float width, float height) const {
    ColliderDesc desc;
    desc.shape = ColliderShape::kBox;
    desc.size = {width, height};
    desc.layer = layer;
    return desc;
  }
  ColliderDesc Circle(int layer, float radius) const {
    ColliderDesc desc;
    desc.shape = ColliderShape::kCircle;
    desc.radius = radius;
    desc.layer = layer;
    return desc;
  }

  ColliderId Add(const ColliderDesc& desc, Vec2 position, float degrees) {
    colliders_.push_back(world_.Create(desc, position, degrees));
    return colliders_.back();
  }
  ColliderId Pick(Random& rng) {
    return colliders_[static_cast<size_t>(rng.Range(0, static_cast<int>(colliders_.size())))];
  }

  // A solid block on one cell: usually a tower, sometimes a smaller obstacle or a solid trigger.
  void AddCellBlock(Random& rng, int x, int y) {
    const int choice = rng.Range(0, 10);
    if (choice < 7) {
      AddTower(x, y);
    } else if (choice < 9) {
      Add(Circle(obstacle_, rng.Range(0.1f, 0.6f)), Cell(x, y), 0.0f);
    } else {
      ColliderDesc desc = Box(tower_, 0.8f, 0.8f);
      desc.trigger = true;
      Add(desc, Cell(x, y), 45.0f);
    }
  }

  void Scatter(Random& rng, float chance, int minY, int maxY) {
    for (int y = minY; y <= maxY; ++y) {
      for (int x = kMinX; x <= kMaxX; ++x) {
        if (rng.Value() < chance) AddCellBlock(rng, x, y);
      }
    }
  }

  // Shapes that cover cell centres only partly or not at all, rotated, on any layer.
  void AddOddShape(Random& rng) {
    const int layers[] = {tower_, tower_, obstacle_, enemy_};
    const int layer = layers[rng.Range(0, 4)];
    ColliderDesc desc;
    if (rng.Range(0, 2) == 0) {
      desc = Circle(layer, rng.Range(0.1f, 1.6f));
    } else {
      const float width = rng.Range(0.2f, 3.0f);
      desc = Box(layer, width, rng.Range(0.2f, 3.0f));
    }
    desc.trigger = rng.Range(0, 4) == 0;
    desc.dynamic = rng.Range(0, 4) == 0;
    desc.offset = {rng.Range(-0.5f, 0.5f), rng.Range(-0.5f, 0.5f)};
    const Vec2 position = RandomPoint(rng);
    Add(desc, position, rng.Range(0.0f, 360.0f));
  }

  // A perfect maze over rows kMinY .. kFreeMinY - 1, rooms on even offsets and walls between
  // them, opened into the free area above; sometimes with a few extra openings (loops).
  void Maze(Random& rng) {
    constexpr int kWidth = kMaxX - kMinX + 1;
    constexpr int kHeight = kFreeMinY - kMinY;
    std::vector<bool> open(static_cast<size_t>(kWidth * kHeight), false);
    auto at = [&](int x, int y) { return static_cast<size_t>((x - kMinX) + kWidth * (y - kMinY)); };
    std::vector<std::pair<int, int>> stack{{kMinX + 2 * rng.Range(0, 5), kMinY + 2 * rng.Range(0, 7)}};
    open[at(stack.back().first, stack.back().second)] = true;
    while (!stack.empty()) {
      const auto [x, y] = stack.back();
      std::pair<int, int> options[4];
      int count = 0;
      const int steps[4][2] = {{-2, 0}, {2, 0}, {0, -2}, {0, 2}};
      for (const auto& step : steps) {
        const int nx = x + step[0];
        const int ny = y + step[1];
        if (nx >= kMinX && nx <= kMaxX && ny >= kMinY && ny < kFreeMinY && !open[at(nx, ny)]) {
          options[count++] = {nx, ny};
        }
      }
      if (count == 0) {
        stack.pop_back();
        continue;
      }
      const auto [nx, ny] = options[rng.Range(0, count)];
      open[at((x + nx) / 2, (y + ny) / 2)] = true;
      open[at(nx, ny)] = true;
      stack.push_back({nx, ny});
    }
    for (int i = rng.Range(0, 2) == 0 ? 0 : rng.Range(1, 8); i > 0; --i) {
      const int x = rng.Range(kMinX, kMaxX + 1);
      open[at(x, rng.Range(kMinY, kFreeMinY))] = true;
    }
    for (int y = kMinY; y < kFreeMinY; ++y) {
      for (int x = kMinX; x <= kMaxX; ++x) {
        if (!open[at(x, y)]) AddCellBlock(rng, x, y);
      }
    }
  }

  PhysicsWorld& world_;
  int tower_;
  int obstacle_;
  int enemy_;
  int ground_;
  std::vector<ColliderId> colliders_;
};

}  // namespace holdline
