// The level file's tables and the checks that span several fields.
//
// Each struct of LevelData.h has one table, `Fields(S*)`, listing its keys in the order they are
// read; a field read later may depend on one read before it (a tower's mode decides which keys it
// may have). After reading, `CheckLevel` applies the rules between fields and groups: names that
// must exist or be unique, passenger kinds, the grid, the route from the spawn point to the target,
// and sums that must stay within the game's integer arithmetic. Every list is bounded by
// InputLimits.h, checked before its entries are read.
#include "level/LevelLoader.h"

#include <deque>
#include <iterator>

#include "level/InputLimits.h"
#include "level/JsonReader.h"
#include "platform/Format.h"

namespace holdline {

// Value rules shared by many fields. The upper bounds keep every sum and product the game makes
// from these values within its integer and float arithmetic.
static constexpr Range kMoney = Between(0, 1000000);
static constexpr Range kTime = Between(0, 3600);
static constexpr Range kPositiveTime{0, 3600, true};
static constexpr Range kSpeed{0, 1000, true};
static constexpr Range kFactor = Between(0, 1);
static constexpr Range kSize{0, 10, true};
// Used for the colliders of enemies and towers; 1 is the width of one cell, since cells are
// whole-number positions.
static constexpr Range kCellSize{0, 1, true};

// One table per struct, defined below.
static std::vector<Field<Look>> Fields(Look*);
static std::vector<Field<EffectData>> Fields(EffectData*);
static std::vector<Field<CircleColliderData>> Fields(CircleColliderData*);
static std::vector<Field<BoxColliderData>> Fields(BoxColliderData*);
static std::vector<Field<GameControllerData>> Fields(GameControllerData*);
static std::vector<Field<GridData>> Fields(GridData*);
static std::vector<Field<SceneryData>> Fields(SceneryData*);
static std::vector<Field<MapData>> Fields(MapData*);
static std::vector<Field<CameraDragData>> Fields(CameraDragData*);
static std::vector<Field<AudioControllerData>> Fields(AudioControllerData*);
static std::vector<Field<ZoneMarkerData>> Fields(ZoneMarkerData*);
static std::vector<Field<TowerButtonData>> Fields(TowerButtonData*);
static std::vector<Field<RewardTextData>> Fields(RewardTextData*);
static std::vector<Field<WaveData>> Fields(WaveData*);
static std::vector<Field<EnemyKind>> Fields(EnemyKind*);
static std::vector<Field<BulletKind>> Fields(BulletKind*);
static std::vector<Field<LockOnTargetData>> Fields(LockOnTargetData*);
static std::vector<Field<TowerKind>> Fields(TowerKind*);
static std::vector<Field<LevelData>> Fields(LevelData*);

// Any struct with a table is read as a JSON object through it.
template <class S>
static auto ReadValue(const Json& value, const std::string& path, S& out, const Range& = kAnyNumber)
    -> decltype(Fields(static_cast<S*>(nullptr)), void()) {
  // The return type names Fields(S*), so this overload exists only for types that have a table.
  // The null pointer merely picks the table and is never dereferenced. A struct nested in another
  // comes back through here with its own table.
  ReadObject(value, path, Fields(static_cast<S*>(nullptr)), out);
}

// The index of the matching name is cast straight to the enum, so kShapeNames must list its names
// in the order of the enumerators. The unused range gives all ReadValue overloads the same call
// shape.
static void ReadValue(const Json& value, const std::string& path, Shape& out, const Range& = kAnyNumber) {
  int index = 0;
  ReadChoice(value, path, {std::begin(kShapeNames), std::end(kShapeNames)}, index);
  out = static_cast<Shape>(index);
}

// Works like the Shape overload: the order of kSoundNames decides which enumerator a name becomes.
static void ReadValue(const Json& value, const std::string& path, Sound& out, const Range& = kAnyNumber) {
  int index = 0;
  ReadChoice(value, path, {std::begin(kSoundNames), std::end(kSoundNames)}, index);
  out = static_cast<Sound>(index);
}

static void ReadValue(const Json& value, const std::string& path, Cell& out, const Range& range) {
  // The reads below index entries 0 and 1 without another test, so they rely on Fail not
  // returning. The same holds for the checks further down that use a pointer right after testing
  // it for null.
  if (!value.is_array() || value.size() != 2) Fail(path, "must be [x, y]");
  ReadValue(value[0], IndexPath(path, 0), out.x, range);
  ReadValue(value[1], IndexPath(path, 1), out.y, range);
}

static std::vector<Field<Look>> Fields(Look*) {
  return {Required("shape", &Look::shape), Required("color", &Look::color),
          Required("size", &Look::size, kSize)};
}

static std::vector<Field<EffectData>> Fields(EffectData*) {
  return {Required("lifetime", &EffectData::lifetime, kPositiveTime), Required("look", &EffectData::look)};
}

static std::vector<Field<CircleColliderData>> Fields(CircleColliderData*) {
  return {Required("radius", &CircleColliderData::radius, kCellSize)};
}

static std::vector<Field<BoxColliderData>> Fields(BoxColliderData*) {
  return {Required("size", &BoxColliderData::size, kCellSize)};
}

// These ranges bound each value alone. CheckGameController later places the zone on the grid, and
// CheckWaves tests randomSpawn against the spawn column and adds the money and lives into its
// total. The limits on the zone's position and size also keep the int conversion and sums in
// CheckGameController within range.
static std::vector<Field<GameControllerData>> Fields(GameControllerData*) {
  using G = GameControllerData;
  return {
      Required("spawnWait", &G::spawnWait, kTime),
      Required("waveWait", &G::waveWait, kPositiveTime),
      Required("nextBtnReward", &G::nextBtnReward, kMoney),
      // From half a unit on, a way point plus its deviation rounds into the neighbouring cell.
      Optional("deviation", &G::deviation, FromBelow(0, 0.5)),
      Required("randomSpawn", &G::randomSpawn, Between(0, 1000)),
      Optional("enemyTilesStep", &G::enemyTilesStep, Between(0, 100000)),
      Optional("transitionTime", &G::transitionTime, Between(0, 10)),
      Required("startMoney", &G::startMoney, kMoney),
      Optional("startLives", &G::startLives, Between(1, 1000000)),
      // At 1 no hit would ever hurt an enemy.
      Required("easy", &G::easy, FromBelow(0, 1)),
      Required("normal", &G::normal, FromBelow(0, 1)),
      Required("hard", &G::hard, FromBelow(0, 1)),
      Required("difficultyReward", &G::difficultyReward, kMoney),
      Optional("fixWidth", &G::fixWidth, Range{0, 1000, true}),
      Required("constrZonePosition", &G::constrZonePosition, Between(-1000, 1000)),
      Required("constrZoneWidth", &G::constrZoneWidth, Between(1, 1000)),
      Required("constrZoneHeight", &G::constrZoneHeight, Between(1, 1000)),
  };
}

// No range is given because CheckMap accepts one set of values only, the defaults of GridData. The
// four keys must still be present.
static std::vector<Field<GridData>> Fields(GridData*) {
  return {Required("xMin", &GridData::xMin), Required("xMax", &GridData::xMax),
          Required("yMin", &GridData::yMin), Required("yMax", &GridData::yMax)};
}

// The position has no range here; CheckMap tests it against the grid before anything uses it as an
// index.
static std::vector<Field<SceneryData>> Fields(SceneryData*) {
  return {Required("position", &SceneryData::position),
          Optional("blocksBuilding", &SceneryData::blocksBuilding),
          Optional("blocksWalking", &SceneryData::blocksWalking), Required("look", &SceneryData::look)};
}

// The limits on spawnPoint and target keep the rounding to int in CellOf within range, as it
// happens before the grid test. The cap on scenery also bounds the pairwise comparison in
// CheckMap.
static std::vector<Field<MapData>> Fields(MapData*) {
  return {Required("grid", &MapData::grid),
          Required("spawnPoint", &MapData::spawnPoint, Between(-1000, 1000)),
          Required("target", &MapData::target, Between(-1000, 1000)),
          Optional("scenery", &MapData::scenery).AtMost(kMaxScenery)};
}

// A groundNormal of all zeros passes this table, and CheckLevel refuses it afterwards.
static std::vector<Field<CameraDragData>> Fields(CameraDragData*) {
  using C = CameraDragData;
  return {Optional("startPositionY", &C::startPositionY, Between(-1000, 1000)),
          Optional("delayDrag", &C::delayDrag, Between(0, 10)),
          Optional("maxOrthSize", &C::maxOrthSize, Range{0, 1000, true}),
          Optional("groundOrigin", &C::groundOrigin, Between(-1000, 1000)),
          Optional("groundNormal", &C::groundNormal, Between(-1000, 1000))};
}

static std::vector<Field<AudioControllerData>> Fields(AudioControllerData*) {
  return {Required("maxShotSounds", &AudioControllerData::maxShotSounds, Between(0, 1000))};
}

static std::vector<Field<ZoneMarkerData>> Fields(ZoneMarkerData*) {
  return {Optional("checkTime", &ZoneMarkerData::checkTime, Range{0, 10, true})};
}

static std::vector<Field<TowerButtonData>> Fields(TowerButtonData*) {
  return {Optional("opaque", &TowerButtonData::opaque),
          Optional("transparent", &TowerButtonData::transparent)};
}

static std::vector<Field<RewardTextData>> Fields(RewardTextData*) {
  return {Optional("lifetime", &RewardTextData::lifetime, Range{0, 60, true}),
          Optional("speed", &RewardTextData::speed, Between(-100, 100))};
}

// An empty enemies list passes here, and CheckWaves refuses it for the last wave only. Names in
// the list are looked up after the whole level is read, so enemyKinds may stand anywhere in the
// file.
static std::vector<Field<WaveData>> Fields(WaveData*) {
  return {Required("reward", &WaveData::reward, kMoney), Required("hp", &WaveData::hp, Between(1, 100000000)),
          Optional("spawnWait", &WaveData::spawnWait, kTime),
          Optional("randomSpawn", &WaveData::randomSpawn, Between(0, 1000)),
          Required("enemies", &WaveData::enemies).AtMost(kMaxWaveEnemies)};
}

// passengers holds the name of another kind, which may come later in the list, so CheckEnemyKinds
// resolves it once all kinds are read. The rules that link air, passenger and passengers are
// applied there too.
static std::vector<Field<EnemyKind>> Fields(EnemyKind*) {
  using E = EnemyKind;
  return {
      Required("name", &E::name),
      Required("speed", &E::speed, kSpeed),
      Optional("air", &E::air),
      Optional("passenger", &E::passenger),
      Optional("passengers", &E::passengers),
      Optional("barLenght", &E::barLenght, Range{0, 1000, true}),
      Optional("barPositionY", &E::barPositionY, Between(-10, 10)),
      Optional("freezeSpeed", &E::freezeSpeed, kFactor),
      Optional("bashSpeed", &E::bashSpeed, kFactor),
      Optional("debuffTime", &E::debuffTime, kTime),
      Optional("explosion_vfx", &E::explosion_vfx),
      Required("collider", &E::collider),
      Required("look", &E::look),
  };
}

// rocket has to stay ahead of splash, frost and antiAir, because their conditions look at the
// bullet as filled so far. Moved behind them, it would still hold its default false, and a
// rocket's splash would be refused.
static std::vector<Field<BulletKind>> Fields(BulletKind*) {
  using B = BulletKind;
  auto rocket = [](const B& b) { return b.rocket; };
  auto straight = [](const B& b) { return !b.rocket; };
  return {
      Required("name", &B::name),
      Required("speed", &B::speed, kSpeed),
      Optional("rocket", &B::rocket),
      Optional("splash", &B::splash, Range{0, 100, true}).OnlyIf(rocket, "is used by rockets only"),
      Optional("frost", &B::frost).OnlyIf(straight, "is used by straight shots only: a rocket never freezes"),
      Optional("antiAir", &B::antiAir).OnlyIf(rocket, "is used by rockets only"),
      Optional("explosion", &B::explosion),
      Required("look", &B::look),
  };
}

static std::vector<Field<LockOnTargetData>> Fields(LockOnTargetData*) {
  using L = LockOnTargetData;
  // Built by hand because the member is text with just two permitted values, which the plain
  // string reader would not enforce.
  Field<L> enemyTag;
  enemyTag.key = "enemyTag";
  enemyTag.read = [](const Json& value, const std::string& path, L& out) {
    int index = 0;
    ReadChoice(value, path, {"Enemy", "AirEnemy"}, index);
    // Index 0 must stay the first name in the list above. CheckTowerKinds compares the stored text
    // with "AirEnemy", so a new spelling has to change there as well.
    out.enemyTag = index == 0 ? "Enemy" : "AirEnemy";
  };
  // anyEnemy comes before enemyTag, whose condition reads it.
  return {
      Required("turnSpeed", &L::turnSpeed, Range{0, 10000, true}),
      Optional("updateTime", &L::updateTime, Range{0, 10, true}),
      Optional("accuracy", &L::accuracy, Range{0, 180, true}),
      Optional("anyEnemy", &L::anyEnemy),
      std::move(enemyTag).OnlyIf([](const L& l) { return !l.anyEnemy; }, "is ignored when anyEnemy is set"),
  };
}

// A tower's level array: one entry per level from 0 to its maxLevel (read before it), no more, as
// nothing would ever read another.
template <class T>
static Field<TowerKind> PerLevel(std::string_view key, std::vector<T> TowerKind::*member, Range range) {
  // Required supplies the key and the usual settings; only the read step is replaced, so that it
  // can see the tower's maxLevel and not just the array itself.
  Field<TowerKind> field = Required(key, member, range);
  field.read = [member, range](const Json& value, const std::string& path, TowerKind& tower) {
    RequireArray(value, path);
    // The lower bound of 0 on maxLevel keeps this cast from wrapping. A maxLevel of 2 needs three
    // entries, for levels 0, 1 and 2.
    const size_t levels = static_cast<size_t>(tower.maxLevel) + 1;
    // Tested before any entry is read, so the length of the array is limited by kMaxTowerLevel
    // without a separate AtMost.
    if (value.size() != levels) {
      Fail(path, "needs exactly " + std::to_string(levels) + " entries, one per level up to maxLevel " +
                     std::to_string(tower.maxLevel) + ", not " + std::to_string(value.size()));
    }
    ReadValue(value, path, tower.*member, range);
  };
  return field;
}

// The order matters: boost and earthquake come first because the conditions below read them, and
// maxLevel comes before the four level arrays that are measured against it. A required key with a
// condition is demanded when the condition holds and refused when it does not. Some ranges are
// wider than a given tower may use, such as a fire rate of 0, and CheckTowerKinds narrows them by
// mode.
static std::vector<Field<TowerKind>> Fields(TowerKind*) {
  using T = TowerKind;
  auto shooting = [](const T& t) { return t.Shooting(); };
  auto earthquake = [](const T& t) { return t.earthquake; };
  constexpr std::string_view kShootingOnly = "is used by shooting towers only";
  constexpr std::string_view kEarthquakeOnly = "is used by earthquake towers only";
  return {
      Required("towerName", &T::towerName),
      Required("description", &T::description),
      Optional("boost", &T::boost),
      Optional("earthquake", &T::earthquake)
          .OnlyIf([](const T& t) { return !t.boost; }, "is not for a boost tower"),
      Optional("maxLevel", &T::maxLevel, Between(0, kMaxTowerLevel)),
      PerLevel("costs", &T::costs, kMoney),
      PerLevel("damages", &T::damages, Between(0, 100000)),
      PerLevel("ranges", &T::ranges, Range{0, 100, true}),
      PerLevel("fireRates", &T::fireRates, Between(0, 1000)),
      Required("bullet", &T::bullet).OnlyIf(shooting, kShootingOnly),
      Required("spawnPoints", &T::spawnPoints, Between(-2, 2))
          .AtMost(kMaxSpawnPoints)
          .OnlyIf(shooting, kShootingOnly),
      Required("shotSound", &T::shotSound).OnlyIf(shooting, kShootingOnly),
      Required("lockOnTarget", &T::lockOnTarget).OnlyIf(shooting, kShootingOnly),
      Optional("quakeDuration", &T::quakeDuration, kTime).OnlyIf(earthquake, kEarthquakeOnly),
      Required("quakeSound", &T::quakeSound).OnlyIf(earthquake, kEarthquakeOnly),
      Required("collider", &T::collider),
      Required("look", &T::look),
  };
}

// No entry here depends on another, as links between groups are checked in CheckLevel after
// everything is read. The caps on the lists bound the pairwise name comparisons made there.
static std::vector<Field<LevelData>> Fields(LevelData*) {
  using L = LevelData;
  return {
      Required("gameController", &L::gameController),
      Required("map", &L::map),
      Optional("cameraDrag", &L::cameraDrag),
      Required("audioController", &L::audioController),
      Optional("constrZoneMarker", &L::constrZoneMarker),
      Optional("towerButton", &L::towerButton),
      Optional("rewardText", &L::rewardText),
      Required("shop", &L::shop).AtMost(kMaxTowerKinds),
      Required("towerKinds", &L::towerKinds).AtMost(kMaxTowerKinds),
      Required("bulletKinds", &L::bulletKinds).AtMost(kMaxBulletKinds),
      Required("enemyKinds", &L::enemyKinds).AtMost(kMaxEnemyKinds),
      Required("waves", &L::waves).AtMost(kMaxWaves),
  };
}

// The cell a position falls in, rounded as the path search rounds it.
static Cell CellOf(Vec2 position) {
  // A half goes to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. The checks must round
  // as the path search does, or they would test a different cell from the one walked.
  return {RoundHalfEven(position.x), RoundHalfEven(position.y)};
}

static std::string GridText() {
  return "x " + std::to_string(kGridXMin) + ".." + std::to_string(kGridXMax) + ", y " +
         std::to_string(kGridYMin) + ".." + std::to_string(kGridYMax);
}

// Refuses the second of two entries with the same name.
template <class Kind>
static void CheckUnique(const std::vector<Kind>& kinds, std::string Kind::*name, const std::string& path,
                        std::string_view key) {
  for (size_t i = 0; i < kinds.size(); ++i) {
    // Each entry is compared with the earlier ones only, so each pair is looked at once and the
    // error lands on the later entry. For the names a, b, a it points at entry 2 and mentions
    // entry 0. An empty list passes.
    for (size_t j = 0; j < i; ++j) {
      if (kinds[i].*name == kinds[j].*name) {
        Fail(ChildPath(IndexPath(path, i), key),
             Quoted(kinds[i].*name) + " is also the name of " + IndexPath(path, j));
      }
    }
  }
}

// Breadth-first search over the grid, walking as the path search walks: the free area is always
// open, scenery that blocks walking closes its cell elsewhere, and the target cell is always taken.
static bool RouteExists(const MapData& map) {
  // Expects a map whose grid, end points and scenery positions CheckMap has already accepted,
  // since index does no bounds test of its own.
  const GridData& grid = map.grid;
  // Both bounds belong to the grid, hence the 1: columns -2 to 2 make a width of 5.
  const int width = grid.xMax - grid.xMin + 1;
  const auto index = [&](Cell c) {
    // Numbers the cells row by row from the lowest corner. With xMin -2, yMin -3 and width 5, cell
    // (0, -2) gets 1 * 5 + 2 = 7.
    return static_cast<size_t>((c.y - grid.yMin) * width + (c.x - grid.xMin));
  };
  std::vector<bool> closed(static_cast<size_t>(width * (grid.yMax - grid.yMin + 1)), false);
  for (const SceneryData& piece : map.scenery) {
    if (piece.blocksWalking) closed[index(piece.position)] = true;
  }
  const Cell start = CellOf(map.spawnPoint);
  const Cell target = CellOf(map.target);
  std::vector<bool> seen(closed.size(), false);
  std::deque<Cell> queue{start};
  // Cells are marked when they are queued, not when they are taken out. That way no cell enters
  // the queue twice and the loop must end.
  seen[index(start)] = true;
  while (!queue.empty()) {
    const Cell cell = queue.front();
    queue.pop_front();
    if (cell == target) return true;
    // Steps go to the four side neighbours only, so two closed cells that touch at a corner cannot
    // be slipped between.
    for (const Cell step : {Cell{0, 1}, Cell{1, 0}, Cell{0, -1}, Cell{-1, 0}}) {
      const Cell next{cell.x + step.x, cell.y + step.y};
      // The grid test has to come first: the index of a cell beyond an edge would name a cell in
      // another row or lie outside the vector.
      if (!grid.Contains(next) || seen[index(next)]) continue;
      // CheckMap refuses walking blocks in the free area and any scenery on the target, so for a
      // checked map the last two conditions change nothing. They keep the walking rule complete in
      // one place.
      if (closed[index(next)] && next.y < kFreeAreaYMin && !(next == target)) continue;
      seen[index(next)] = true;
      queue.push_back(next);
    }
  }
  // The queue ran dry, so all cells reachable from the start were visited and the target was not
  // among them.
  return false;
}

// The order is part of the check: first the grid, then the two end points, then the scenery, and
// last the route search, which indexes by all of them.
static void CheckMap(const MapData& map) {
  // A default GridData holds the only bounds a file may give.
  const GridData fixed;
  if (map.grid.xMin != fixed.xMin || map.grid.xMax != fixed.xMax || map.grid.yMin != fixed.yMin ||
      map.grid.yMax != fixed.yMax) {
    Fail("map.grid", "must be the path search's grid, " + GridText());
  }
  const Cell spawn = CellOf(map.spawnPoint);
  const Cell target = CellOf(map.target);
  if (!map.grid.Contains(spawn)) Fail("map.spawnPoint", "must lie on the grid, " + GridText());
  if (!map.grid.Contains(target)) Fail("map.target", "must lie on the grid, " + GridText());
  if (spawn == target) Fail("map.target", "must not share its cell with map.spawnPoint");
  for (size_t i = 0; i < map.scenery.size(); ++i) {
    const std::string path = IndexPath("map.scenery", i);
    const SceneryData& piece = map.scenery[i];
    if (!map.grid.Contains(piece.position)) Fail(path + ".position", "must lie on the grid, " + GridText());
    // This applies to all scenery, even a piece that blocks neither building nor walking.
    if (piece.position == spawn || piece.position == target) {
      Fail(path + ".position", "must not stand on the cell of the spawn point or the target");
    }
    // Two pieces on one cell are refused whatever their flags; the later one is reported.
    for (size_t j = 0; j < i; ++j) {
      if (map.scenery[j].position == piece.position) {
        Fail(path + ".position", "shares its cell with " + IndexPath("map.scenery", j));
      }
    }
    if (piece.blocksWalking && piece.position.y >= kFreeAreaYMin) {
      Fail(path + ".blocksWalking", "has no effect from row " + std::to_string(kFreeAreaYMin) +
                                        " up, where the path search walks over everything");
    }
  }
  if (!RouteExists(map)) Fail("map.scenery", "leaves no route from the spawn point to the target");
}

// Needs the grid that CheckMap has accepted.
static void CheckGameController(const GameControllerData& game, const GridData& grid) {
  // The cast drops the fraction toward zero, so -2.7 gives column -2, while CellOf would give -3.
  const int x0 = static_cast<int>(game.constrZonePosition.x);
  const int y0 = static_cast<int>(game.constrZonePosition.y);
  // Two opposite corners are enough for a rectangle. The width counts columns, so the last one is
  // x0 + width - 1: from -4 with width 9 it is column 4.
  if (!grid.Contains({x0, y0}) ||
      !grid.Contains({x0 + game.constrZoneWidth - 1, y0 + game.constrZoneHeight - 1})) {
    Fail("gameController.constrZonePosition",
         "puts the construction zone partly off the grid, " + GridText());
  }
}

static void CheckEnemyKinds(const LevelData& level) {
  // Runs before the lookups, so that a name given in passengers can mean one kind only.
  CheckUnique(level.enemyKinds, &EnemyKind::name, "enemyKinds", "name");
  for (size_t i = 0; i < level.enemyKinds.size(); ++i) {
    const EnemyKind& kind = level.enemyKinds[i];
    // An empty name means the kind carries nobody.
    if (kind.passengers.empty()) continue;
    const std::string path = IndexPath("enemyKinds", i) + ".passengers";
    const EnemyKind* carried = level.FindEnemyKind(kind.passengers);
    if (carried == nullptr) Fail(path, "unknown enemy kind " + Quoted(kind.passengers));
    // The passenger routine writes into the passenger template, and passengers pay no reward.
    if (!carried->passenger)
      Fail(path, Quoted(kind.passengers) + " is not a passenger kind (passenger: true)");
    // With the check before it, this keeps carrying one level deep. A carried kind must be a
    // passenger and a passenger carries nobody, so no chain can form and no kind can carry itself.
    if (kind.passenger) Fail(path, "a passenger kind cannot carry passengers");
    if (kind.air) Fail(path, "an air enemy never releases passengers");
  }
}

// Uses the spawn point as a cell on the grid, so CheckMap has to come first.
static void CheckWaves(const LevelData& level) {
  if (level.waves.empty()) Fail("waves", "must hold at least one wave");
  size_t enemies = 0;
  // Counts the enemies listed in the waves, not the passengers they carry. The total is tested
  // before the loop below looks up each name, which also limits that work.
  for (const WaveData& wave : level.waves) enemies += wave.enemies.size();
  if (enemies > kMaxLevelEnemies) {
    Fail("waves", "send " + std::to_string(enemies) + " enemies in all, more than the " +
                      std::to_string(kMaxLevelEnemies) + " a level may hold");
  }
  const int spawnX = CellOf(level.map.spawnPoint).x;
  const auto checkScatter = [&](int randomSpawn, const std::string& path) {
    // Offsets run from -randomSpawn up to randomSpawn - 1.
    if (spawnX - randomSpawn < kGridXMin || spawnX + randomSpawn - 1 > kGridXMax) {
      Fail(path, "scatters enemies off the grid around the spawn point's column " + std::to_string(spawnX));
    }
  };
  checkScatter(level.gameController.randomSpawn, "gameController.randomSpawn");
  // Summed as a double so that a total beyond the range of int is still seen as too large instead
  // of overflowing during the check.
  double pay = level.gameController.startMoney;
  for (size_t i = 0; i < level.waves.size(); ++i) {
    const WaveData& wave = level.waves[i];
    const std::string path = IndexPath("waves", i);
    checkScatter(wave.randomSpawn, path + ".randomSpawn");
    for (size_t j = 0; j < wave.enemies.size(); ++j) {
      const EnemyKind* kind = level.FindEnemyKind(wave.enemies[j]);
      const std::string enemyPath = IndexPath(path + ".enemies", j);
      if (kind == nullptr) Fail(enemyPath, "unknown enemy kind " + Quoted(wave.enemies[j]));
      if (kind->passenger) {
        Fail(enemyPath, Quoted(kind->name) + " is a passenger kind and cannot be sent in a wave");
      }
    }
    // Takes the wave's reward once per listed enemy and the button reward once per wave. For wave
    // index 3 with a reward of 5, 10 enemies and a nextBtnReward of 20 it adds 50 + 20 + 0.3 =
    // 70.3.
    pay += static_cast<double>(wave.reward) * static_cast<double>(wave.enemies.size()) +
           level.gameController.nextBtnReward + static_cast<double>(i) / 10;
  }
  // back() needs a wave to exist, which the first check of this function ensures. Earlier waves
  // may be empty.
  if (level.waves.back().enemies.empty()) {
    Fail(IndexPath("waves", level.waves.size() - 1) + ".enemies", "the last wave needs at least one enemy");
  }
  // Money and score are ints; the score also gets the win bonuses.
  pay += 2.0 * level.gameController.difficultyReward + 20.0 * level.gameController.startLives;
  // The limit lies below 2147483647, the largest 32-bit int, with room to spare.
  if (pay > 1e9) Fail("waves", "pay more than 1000000000 money or score in one game");
}

// Applies the rules that depend on a tower's mode or on its bullet. The bullet names must already
// be known to be unique, so CheckLevel checks those first.
static void CheckTowerKinds(const LevelData& level) {
  CheckUnique(level.towerKinds, &TowerKind::towerName, "towerKinds", "towerName");
  for (size_t i = 0; i < level.towerKinds.size(); ++i) {
    const TowerKind& tower = level.towerKinds[i];
    const std::string path = IndexPath("towerKinds", i);
    for (size_t k = 0; k < tower.fireRates.size(); ++k) {
      // A boost tower may keep a fire rate of 0, which is why the table lets 0 through.
      if (!tower.boost && tower.fireRates[k] <= 0) {
        Fail(IndexPath(path + ".fireRates", k), "must be above 0 for a tower that attacks");
      }
    }
    for (size_t k = 0; k < tower.damages.size(); ++k) {
      // For a boost tower the damages are percentages and get a tighter limit than the 100000 of
      // the table.
      if (tower.boost && tower.damages[k] > 1000)
        Fail(IndexPath(path + ".damages", k), "must be at most 1000 percent");
    }
    // Other towers have no bullet, spawn points or turret to check, as the table refuses those
    // keys for them.
    if (!tower.Shooting()) continue;
    const BulletKind* bullet = level.FindBulletKind(tower.bullet);
    if (bullet == nullptr) Fail(path + ".bullet", "unknown bullet kind " + Quoted(tower.bullet));
    if (tower.spawnPoints.empty())
      Fail(path + ".spawnPoints", "a shooting tower needs at least one spawn point");
    // lockOnTarget is present here because the table demands it from shooting towers. Moving this
    // line above the Shooting test would dereference an unset value for the others.
    const LockOnTargetData& turret = *tower.lockOnTarget;
    // A rocket hurts either air or ground enemies, so its turret must aim at the same kind. The
    // tag "AirEnemy" with antiAir false compares true with false and is refused; "Enemy" with
    // antiAir false compares equal and passes. Straight shots are not restricted, and with
    // anyEnemy set the tag was never read from the file.
    if (!turret.anyEnemy && bullet->rocket && (turret.enemyTag == "AirEnemy") != bullet->antiAir) {
      Fail(path + ".lockOnTarget.enemyTag", "aims at " + Quoted(turret.enemyTag) + " only, but the rocket " +
                                                Quoted(bullet->name) + " hurts only the other kind");
    }
  }
}

// Each shop entry must name a tower kind and appear once. The reverse is not asked: a tower kind
// may be missing from the shop.
static void CheckShop(const LevelData& level) {
  if (level.shop.empty()) Fail("shop", "must offer at least one tower");
  for (size_t i = 0; i < level.shop.size(); ++i) {
    if (level.FindTowerKind(level.shop[i]) == nullptr) {
      Fail(IndexPath("shop", i), "unknown tower kind " + Quoted(level.shop[i]));
    }
    for (size_t j = 0; j < i; ++j) {
      if (level.shop[j] == level.shop[i]) Fail(IndexPath("shop", i), "repeats " + IndexPath("shop", j));
    }
  }
}

// The first broken rule ends the load, so an error names one problem at a time. CheckMap comes
// first because the zone and wave checks build on its grid and spawn point, and names are checked
// for uniqueness before they are looked up.
static void CheckLevel(const LevelData& level) {
  CheckMap(level.map);
  CheckGameController(level.gameController, level.map.grid);
  // Also refuses a vector so short that its squares underflow to zero.
  if (level.cameraDrag.groundNormal.SqrMagnitude() <= 0) Fail("cameraDrag.groundNormal", "must not be zero");
  // A shop button tells that it is chosen by its colour alone.
  if (Approximately(level.towerButton.opaque, level.towerButton.transparent)) {
    Fail("towerButton.transparent", "must differ from towerButton.opaque");
  }
  CheckEnemyKinds(level);
  CheckUnique(level.bulletKinds, &BulletKind::name, "bulletKinds", "name");
  CheckTowerKinds(level);
  CheckShop(level);
  CheckWaves(level);
}

static LevelData ReadLevel(const Json& json) {
  LevelData level;
  // The empty path stands for the root of the file, so error paths start directly with a group
  // name such as map.
  ReadValue(json, "", level);
  // Runs only after the whole level is read, and a failure in either step leaves before the
  // return, so a partly checked level never gets out.
  CheckLevel(level);
  return level;
}

// ReadLevel is passed as a callback, so it meets the text already parsed as JSON, and its failures
// come back in the result's error.
LoadResult LoadLevel(std::string_view fileName, std::string_view jsonText) {
  return LoadJson<LevelData>(fileName, jsonText, ReadLevel);
}

// Shares ReadLevel with LoadLevel, so a file and a text obey the same rules; only the byte limit
// is added.
LoadResult LoadLevelFile(const std::string& path) {
  return LoadJsonFile<LevelData>(path, kMaxLevelFileBytes, ReadLevel);
}

}  // namespace holdline
