#include "view/RouteOverlay.h"

#include <cmath>
#include <tuple>

#include "enemies/EnemyController.h"
#include "game/GameController.h"
#include "game/Wave.h"
#include "platform/Scene.h"

namespace holdline {
namespace {

// A step between two neighbouring grid cells, in walking order.
struct Step {
  int ax, ay, bx, by;
  // The four cells' coordinates, 16 bits each: a map is far smaller than that.
  uint64_t Packed() const {
    auto bits = [](int v) { return static_cast<uint64_t>(static_cast<uint16_t>(v)); };
    return bits(ax) << 48 | bits(ay) << 32 | bits(bx) << 16 | bits(by);
  }
};

int Cell(float v) {
  return static_cast<int>(std::lround(v));
}

const GameController* Controller(const Scene& scene) {
  const GameObject* o = scene.FindWithTag("GameController");
  return o ? o->Get<GameController>() : nullptr;
}

}  // namespace

RouteOverlay::RouteOverlay(const Scene& scene) : scene_(&scene) {
  quiet_.SetEcho(false);
  finder_.Attach(scene.physics(), quiet_);
}

LayerMask RouteOverlay::SolidLayers() const {
  if (const GameController* game = Controller(*scene_))
    for (const Ref<Wave>& wave : game->waves)
      if (const Wave* w = wave.Get())
        for (const ObjectRef& enemy : w->enemies)
          if (const GameObject* t = enemy.Get()) {
            const EnemyController* e = t->Get<EnemyController>();
            const PathFinder* finder = t->Get<PathFinder>();
            if (e && !e->air && finder) return finder->SolidLayer;
          }
  return 0;
}

std::vector<OverlayPath> RouteOverlay::Paths() {
  const GameController* game = Controller(*scene_);
  if (!game) return {};
  // The zone is open exactly while its markers stand.
  const bool building = !game->Markers().empty();

  std::vector<Step> steps;
  seen_.Clear();
  const LayerMask solid = SolidLayers();
  const uint64_t changes = solid ? scene_->physics().ChangeCount(solid) : 0;
  if (changes != cellsAt_ || solid != cellsMask_) {
    askedCells_.Clear();
    solidCells_.Clear();
    cellsAt_ = changes;
    cellsMask_ = solid;
  }
  auto blocked = [&](int x, int y) {
    if (!solid) return false;
    // 16 bits a coordinate as in a step, and a bit above them so that no cell is 0.
    const uint64_t cell = 1ull << 32 | static_cast<uint64_t>(static_cast<uint16_t>(x)) << 16 |
                          static_cast<uint64_t>(static_cast<uint16_t>(y));
    if (askedCells_.Insert(cell) &&
        !scene_->physics().QueryPoint({static_cast<float>(x), static_cast<float>(y)}, solid).empty())
      solidCells_.Insert(cell);
    return solidCells_.Contains(cell);
  };
  // A route is cut where it meets a solid cell: what lies beyond is no longer the way.
  // Walks from `from` to cell(0), cell(1) ... cell(count - 1).
  auto add = [&](Vec2 from, size_t count, auto cell) {
    int ax = Cell(from.x), ay = Cell(from.y);
    for (size_t i = 0; i < count; ++i) {
      const Vec2 b = cell(i);
      const Step s{ax, ay, Cell(b.x), Cell(b.y)};
      if (blocked(s.bx, s.by)) return;
      if ((s.ax != s.bx || s.ay != s.by) && seen_.Insert(s.Packed())) steps.push_back(s);
      ax = s.bx;
      ay = s.by;
    }
  };

  // The route of the next enemy, from the spawn point.
  const GameObject* spawn = game->spawnPoint.Get();
  const GameObject* target = game->target.Get();
  if (spawn && target && solid) {
    const uint64_t count = scene_->physics().ChangeCount(solid);
    if (!searched_ || count != searchedAt_ || solid != searchedMask_) {
      finder_.SolidLayer = solid;
      const std::vector<Vec2> route = finder_.GetPath(spawn->Position().xy(), target->Position().xy());
      // The search gives the target first; the overlay walks from the spawn point.
      spawnRoute_.assign(route.rbegin(), route.rend());
      searchedAt_ = count;
      searchedMask_ = solid;
      searched_ = true;
    }
    add(spawn->Position().xy(), spawnRoute_.size(), [&](size_t i) { return spawnRoute_[i]; });
  }

  // What every ground enemy still has to walk: its way points from the one it heads for down to
  // the target, without its personal offset, so enemies on one route share their dots.
  for (ObjectId id : scene_->FindAllWithTag("Enemy")) {
    const GameObject* o = scene_->Get(id);
    const EnemyController* e = o ? o->Get<EnemyController>() : nullptr;
    if (!e || e->air) continue;
    const std::vector<Vec2>& points = e->WayPoints();
    const int current = e->CurrentPoint();
    if (points.empty() || current < 0 || current >= static_cast<int>(points.size())) continue;
    // From the way point it heads for down to the first, the target.
    const size_t from = static_cast<size_t>(current);
    add(points[from] - e->deviationVector, from,
        [&](size_t i) { return points[from - 1 - i] - e->deviationVector; });
  }

  const float offset = std::fmod(scene_->time().Time() * kDotSpeed, kSpacing);
  std::vector<OverlayPath> paths;
  paths.reserve(steps.size());
  for (const Step& s : steps) {
    OverlayPath p;
    p.points = {{static_cast<float>(s.ax), static_cast<float>(s.ay)},
                {static_cast<float>(s.bx), static_cast<float>(s.by)}};
    p.color = building ? kColor : kFaint;
    p.dotRadius = kDotRadius;
    p.spacing = kSpacing;
    p.offset = offset;
    p.sortingLayer = "Marker";
    p.order = 1000;
    paths.push_back(std::move(p));
  }
  return paths;
}

}  // namespace holdline
