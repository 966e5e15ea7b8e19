// The build sequence and its checks.
//
// The trap check may ask for a route from a cut-off cell beside the new tower to every ground
// enemy, one search each: with a few hundred enemies that is most of the cost of a tap. Those
// searches need not run. A search that finds no route has taken every cell it can reach, and the
// set of cells it takes before the waiting list runs empty does not depend on its target: it is
// the cells next to the start and next to every walkable cell reached from there (the search
// accepts its target when it takes it, walkable or not). So after the search from the cut-off
// cell to the target came back empty, its closed list holds exactly the cells for which a search
// from that cell would find a route. An enemy in one of them has a route; an enemy in the cut-off
// cell itself has none and nothing is logged (start and target in one cell); any other enemy's
// search would have failed and logged "путь не обнаружен", which is written for it, so the log
// reads as if every search had run. The pass limit never cuts such a search short on the fixed
// grid (at most 688 nodes are ever made, against 1001 passes). Where the closed list does not
// come from a full search (the cut-off cell shares the target's cell) the searches run one by one.
#include "construction/ZoneMarkerController.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "game/GameController.h"
#include "pathfinding/PathFinder.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "towers/TowerController.h"

namespace holdline {

namespace {

constexpr float kEnemyRadius = 1.0f;  // no building while an enemy is this close
constexpr float kTowerRadius = 1.0f;  // towers counted around the marker by the trap check
constexpr int kTowersForTrap = 3;     // the new one included
constexpr float kTwinkleFor = 0.6f;   // seconds the warning blinks
constexpr float kTwinkleStep = 0.12f;
constexpr std::string_view kNoRoute = "путь не обнаружен";  // PathFinder's line for a failed search
// Enemy positions this far out go to the path finder itself, which refuses far positions with a
// line of its own.
constexpr float kPlainCoordinate = 1000.0f;

Vec2 CellOf(Vec2 p) {
  return {RoundHalfEvenF(p.x), RoundHalfEvenF(p.y)};
}

bool Plain(Vec2 p) {
  return std::fabs(p.x) <= kPlainCoordinate && std::fabs(p.y) <= kPlainCoordinate;
}

// The cells of a closed list, for lookups by cell. A closed list's cells lie on the grid or next
// to it, or around a start far from it, so their bounding box stays small.
class CellSet {
 public:
  explicit CellSet(const std::vector<Node>& nodes) {
    if (nodes.empty()) return;
    minX_ = maxX_ = static_cast<int>(nodes[0].Position.x);
    minY_ = maxY_ = static_cast<int>(nodes[0].Position.y);
    for (const Node& n : nodes) {
      const int x = static_cast<int>(n.Position.x);
      const int y = static_cast<int>(n.Position.y);
      minX_ = x < minX_ ? x : minX_;
      maxX_ = x > maxX_ ? x : maxX_;
      minY_ = y < minY_ ? y : minY_;
      maxY_ = y > maxY_ ? y : maxY_;
    }
    width_ = static_cast<unsigned>(maxX_ - minX_ + 1);
    height_ = static_cast<unsigned>(maxY_ - minY_ + 1);
    cells_.assign(size_t{width_} * height_, 0);
    for (const Node& n : nodes)
      cells_[Index(static_cast<int>(n.Position.x), static_cast<int>(n.Position.y))] = 1;
  }

  bool Contains(int x, int y) const {
    // Unsigned differences put every cell outside the box out of range on one compare each.
    const auto dx = static_cast<unsigned>(x - minX_);
    const auto dy = static_cast<unsigned>(y - minY_);
    return dx < width_ && dy < height_ && cells_[size_t{dy} * width_ + dx] != 0;
  }

 private:
  size_t Index(int x, int y) const {
    return size_t{static_cast<unsigned>(y - minY_)} * width_ + static_cast<unsigned>(x - minX_);
  }

