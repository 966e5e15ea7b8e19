/*
 * Checks that level text becomes either a LevelData or one exact error message. Most tests parse
 * the default level, apply a change through Changed, write it back to text and hand that to
 * LoadLevel, so parsing and the checks between parts of the level both run. Two tables drive
 * parameterized tests: kBadLevels pairs a change with its message, and kListBounds grows a list to
 * its limit and then one past it. Damage that a parsed document cannot hold, such as duplicate
 * keys or cut text, is written as raw strings. LoadLevelFile is tried on real files, a folder, a
 * device and a named pipe.
 */
#include "level/LevelLoader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "level/EmbeddedData.h"
#include "level/InputLimits.h"
#include "platform/Format.h"

namespace holdline {
namespace {

using Json = nlohmann::ordered_json;

// The default level with one change applied, as text.
std::string Changed(const std::function<void(Json&)>& change) {
  // The default text is parsed anew on each call, so one case's change cannot leak into another.
  Json level = Json::parse(DefaultLevelJson());
  change(level);
  return level.dump(2);
}

TEST(LevelLoader, LoadsTheDefaultLevel) {
  // The first argument is only the label that error messages begin with; the text comes from the
  // second, and no file of that name is needed.
  const LoadResult result = LoadLevel("default.json", DefaultLevelJson());
  ASSERT_TRUE(result) << result.error;
  const LevelData& level = *result.value;
  EXPECT_EQ(level.waves.size(), 20u);
  EXPECT_EQ(level.shop,
            (std::vector<std::string>{"Gun", "Frost Gun", "Rocket", "Anti-Air", "Earthquake", "Booster"}));
  EXPECT_EQ(level.towerKinds.size(), 6u);
  EXPECT_EQ(level.enemyKinds.size(), 7u);
  for (const TowerKind& tower : level.towerKinds) EXPECT_EQ(tower.maxLevel, 4) << tower.towerName;
  // ASSERT ends the test on failure, which matters here because the next line dereferences the
  // same lookup. A carrier names its passengers' kind by string, so a second lookup is needed to
  // reach that kind.
  ASSERT_NE(level.FindEnemyKind("carrier"), nullptr);
  const EnemyKind* passenger = level.FindEnemyKind(level.FindEnemyKind("carrier")->passengers);
  ASSERT_NE(passenger, nullptr);
  EXPECT_TRUE(passenger->passenger);
  EXPECT_EQ(level.map.spawnPoint, (Vec2{0, 13}));
  EXPECT_EQ(level.map.target, (Vec2{0, -4}));
  EXPECT_EQ(level.gameController.fixWidth, 9.0f);
}

// A few values read back as written, and the defaults of the keys left out.
TEST(LevelLoader, RoundTripsValuesAndFillsDefaults) {
  // Some keys are overwritten and others erased. The erased ones must come back with the loader's
  // defaults, such as 20 for startLives and 7 for accuracy, and whole groups like cameraDrag may
  // be left out as well. Keys not touched here keep what the default level says about them.
  const std::string text = Changed([](Json& level) {
    level["gameController"]["startMoney"] = 123;
    level["gameController"].erase("startLives");
    level["waves"][3]["hp"] = 77;
    level["waves"][3]["spawnWait"] = 0.25;
    level["towerKinds"][2]["ranges"][1] = 3.75;
    level["towerKinds"][0]["lockOnTarget"].erase("accuracy");
    level["enemyKinds"][1].erase("freezeSpeed");
    level["map"]["scenery"][0]["look"]["shape"] = "diamond";
    level.erase("cameraDrag");
    level.erase("towerButton");
  });
  const LoadResult result = LoadLevel("changed.json", text);
  ASSERT_TRUE(result) << result.error;
  const LevelData& level = *result.value;
  EXPECT_EQ(level.gameController.startMoney, 123);
  EXPECT_EQ(level.gameController.startLives, 20);
  EXPECT_EQ(level.waves[3].hp, 77);
  EXPECT_EQ(level.waves[3].spawnWait, 0.25f);
  EXPECT_EQ(level.waves[3].randomSpawn, 0);
  EXPECT_EQ(level.towerKinds[2].ranges[1], 3.75f);
  // Only accuracy was erased from this group, so anyEnemy on the next line must still be the
  // written value: a default fills one key and does not reset its neighbours.
  EXPECT_EQ(level.towerKinds[0].lockOnTarget->accuracy, 7.0f);
  EXPECT_TRUE(level.towerKinds[0].lockOnTarget->anyEnemy);
  EXPECT_EQ(level.towerKinds[3].lockOnTarget->enemyTag, "AirEnemy");
  EXPECT_EQ(level.towerKinds[3].shotSound, Sound::kMissileLaunch);
  EXPECT_EQ(level.towerKinds[4].quakeSound, Sound::kQuake);
  // The sound is optional: the earthquake tower has a quakeSound and no shotSound, and the absence
  // must stay visible as an empty optional and not turn into some default sound.
  EXPECT_FALSE(level.towerKinds[4].shotSound.has_value());
  EXPECT_EQ(level.enemyKinds[1].freezeSpeed, 0.7f);
  EXPECT_EQ(level.enemyKinds[0].barLenght, 15.0f);
  EXPECT_EQ(level.map.scenery[0].look.shape, Shape::kDiamond);
  EXPECT_EQ(level.cameraDrag.startPositionY, 2.0f);
  EXPECT_EQ(level.cameraDrag.groundNormal, (Vec3{0, 1, 0}));
  EXPECT_EQ(level.towerButton.transparent, Color::Clear());
  EXPECT_EQ(level.bulletKinds[0].splash, 1.5f);
}

// One way to spoil the default level, with the message it must cause.
struct BadLevel {
  // Also becomes the test's name once TestName has dropped all but letters and digits, so two
  // descriptions must still differ after that.
  const char* what;
  std::function<void(Json&)> change;
  // The complete message, label included, compared for equality. A change that broke two rules
  // would depend on which check runs first, so a new case should break just one or rely knowingly
  // on the order.
  const char* error;
};

class LevelLoaderRefuses : public testing::TestWithParam<BadLevel> {};

TEST_P(LevelLoaderRefuses, WithItsMessage) {
  const LoadResult result = LoadLevel("default.json", Changed(GetParam().change));
  EXPECT_FALSE(result.value.has_value());
  EXPECT_EQ(result.error, GetParam().error);
}

// Returns a reference, so assigning through it changes the level itself. Indexing a non-const
// array past its end makes the library fill it up with nulls, so the index must exist in the
// default level; the same goes for Tower and Enemy.
Json& Wave(Json& level, int i) {
  return level["waves"][i];
}
Json& Tower(Json& level, int i) {
  return level["towerKinds"][i];
}
Json& Enemy(Json& level, int i) {
  return level["enemyKinds"][i];
}

// The indices depend on the order of the default level. Among the towers 0 is the Gun, 3 the
// anti-air one, 4 the earthquake and 5 the booster; among the enemies 3 is the kind that carries
// passengers and 6 is itself a passenger kind. Reordering the default level changes what these
// cases test, and their messages with it.
const BadLevel kBadLevels[] = {
    {"missing field", [](Json& l) { l["gameController"].erase("startMoney"); },
     "default.json: gameController.startMoney: is missing"},
    {"missing group", [](Json& l) { l.erase("waves"); }, "default.json: waves: is missing"},
    {"text for a number", [](Json& l) { l["gameController"]["startMoney"] = "70"; },
     "default.json: gameController.startMoney: must be a whole number"},
    {"fraction for a whole number", [](Json& l) { Wave(l, 4)["hp"] = 60.5; },
     "default.json: waves[4].hp: must be a whole number"},
    {"number for a flag", [](Json& l) { Enemy(l, 5)["air"] = 1; },
     "default.json: enemyKinds[5].air: must be true or false"},
    {"object for an array", [](Json& l) { Wave(l, 0)["enemies"] = Json::object(); },
     "default.json: waves[0].enemies: must be an array"},
    {"short vector", [](Json& l) { l["map"]["spawnPoint"] = {0}; },
     "default.json: map.spawnPoint: must be [x, y]"},
    {"empty name", [](Json& l) { Enemy(l, 2)["name"] = ""; },
     "default.json: enemyKinds[2].name: must not be empty"},
    {"armour factor 1.5", [](Json& l) { l["gameController"]["hard"] = 1.5; },
     "default.json: gameController.hard: must be at least 0 and below 1"},
    {"armour factor 1", [](Json& l) { l["gameController"]["easy"] = 1; },
     "default.json: gameController.easy: must be at least 0 and below 1"},
    {"negative randomSpawn", [](Json& l) { Wave(l, 2)["randomSpawn"] = -1; },
     "default.json: waves[2].randomSpawn: must be between 0 and 1000"},
    {"scatter off the grid", [](Json& l) { l["gameController"]["randomSpawn"] = 5; },
     "default.json: gameController.randomSpawn: scatters enemies off the grid around the spawn point's "
     "column 0"},
    {"last wave empty", [](Json& l) { Wave(l, 19)["enemies"] = Json::array(); },
     "default.json: waves[19].enemies: the last wave needs at least one enemy"},
    {"no waves", [](Json& l) { l["waves"] = Json::array(); },
     "default.json: waves: must hold at least one wave"},
    {"level arrays too short",
     [](Json& l) {
       // Levels count from 0 to maxLevel, so maxLevel 4 needs five costs and these four are one
       // short.
       Tower(l, 0)["costs"] = {10, 12, 20, 32};
     },
     "default.json: towerKinds[0].costs: needs exactly 5 entries, one per level up to maxLevel 4, not 4"},
    {"level arrays too long", [](Json& l) { Tower(l, 2)["fireRates"].push_back(1); },
     "default.json: towerKinds[2].fireRates: needs exactly 5 entries, one per level up to maxLevel 4, not 6"},
    {"arrays short for a raised maxLevel", [](Json& l) { Tower(l, 5)["maxLevel"] = 5; },
     "default.json: towerKinds[5].costs: needs exactly 6 entries, one per level up to maxLevel 5, not 5"},
    {"arrays long for a lowered maxLevel", [](Json& l) { Tower(l, 1)["maxLevel"] = 3; },
     "default.json: towerKinds[1].costs: needs exactly 4 entries, one per level up to maxLevel 3, not 5"},
    {"unknown enemy kind in a wave", [](Json& l) { Wave(l, 0)["enemies"][3] = "walkr"; },
     "default.json: waves[0].enemies[3]: unknown enemy kind \"walkr\""},
    {"passenger kind in a wave", [](Json& l) { Wave(l, 1)["enemies"][0] = "hatchling"; },
     "default.json: waves[1].enemies[0]: \"hatchling\" is a passenger kind and cannot be sent in a wave"},
    {"unknown passenger kind", [](Json& l) { Enemy(l, 3)["passengers"] = "hatchlings"; },
     "default.json: enemyKinds[3].passengers: unknown enemy kind \"hatchlings\""},
    {"carrying a kind that is not a passenger", [](Json& l) { Enemy(l, 3)["passengers"] = "walker"; },
     "default.json: enemyKinds[3].passengers: \"walker\" is not a passenger kind (passenger: true)"},
    {"a passenger carrying passengers", [](Json& l) { Enemy(l, 6)["passengers"] = "hatchling"; },
     "default.json: enemyKinds[6].passengers: a passenger kind cannot carry passengers"},
    {"an air carrier", [](Json& l) { Enemy(l, 3)["air"] = true; },
     "default.json: enemyKinds[3].passengers: an air enemy never releases passengers"},
    {"unknown key", [](Json& l) { l["gameController"]["startMony"] = 70; },
     "default.json: gameController.startMony: unknown key"},
    {"unknown key deep down", [](Json& l) { Tower(l, 1)["lockOnTarget"]["turnSped"] = 3; },
     "default.json: towerKinds[1].lockOnTarget.turnSped: unknown key"},
    {"unknown group", [](Json& l) { l["camera"] = Json::object(); }, "default.json: camera: unknown key"},
    {"a shooting tower's key on an earthquake tower", [](Json& l) { Tower(l, 4)["bullet"] = "bullet"; },
     "default.json: towerKinds[4].bullet: is used by shooting towers only"},
    {"shooting tower without a bullet", [](Json& l) { Tower(l, 0).erase("bullet"); },
     "default.json: towerKinds[0].bullet: is missing"},
    {"unknown bullet kind", [](Json& l) { Tower(l, 0)["bullet"] = "laser"; },
     "default.json: towerKinds[0].bullet: unknown bullet kind \"laser\""},
    {"no spawn point", [](Json& l) { Tower(l, 0)["spawnPoints"] = Json::array(); },
     "default.json: towerKinds[0].spawnPoints: a shooting tower needs at least one spawn point"},
    {"boost and earthquake", [](Json& l) { Tower(l, 5)["earthquake"] = true; },
     "default.json: towerKinds[5].earthquake: is not for a boost tower"},
    {"attacking tower that never fires", [](Json& l) { Tower(l, 0)["fireRates"][2] = 0; },
     "default.json: towerKinds[0].fireRates[2]: must be above 0 for a tower that attacks"},
    {"enemyTag with anyEnemy", [](Json& l) { Tower(l, 0)["lockOnTarget"]["enemyTag"] = "Enemy"; },
     "default.json: towerKinds[0].lockOnTarget.enemyTag: is ignored when anyEnemy is set"},
    {"unknown enemyTag", [](Json& l) { Tower(l, 2)["lockOnTarget"]["enemyTag"] = "Flyer"; },
     "default.json: towerKinds[2].lockOnTarget.enemyTag: must be \"Enemy\" or \"AirEnemy\""},
    {"anti-air rocket aimed at the ground",
     [](Json& l) { Tower(l, 3)["lockOnTarget"]["enemyTag"] = "Enemy"; },
     "default.json: towerKinds[3].lockOnTarget.enemyTag: aims at \"Enemy\" only, but the rocket "
     "\"antiAirRocket\" hurts only the other kind"},
    {"unknown sound", [](Json& l) { Tower(l, 0)["shotSound"] = "bang"; },
     "default.json: towerKinds[0].shotSound: must be \"shot\", \"frostShot\", \"rocketLaunch\", "
     "\"missileLaunch\" "
     "or \"quake\""},
    {"a freezing rocket", [](Json& l) { l["bulletKinds"][2]["frost"] = true; },
     "default.json: bulletKinds[2].frost: is used by straight shots only: a rocket never freezes"},
    {"splash on a straight shot", [](Json& l) { l["bulletKinds"][0]["splash"] = 1; },
     "default.json: bulletKinds[0].splash: is used by rockets only"},
    {"two towers of one name", [](Json& l) { Tower(l, 3)["towerName"] = "Gun"; },
     "default.json: towerKinds[3].towerName: \"Gun\" is also the name of towerKinds[0]"},
    {"unknown tower in the shop", [](Json& l) { l["shop"][1] = "Frost"; },
     "default.json: shop[1]: unknown tower kind \"Frost\""},
    {"colour out of range", [](Json& l) { Enemy(l, 0)["look"]["color"][2] = 2; },
     "default.json: enemyKinds[0].look.color[2]: must be between 0 and 1"},
    {"unknown shape", [](Json& l) { Enemy(l, 0)["look"]["shape"] = "star"; },
     "default.json: enemyKinds[0].look.shape: must be \"circle\", \"square\", \"triangle\", \"diamond\" or "
     "\"hexagon\""},
    {"zero speed", [](Json& l) { Enemy(l, 0)["speed"] = 0; },
     "default.json: enemyKinds[0].speed: must be above 0 and at most 1000"},
    {"zone off the grid", [](Json& l) { l["gameController"]["constrZoneWidth"] = 10; },
     "default.json: gameController.constrZonePosition: puts the construction zone partly off the grid, "
     "x -4..4, y -4..14"},
    {"another grid", [](Json& l) { l["map"]["grid"]["yMax"] = 15; },
     "default.json: map.grid: must be the path search's grid, x -4..4, y -4..14"},
    {"target off the grid",
     [](Json& l) {
       // Row -5 is one below the lowest row of the grid, -4.
       l["map"]["target"] = {0, -5};
     },
     "default.json: map.target: must lie on the grid, x -4..4, y -4..14"},
    {"scenery on one cell twice",
     [](Json& l) {
       // This is the cell that scenery[0] has in the default level. The later piece is the one
       // blamed, and the message names the earlier one.
       l["map"]["scenery"][1]["position"] = {-4, 5};
     },
     "default.json: map.scenery[1].position: shares its cell with map.scenery[0]"},
    {"walking blocked in the free area",
     [](Json& l) {
       // The piece itself stays as it was, with its blocksWalking flag; only the move to row 10,
       // above the row 9 border, makes that flag pointless and the level refused.
       l["map"]["scenery"][0]["position"] = {-4, 10};
     },
     "default.json: map.scenery[0].blocksWalking: has no effect from row 9 up, where the path search walks "
     "over "
     "everything"},
    {"scenery walling off the target",
     [](Json& l) {
       // Copied before the list is emptied on the next line, since the copies below are made from
       // it.
       Json rock = l["map"]["scenery"][0];
       l["map"]["scenery"] = Json::array();
       // Nine rocks fill row 0 from edge to edge, between the spawn point in row 13 and the target
       // in row -4. The row has to be below 9, because from there up the path search ignores
       // scenery and the wall would not hold.
       for (int x = -4; x <= 4; ++x) {
         rock["position"] = {x, 0};
         l["map"]["scenery"].push_back(rock);
       }
     },
     "default.json: map.scenery: leaves no route from the spawn point to the target"},
    {"alike shop colours",
     [](Json& l) {
       // The case works only while the default level's opaque colour is this same white; with
       // another value there the two would differ and the level would load.
       l["towerButton"]["transparent"] = {1, 1, 1, 1};
     },
     "default.json: towerButton.transparent: must differ from towerButton.opaque"},
    {"a game that pays too much",
     [](Json& l) {
       // The default level's 20 waves with 60 walkers each, paying 1000000 apiece, come to
       // 1200000000, above the limit of 1000000000. The 1200 enemies stay well under the 10000 a
       // level may hold, so the payment is what is refused.
       for (Json& wave : l["waves"]) {
         wave["reward"] = 1000000;
         wave["enemies"] = Json::array();
         for (int i = 0; i < 60; ++i) wave["enemies"].push_back("walker");
       }
     },
     "default.json: waves: pay more than 1000000000 money or score in one game"},
};

// A test's name from its description: the letters and digits.
std::string TestName(const char* what) {
  // GoogleTest accepts only letters, digits and underscores in a parameterized test's name, and
  // wants each name once per suite. "armour factor 1.5" gives armourfactor15 and "armour factor 1"
  // gives armourfactor1, which still differ.
  std::string name;
  for (const char* c = what; *c != '\0'; ++c) {
    // The cast is needed because isalnum is undefined for a negative char other than EOF.
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(BadFiles, LevelLoaderRefuses, testing::ValuesIn(kBadLevels),
                         [](const testing::TestParamInfo<BadLevel>& info) {
                           return TestName(info.param.what);
                         });

// A list of a level, and how to make it `count` entries long, the level otherwise good.
struct ListBound {
  // Where the list stands in the level, written as the error messages write it; the test's name is
  // made from it too.
  const char* path;
  size_t limit;
  // Called with the limit and with the limit plus one. The first result must load, so every other
  // rule, such as unique names and known references, has to hold at that length.
  std::function<void(Json&, size_t)> resize;
};

class LevelLoaderBounds : public testing::TestWithParam<ListBound> {};

TEST_P(LevelLoaderBounds, LoadsAListAtItsLimitAndRefusesOneMore) {
  const ListBound& bound = GetParam();
  // Loading at the limit guards against a bound that is one too strict, and refusing one more
  // against a bound that is one too loose.
  const LoadResult at = LoadLevel("default.json", Changed([&](Json& l) { bound.resize(l, bound.limit); }));
  EXPECT_TRUE(at) << at.error;
  EXPECT_EQ(LoadLevel("default.json", Changed([&](Json& l) { bound.resize(l, bound.limit + 1); })).error,
            "default.json: " + std::string(bound.path) + ": must hold at most " +
                std::to_string(bound.limit) + " entries, not " + std::to_string(bound.limit + 1));
}

// `count` copies of the list's first entry, each named `prefix` and its index under `key`.
void Copies(Json& list, size_t count, const char* key = nullptr, const char* prefix = "") {
  // Taken by value, because the next line throws the list's old contents away. The list must not
  // be empty.
  const Json first = list[0];
  list = Json::array();
  for (size_t i = 0; i < count; ++i) {
    list.push_back(first);
    // Kinds need distinct names, so they are numbered from 0. Lists without names, such as waves
    // and spawn points, pass no key and get identical copies.
    if (key) list.back()[key] = prefix + std::to_string(i);
  }
}

const ListBound kListBounds[] = {
    {"waves", kMaxWaves,
     [](Json& l, size_t n) {
       // One walker per wave keeps the enemies of all waves together as few as the waves, so the
       // limit on their sum does not interfere.
       Wave(l, 0)["enemies"] = Json::array({"walker"});
       Copies(l["waves"], n);
     }},
    {"waves[0].enemies", kMaxWaveEnemies,
     [](Json& l, size_t n) {
       l["waves"][0]["enemies"] = Json::array();
       for (size_t i = 0; i < n; ++i) Wave(l, 0)["enemies"].push_back("walker");
     }},
    {"enemyKinds", kMaxEnemyKinds,
     [](Json& l, size_t n) {
       // The waves and the carrier refer to the original kinds by name, so those are saved first
       // and put back after the copies. With n - kinds.size() copies the list is n long in the
       // end; n must not be smaller than the number of originals, or the unsigned subtraction
       // would wrap.
       const Json kinds = l["enemyKinds"];
       Copies(l["enemyKinds"], n - kinds.size(), "name", "copy");
       for (const Json& kind : kinds) l["enemyKinds"].push_back(kind);
     }},
    {"bulletKinds", kMaxBulletKinds,
     [](Json& l, size_t n) {
       const Json kinds = l["bulletKinds"];
       Copies(l["bulletKinds"], n - kinds.size(), "name", "copy");
       for (const Json& kind : kinds) l["bulletKinds"].push_back(kind);
     }},
    {"towerKinds", kMaxTowerKinds,
     [](Json& l, size_t n) {
       Copies(l["towerKinds"], n, "towerName", "T");
       // The old shop names went with the old towers, so the shop must point at one of the new
       // ones. The braces make an array with one entry.
       l["shop"] = {"T0"};
     }},
    {"shop", kMaxTowerKinds,
     [](Json& l, size_t n) {
       Copies(l["towerKinds"], kMaxTowerKinds, "towerName", "T");
       l["shop"] = Json::array();
       // The index wraps round, so the entry past the limit is "T0" again and still names an
       // existing tower.
       for (size_t i = 0; i < n; ++i) l["shop"].push_back("T" + std::to_string(i % kMaxTowerKinds));
     }},
    {"towerKinds[0].spawnPoints", kMaxSpawnPoints,
     [](Json& l, size_t n) { Copies(Tower(l, 0)["spawnPoints"], n); }},
    {"map.scenery", kMaxScenery,
     [](Json& l, size_t n) {
       Json piece = l["map"]["scenery"][0];
       // Pieces that blocked walking would close the route to the target, or be refused from row 9
       // up, once they cover nearly the whole grid.
       piece.erase("blocksWalking");
       piece.erase("blocksBuilding");
       l["map"]["scenery"] = Json::array();
       for (int y = kGridYMin; y <= kGridYMax; ++y) {
         for (int x = kGridXMin; x <= kGridXMax; ++x) {
           // Row 13 and row -4 of column 0 are the spawn point and the target, which stay free.
           // The grid has 9 columns and 19 rows, 171 cells, so 169 remain for scenery.
           const bool spawnOrTarget = x == 0 && (y == 13 || y == -4);
           // Once n pieces are placed, the remaining cells are passed over.
           if (spawnOrTarget || l["map"]["scenery"].size() == n) continue;
           piece["position"] = {x, y};
           l["map"]["scenery"].push_back(piece);
         }
       }
       // Past the grid's free cells, one more on a taken cell: the length is refused first.
       if (l["map"]["scenery"].size() < n) l["map"]["scenery"].push_back(piece);
     }},
};

INSTANTIATE_TEST_SUITE_P(Lists, LevelLoaderBounds, testing::ValuesIn(kListBounds),
                         [](const testing::TestParamInfo<ListBound>& info) {
                           return TestName(info.param.path);
                         });

TEST(LevelLoader, BoundsTheEnemiesOfAllWavesTogether) {
  // Waves of as many enemies as a wave may hold, `enemies` in all.
  auto level = [](size_t enemies) {
    return Changed([enemies](Json& l) {
      Json wave = l["waves"][0];
      l["waves"] = Json::array();
      for (size_t left = enemies; left > 0;) {
        // Full waves come first and the last one takes what is left. The loop ends at zero left,
        // so it never adds an empty wave, which would be refused if it were the last.
        const size_t count = std::min(left, kMaxWaveEnemies);
        wave["enemies"] = Json::array();
        for (size_t k = 0; k < count; ++k) wave["enemies"].push_back("walker");
        l["waves"].push_back(wave);
        left -= count;
      }
    });
  };
  const LoadResult at = LoadLevel("default.json", level(kMaxLevelEnemies));
  EXPECT_TRUE(at) << at.error;
  EXPECT_EQ(LoadLevel("default.json", level(kMaxLevelEnemies + 1)).error,
            "default.json: waves: send 10001 enemies in all, more than the 10000 a level may hold");
}

// Problems the parser finds, named by where they are in the text.
TEST(LevelLoader, RefusesBrokenJsonWithItsLocation) {
  // The duplicate keys have to be written as text, since a parsed object keeps a single value per
  // key. Syntax errors are located by line and column, while duplicates are located by their path
  // in the level.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"{\n  \"waves\": [1, 2,\n",
       "broken.json: line 3, column 1: not valid JSON: syntax error while parsing value - "
       "unexpected end of input; expected '[', '{', or a literal"},
      {"{\"a\": tru}",
       "broken.json: line 1, column 10: not valid JSON: syntax error while parsing value - invalid "
       "literal; last read: '\"a\": tru}'"},
      {"",
       "broken.json: line 1, column 1: not valid JSON: syntax error while parsing value - unexpected end of "
       "input; expected '[', '{', or a literal"},
      {"[]", "broken.json: must be an object"},
      {"{\"map\": {\"target\": [0, -4], \"target\": [0, -3]}}", "broken.json: map.target: duplicate key"},
      {"{\"waves\": [{}, {\"hp\": 1, \"hp\": 2}]}", "broken.json: waves[1].hp: duplicate key"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadLevel("broken.json", c.text).error, c.error) << c.text;
}

TEST(LevelLoader, AHugeKeyOrTokenIsQuotedOnlyInPartWithItsLength) {
  // The key is plain ASCII, so its 300000 characters are as many bytes, and the excerpt is cut
  // after exactly kExcerptBytes of them.
  const std::string huge(300'000, 'k');
  const std::string cut = std::string(kExcerptBytes, 'k') + "\u2026 (300000 bytes)";
  EXPECT_EQ(LoadLevel("huge.json", Changed([&](Json& level) { level["waves"][0][huge] = 1; })).error,
            "huge.json: waves[0]." + cut + ": unknown key");
  const std::string error = LoadLevel("huge.json", "{\"waves\": \"" + huge).error;
  // The unclosed string follows 11 characters of other text, so the input ends after 300011 and
  // the error stands at column 300012. Searching backwards from position 0 can match only at the
  // very start, which makes this a prefix test.
  EXPECT_EQ(error.rfind("huge.json: line 1, column 300012: not valid JSON: ", 0), 0u) << error.substr(0, 300);
  EXPECT_LT(error.size(), 2 * kExcerptBytes) << error.substr(0, 300);
  EXPECT_NE(error.find("bytes)"), std::string::npos) << error.substr(0, 300);
}

TEST(LevelLoader, RefusesNestingDeeperThanAnyLevelNeeds) {
  const std::string deep = "{\"waves\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  std::string path = "waves";
  // The outer object is the first level and the waves array the second, so 63 more steps lead to
  // the 65th, the first past the limit of 64. The brackets balance, so no syntax error takes
  // precedence.
  for (int depth = 0; depth < 63; ++depth) path += "[0]";
  EXPECT_EQ(LoadLevel("deep.json", deep).error, "deep.json: " + path + ": is nested too deeply");
}

// Every prefix and many corruptions of a good file give an error, never a crash or a level.
TEST(LevelLoader, SurvivesTruncatedAndCorruptedFiles) {
  const std::string text(DefaultLevelJson());
  for (size_t length = 0; length < text.size(); length += 89) {
    const LoadResult result = LoadLevel("cut.json", text.substr(0, length));
    EXPECT_FALSE(result.value.has_value()) << length;
    EXPECT_EQ(result.error.rfind("cut.json: ", 0), 0u) << result.error;
  }
  for (size_t at = 0; at < text.size(); at += 131) {
    // The replacements include bytes that JSON never allows raw in a string, such as NUL and 0xff,
    // and others that may fit where they land.
    for (const char replacement : {'\0', '"', '9', '-', ']', '\xff'}) {
      std::string corrupt = text;
      corrupt[at] = replacement;
      const LoadResult result = LoadLevel("corrupt.json", corrupt);
      // A digit turned into 9 can leave a perfectly good level, so here a value passes as well as
      // an error. What must not happen is a result with neither, or an error without the file's
      // label.
      EXPECT_TRUE(result.value.has_value() || result.error.rfind("corrupt.json: ", 0) == 0) << result.error;
    }
  }
}

TEST(LevelLoader, LoadsFilesAndNamesAnUnreadableOne) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "holdline-level-test.json";
  {
    // The stream lives in its own block, so it is flushed and closed before the file is loaded.
    std::ofstream out(path);
    out << DefaultLevelJson();
  }
  const LoadResult loaded = LoadLevelFile(path.string());
  EXPECT_TRUE(loaded) << loaded.error;
  // The system would read the path only up to the NUL, and so open the level beside it.
  const std::string nul = path.string() + std::string("\0.txt", 5);
  // The position counts from 1, so the NUL that follows the path is byte path.size() + 1. The
  // expected message holds the NUL itself, and comparing std::string objects looks past it where C
  // strings would stop.
  EXPECT_EQ(LoadLevelFile(nul).error, nul + ": cannot be read: the path holds a NUL byte (byte " +
                                          std::to_string(path.string().size() + 1) +
                                          "), which no file name can");
  // With the file gone, the same path that has just loaded must now give the system's own reason.
  std::filesystem::remove(path);
  EXPECT_EQ(LoadLevelFile(path.string()).error,
            path.string() + ": cannot be read: No such file or directory");
  const std::string folder = std::filesystem::temp_directory_path().string();
  EXPECT_EQ(LoadLevelFile(folder).error, folder + ": cannot be read: it is a folder");
}

// The file is read only up to the limit: at it a level loads, past it nothing more is read,
// whatever the size the file system tells (none for a device or a pipe).
TEST(LevelLoader, ReadsAFileOnlyUpToItsSizeLimit) {
#if defined(__EMSCRIPTEN__)
  GTEST_SKIP() << "node's file system makes no named pipes";
#endif
  // The process id keeps runs at the same time apart, and clearing the folder first matters
  // because mkfifo fails on a path that already exists.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("holdline-level-size-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string atLimit = (folder / "at-limit.json").string();
  const std::string pastLimit = (folder / "past-limit.json").string();
  const std::string huge = (folder / "huge.json").string();
  const std::string pipe = (folder / "pipe.json").string();
  std::string padded(DefaultLevelJson());
  // Spaces after the closing brace are legal JSON, so the padded text is still a good level at
  // exactly the limit. With one space more only the size can be the reason for refusing it.
  padded.resize(kMaxLevelFileBytes, ' ');
  std::ofstream(atLimit, std::ios::binary) << padded;
  std::ofstream(pastLimit, std::ios::binary) << padded << ' ';
  std::ofstream(huge, std::ios::binary).close();
  std::filesystem::resize_file(huge, std::uintmax_t{1} << 30);  // sparse: nothing is written
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // A writer that gives more than the limit, in pieces, as a program writing into a pipe would.
  std::thread writer([&] {
    std::ofstream out(pipe, std::ios::binary);
    const std::string piece(4096, '[');
    // The comparison includes the limit: after 1024 pieces exactly 4194304 bytes are written, and
    // one more piece goes out to pass it.
    for (size_t written = 0; written <= kMaxLevelFileBytes; written += piece.size()) out << piece;
  });

  const LoadResult loaded = LoadLevelFile(atLimit);
  EXPECT_TRUE(loaded) << loaded.error;
  // The four differ in what their size tells: one byte too many, a gigabyte, and for the device
  // and the pipe nothing useful, so counting the bytes read is what has to stop the last two. The
  // checks are EXPECT and not ASSERT because leaving the test before the join would destroy a
  // running thread object, which ends the program.
  for (const std::string& path : {pastLimit, huge, std::string("/dev/zero"), pipe}) {
    EXPECT_EQ(LoadLevelFile(path).error, path + ": larger than 4194304 bytes: not read");
  }
  writer.join();
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace holdline
