// The grid path search written the plain way: lists of nodes, a linear scan for the next node,
// a linear scan of the closed list and one physics point query per walkability test. It is the
// yardstick the game's PathFinder is checked and measured against; it never ships in the game.
#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "pathfinding/Node.h"
#include "platform/Format.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Physics.h"

namespace holdline {

class ReferencePathFinder {
 public:
  ReferencePathFinder(const PhysicsWorld& physics, Log& log, int32_t passLimit = 1001)
      : physics_(physics), log_(log), passLimit_(passLimit) {}

  LayerMask SolidLayer = 0;
  std::vector<Vec2> PathToTarget;

  // Same contract as PathFinder::GetPath.
  std::vector<Vec2> GetPath(Vec2 start, Vec2 target) {
    PathToTarget.clear();
    CheckedNodes.clear();
    WaitingNodes.clear();
    FreeNodes.clear();
    nodes_.clear();

    // The game's guard against unusable positions, mirrored so both can be fed the same inputs.
    if (!Usable(start) || !Usable(target)) {
      log_.Tagged("pathfinding", "no search from " + Describe(start) + " to " + Describe(target) +
                                     ": a coordinate is not a number or too far from the grid");
      return PathToTarget;
    }

    const Vec2 startCell{RoundHalfEvenF(start.x), RoundHalfEvenF(start.y)};
    const Vec2 targetCell{RoundHalfEvenF(target.x), RoundHalfEvenF(target.y)};
    if (Approximately(startCell, targetCell)) return PathToTarget;

    const int32_t startNode = NewNode(0, startCell, targetCell, Node::kNone);
    CheckedNodes.push_back(startNode);
    for (int32_t node : GetNeighbourNodes(startNode)) WaitingNodes.push_back(node);

    for (int32_t i = 0; i < passLimit_; ++i) {
      if (WaitingNodes.empty()) {
        FreeNodes = CheckedNodes;
        log_.Write("путь не обнаружен");
        return PathToTarget;
      }
      const int32_t nodeToCheck = SetNodeToCheck();
      const Vec2 position = nodes_[nodeToCheck].Position;
      if (Approximately(position, targetCell)) return CalculatePathFromNode(nodeToCheck);
      walkable_ = IsWalkable(position);
      WaitingNodes.erase(std::find(WaitingNodes.begin(), WaitingNodes.end(), nodeToCheck));
      if (!walkable_) {
        CheckedNodes.push_back(nodeToCheck);
      } else if (!MatchSearch(CheckedNodes, position)) {
        CheckedNodes.push_back(nodeToCheck);
        for (int32_t node : GetNeighbourNodes(nodeToCheck)) WaitingNodes.push_back(node);
      }
    }
    log_.Write("Превышен лимит вычислений WaitingNodes.Count = " + std::to_string(WaitingNodes.size()));
    FreeNodes = CheckedNodes;
    log_.Write("путь не обнаружен");
    return PathToTarget;
  }

  // The closed list of the last search as PathFinder shows it: PreviousNode indexes this list.
  std::vector<Node> Checked() const { return Export(CheckedNodes); }
  // FreeNodes of the last search, in the same form.
  std::vector<Node> Free() const { return Export(FreeNodes); }
  // Number of point queries made since construction.
  int64_t Queries() const { return queries_; }

 private:
  static constexpr float kMaxCoordinate = 10000.0f;
  static bool Usable(Vec2 p) { return std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate; }
  static std::string Describe(Vec2 p) {
    std::string text = "(";
    text += ShortestFloat(p.x);
    text += ", ";
    text += ShortestFloat(p.y);
    text += ")";
    return text;
  }

  int32_t NewNode(int32_t g, Vec2 position, Vec2 target, int32_t previous) {
    nodes_.emplace_back(g, position, target, previous);
    return static_cast<int32_t>(nodes_.size() - 1);
  }

  std::vector<int32_t> GetNeighbourNodes(int32_t node) {
    const Vec2 p = nodes_[node].Position;
    const Vec2 target = nodes_[node].TargetPosition;
    const int32_t g = nodes_[node].G + 1;
    return {NewNode(g, {p.x - 1.0f, p.y}, target, node), NewNode(g, {p.x + 1.0f, p.y}, target, node),
            NewNode(g, {p.x, p.y - 1.0f}, target, node), NewNode(g, {p.x, p.y + 1.0f}, target, node)};
  }

  int32_t SetNodeToCheck() const {
    int32_t best = WaitingNodes[0];
    for (int32_t node : WaitingNodes) {
      if (nodes_[node].F < nodes_[best].F) best = node;
    }
    return best;
  }

  bool MatchSearch(const std::vector<int32_t>& list, Vec2 position) const {
    for (int32_t node : list) {
      if (Approximately(nodes_[node].Position, position)) return true;
    }
    return false;
  }

  std::vector<Vec2> CalculatePathFromNode(int32_t node) const {
    std::vector<Vec2> path;
    while (nodes_[node].PreviousNode != Node::kNone) {
      path.push_back(nodes_[node].Position);
      node = nodes_[node].PreviousNode;
    }
    return path;
  }

  bool IsWalkable(Vec2 p) {
    if (p.x < -4.0f || p.x > 4.0f) return false;
    if (p.y < -4.0f || p.y > 14.0f) return false;
    if (-5.0f < p.x && p.x < 5.0f && 8.0f < p.y && p.y < 15.0f) return true;
    ++queries_;
    return !physics_.AnyAtPoint(p, SolidLayer);
  }

  std::vector<Node> Export(const std::vector<int32_t>& list) const {
    // A node's previous node was expanded, so it is in the list and earlier in it.
    std::vector<int32_t> placeInList(nodes_.size(), Node::kNone);
    std::vector<Node> out;
    for (int32_t node : list) {
      Node copy = nodes_[node];
      if (copy.PreviousNode != Node::kNone) {
        assert(placeInList[copy.PreviousNode] != Node::kNone);
        copy.PreviousNode = placeInList[copy.PreviousNode];
      }
      placeInList[node] = static_cast<int32_t>(out.size());
      out.push_back(copy);
    }
    return out;
  }

  const PhysicsWorld& physics_;
  Log& log_;
  int32_t passLimit_;
  int64_t queries_ = 0;
  // Every node of the current search; the lists below hold indices into it.
  std::vector<Node> nodes_;
  std::vector<int32_t> CheckedNodes;
  std::vector<int32_t> WaitingNodes;
  std::vector<int32_t> FreeNodes;
  bool walkable_ = false;
};

}  // namespace holdline