  int minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
  unsigned width_ = 0, height_ = 0;
  std::vector<uint8_t> cells_;
};

Vec2 PositionOf(const ObjectRef& object) {
  const GameObject* o = object.Get();
  return o ? o->Position().xy() : Vec2{};
}

}  // namespace

void ZoneMarkerController::OnStart() {
  Scene& s = scene();
  cameraPos = MainCameraPosition();
  constrAlowed = true;
  if (const GameObject* controller = s.FindWithTag("GameController"))
    gameController = controller->Get<GameController>();
  if (GameObject* o = s.FindWithTag("Spawn")) spawn = *o;
  if (GameObject* o = s.FindWithTag("Target")) target = *o;
  // The warning is hidden most of the time, and a hidden object is not found by its tag: switching
  // the text off hides the object itself here.
  for (ObjectId id : s.Objects())
    if (GameObject* o = s.Get(id); o && o->tag() == "BlockingText") {
      blocking = *o;
      break;
    }
  enemiesCheck = StartRoutine(EnemiesCheck());
}

void ZoneMarkerController::OnPointerDown() {
  cameraPos = MainCameraPosition();
}

void ZoneMarkerController::OnPointerClick() {
  GameController* game = gameController.Get();
  if (!game) return;
  TowerController* chosen = game->selectedTower.Get();
  tower = chosen ? ObjectRef(chosen->object()) : ObjectRef{};
  if (!constrAlowed) return;
  // Through the shop a type is always chosen before the zone opens; without one nothing is built.
  if (!chosen || chosen->costs.empty()) return;
  if (game->currentMoney < chosen->costs[0]) return;
  if (!Approximately(MainCameraPosition(), cameraPos)) return;

  Scene& s = scene();
  PathFinder* finder = object().Get<PathFinder>();
  if (!finder || !spawn || !target) {
    s.log().Tagged("construction",
                   "a marker needs a PathFinder, a Spawn and a Target to check a build: "
                   "nothing is built");
    return;
  }
  const GameObject& source = chosen->object();
  GameObject& built = s.Instantiate(source.id(), object().Position(), source.Rotation());
  const bool routeLeft = finder->RouteExists(PositionOf(spawn), PositionOf(target));
  if (!routeLeft || TrapChecking(built)) {
    Blocking(built);
    return;
  }
  const TowerController* placed = built.Get<TowerController>();
  const ObjectId builtId = built.id();
  game->ChangeMoney(-(placed ? placed->currentCost : chosen->costs[0]));
  game->AddingNewTower(builtId);
  // Paying may already have removed every marker (the type became unaffordable); a second
  // request does nothing.
  s.Destroy(id());
}

bool ZoneMarkerController::TrapChecking(GameObject& newTower) {
  Scene& s = scene();
  // Both conditions are plain reads; the cheap circle query goes first, since most taps have
  // fewer than three towers around them and then need no list of enemies.
  const LayerMask towers = s.Mask({"Tower"});
  if (s.physics().QueryCircle(object().Position().xy(), kTowerRadius, towers).size() <
      static_cast<size_t>(kTowersForTrap))
    return false;
  if (!s.FindWithTag("Enemy")) return false;
  PathFinder* finder = object().Get<PathFinder>();
  if (!finder) return false;
  const Vec2 t = newTower.Position().xy();
  const Vec2 goal = PositionOf(target);
  const Vec2 probes[] = {{t.x, t.y + 1.0f}, {t.x + 1.0f, t.y}, {t.x, t.y - 1.0f}, {t.x - 1.0f, t.y}};
  // Listed at the first cut-off cell, right before they are read: searches change no object.
  std::vector<ObjectId> enemies;
  for (const Vec2 probe : probes) {
    if (s.physics().AnyAtPoint(probe, towers)) continue;
    if (!finder->GetPath(probe, goal).empty()) continue;
    if (enemies.empty()) enemies = s.FindAllWithTag("Enemy");
    if (EnemyReaches(*finder, probe, enemies)) return true;
  }
  return false;
}

bool ZoneMarkerController::EnemyReaches(PathFinder& finder, Vec2 probe,
                                        const std::vector<ObjectId>& enemies) {
  Scene& s = scene();
  const std::vector<Node>& closed = finder.CheckedNodes;
  // The first node of a search that ran is its start node.
  if (closed.empty() || !Approximately(closed.front().Position, CellOf(probe))) {
    for (ObjectId id : enemies) {
      const GameObject* enemy = s.Get(id);
      if (enemy && !finder.GetPath(probe, enemy->Position().xy()).empty()) return true;
    }
    return false;
  }
  // A node's cell is whole and near the grid, so it converts exactly.
  const int startX = static_cast<int>(closed.front().Position.x);
  const int startY = static_cast<int>(closed.front().Position.y);
  const CellSet reachable(closed);
  Log& log = s.log();
  for (ObjectId id : enemies) {
    const GameObject* enemy = s.Get(id);
    if (!enemy) continue;
    const Vec2 at = enemy->Position().xy();
    if (!Plain(at)) {
      if (!finder.GetPath(probe, at).empty()) return true;
      continue;
    }
    const auto x = static_cast<int>(RoundHalfEvenF(at.x));
    const auto y = static_cast<int>(RoundHalfEvenF(at.y));
    if (x == startX && y == startY) continue;
    if (reachable.Contains(x, y)) return true;
    log.Write(kNoRoute);
  }
  return false;
}

void ZoneMarkerController::Blocking(GameObject& newTower) {
  Scene& s = scene();
  if (GameObject* text = blocking.Get()) text->SetActive(false);
  StopRoutine(enemiesCheck);
  StartRoutine(BlockingTwinkle());
  SetColor(Color::Red());
  constrAlowed = false;
  s.log().Write("БЛОКИРОВКА!");
  // Through the tower's own removal: the engine may already have run its first activation inside
  // Instantiate, and that removal takes back whatever it did then (boosts granted, events joined,
  // its progress bar).
  if (TowerController* t = newTower.Get<TowerController>())
    t->DestroyThisTower();
  else
    s.Destroy(newTower.id());
}

bool ZoneMarkerController::Blocked() const {
  return Started() && !scene().routines().Running(enemiesCheck);
}

Routine ZoneMarkerController::EnemiesCheck() {
  for (;;) {
    const bool enemyNear = !scene().OverlapCircle(object().Position().xy(), kEnemyRadius, enemyLayer).empty();
    SetColor(enemyNear ? Color::Red() : Color::White());
    constrAlowed = !enemyNear;
    co_await Wait(checkTime);
  }
}

Routine ZoneMarkerController::BlockingTwinkle() {
  // Counted in the engine's exact time units, so the last flip comes at 0.48 s whatever the
  // start time's float rounding.
  const GameTime& time = scene().time();
  const int64_t startTime = time.NowUnits();
  const int64_t length = GameTime::ToUnits(kTwinkleFor);
  while (time.NowUnits() - startTime < length) {
    if (GameObject* text = blocking.Get()) text->SetActive(!text->ActiveSelf());
    co_await Wait(kTwinkleStep);
  }
  if (GameObject* text = blocking.Get()) text->SetActive(false);
}

Vec3 ZoneMarkerController::MainCameraPosition() const {
  const GameObject* camera = scene().Get(scene().camera().object);
  return camera ? camera->Position() : Vec3{};
}

void ZoneMarkerController::SetColor(Color color) {
  if (object().sprite) object().sprite->color = color;
}

}  // namespace holdline
