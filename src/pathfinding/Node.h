// One step of a grid path search: a cell, its cost so far and its estimate to the target.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/Math.h"

namespace holdline {

class Node {
 public:
  // No previous node: the start node of a search.
  static constexpr int32_t kNone = -1;

  // Stores the arguments; H is the Manhattan distance from `nodePosition` to `targetPosition`
  // (each axis difference truncated towards zero first) and F = H + g.
  Node(int32_t g, Vec2 nodePosition, Vec2 targetPosition, int32_t previousNode)
      : Position(nodePosition),
        TargetPosition(targetPosition),
        PreviousNode(previousNode),
        G(g),
        H(static_cast<int32_t>(std::fabs(targetPosition.x - nodePosition.x)) +
          static_cast<int32_t>(std::fabs(targetPosition.y - nodePosition.y))) {
    F = H + G;
  }

  Vec2 Position;
  // The target cell of the search; the same in every node of one search.
  Vec2 TargetPosition;
  // Index of the node whose expansion created this one, in the node list of the search that
  // owns it (PathFinder: its CheckedNodes), or kNone for the start node.
  int32_t PreviousNode;
  int32_t F;
  int32_t G;
  int32_t H;

  friend bool operator==(const Node&, const Node&) = default;
};

}  // namespace holdline
