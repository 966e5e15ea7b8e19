// The towers of the default level against its enemies, in the scene built from it: each kind acts
// as its mode says, a modest defence holds the first waves, and the selection panel's Upgrade and
// Sell controls change money, level and texts.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "DefaultLevelScene.h"
#include "enemies/EnemyController.h"
#include "game/GameController.h"
#include "level/EmbeddedData.h"
#include "level/LevelLoader.h"
#include "level/ServicesConfig.h"
#include "platform/Scene.h"
#include "scene/GameBuilder.h"
#include "towers/BulletController.h"
#include "towers/LockOnTarget.h"
#include "towers/TowerController.h"

namespace holdline {
namespace {

// The first waves: walkers, runners, stronger walkers and flyers.
constexpr int kWaves = 5;

class TowerCombatTest : public test::DefaultLevelScene {
 protected:
  TowerCombatTest() : DefaultLevelScene(5) {}

  // The tower template of the kind with this name.
  const TowerController& Kind(const std::string& name) {
    for (const Ref<TowerController>& t : Game().typesOfTowers)
      if (t->towerName == name) return *t.Get();
    ADD_FAILURE() << "no tower kind " << name;
    return *Game().typesOfTowers.front().Get();
  }

  // Buys a tower of that kind on a cell, as a build does: paid, placed, announced.
  TowerController& Build(const std::string& name, Vec2 cell) {
    const TowerController& kind = Kind(name);
    Game().ChangeMoney(-kind.costs[0]);
    GameObject& tower = scene.Instantiate(kind.id(), Vec3(cell), Quat::Identity());
    Game().AddingNewTower(tower.id());
    scene.RunPending();
    return *tower.Get<TowerController>();
  }

  EnemyController& Spawn(const std::string& kind, Vec2 at, int hp) {
    for (const auto& [name, id] : built.enemyTemplates)
      if (name == kind) {
        scene.Get(id)->Get<EnemyController>()->hp = hp;
        GameObject& e = scene.Instantiate(id, Vec3(at), Quat::Identity());
        scene.RunPending();
        return *e.Get<EnemyController>();
      }
    ADD_FAILURE() << "no enemy kind " << kind;
    std::abort();
  }

  // From the main menu into a game; the waves start only with `waves`.
  void StartGame(bool waves = true) {
    Game().ClickNewGame();
    for (int i = 0; i < 600 && GameController::IsShown(Game().menuTransitionImg); ++i) scene.RunFrame();
    if (waves) Game().Started();
  }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) scene.RunFrame();
  }
  // A tap at a world point through the real pointer path.
  void Tap(Vec2 world) {
    const Vec2 screen = scene.WorldToScreen(world);
    scene.RunFrame(FrameInput::Down(screen));
    scene.RunFrame(FrameInput::Up(screen));
  }
  // A tap on the shown control of that name; false if it is hidden or covered.
  bool Press(const std::string& name) {
    for (ObjectId id : scene.Objects()) {
      const GameObject* o = scene.Get(id);
      if (!o->ui || o->name() != name || !o->ActiveInHierarchy()) continue;
      const Vec2 centre = scene.RectOf(id).Centre();
      if (scene.HitTest(centre) != id) return false;
      scene.RunFrame(FrameInput::Down(centre));
      scene.RunFrame(FrameInput::Up(centre));
      return true;
    }
    return false;
  }
  std::string TextOf(const ObjectRef& text) { return text->ui->text; }
  std::vector<EnemyController*> Enemies() {
    std::vector<EnemyController*> found;
    for (const char* tag : {"Enemy", "AirEnemy"})
      for (ObjectId id : scene.FindAllWithTag(tag)) found.push_back(scene.Get(id)->Get<EnemyController>());
    return found;
  }
};

TEST_F(TowerCombatTest, AModestDefenceHoldsTheFirstWaves) {
  StartGame();
  struct Step {
    const char* kind;  // null: upgrade the tower on the cell
    Vec2 cell;
  };
  // Shooting towers on both sides of the column the enemies come down, the others later, and
  // upgrades as the money comes in.
  const Step plan[] = {{"Gun", {1.0f, 7.0f}},     {"Gun", {-1.0f, 7.0f}},    {"Frost Gun", {1.0f, 5.0f}},
                       {"Rocket", {-1.0f, 5.0f}}, {"Gun", {1.0f, 3.0f}},     {"Anti-Air", {-1.0f, 3.0f}},
                       {nullptr, {1.0f, 7.0f}},   {nullptr, {-1.0f, 7.0f}},  {"Earthquake", {1.0f, 1.0f}},
                       {nullptr, {-1.0f, 5.0f}},  {"Booster", {2.0f, 6.0f}}, {nullptr, {-1.0f, 3.0f}},
                       {nullptr, {1.0f, 5.0f}},   {nullptr, {1.0f, 3.0f}},   {nullptr, {1.0f, 7.0f}},
                       {nullptr, {-1.0f, 7.0f}},  {nullptr, {1.0f, 1.0f}},   {nullptr, {-1.0f, 5.0f}}};
  std::map<std::pair<float, float>, TowerController*> towers;
  size_t done = 0;
  // Until the wave after them starts.
  while (Game().currentWave < kWaves && scene.time().TimeScale() > 0.0f) {
    scene.RunFrame();
    if (done < std::size(plan)) {
      const Step& step = plan[done];
      if (step.kind) {
        if (Game().currentMoney >= Kind(step.kind).costs[0]) {
          towers[{step.cell.x, step.cell.y}] = &Build(step.kind, step.cell);
          ++done;
        }
      } else {
        TowerController* t = towers[{step.cell.x, step.cell.y}];
        if (!t->upgrading && Game().currentMoney >= t->costs[static_cast<size_t>(t->level) + 1]) {
          Game().pressedTower = *t;
          Game().LevelUp();
          ++done;
        }
      }
    }
  }
  EXPECT_EQ(Game().currentWave, kWaves);
  EXPECT_EQ(Game().currentLives, Game().startLives);
  // Every enemy of those waves was killed and paid for.
  int pay = 0;
  for (int w = 0; w < kWaves; ++w)
    pay += level.waves[static_cast<size_t>(w)].reward *
           static_cast<int>(level.waves[static_cast<size_t>(w)].enemies.size());
  EXPECT_EQ(Game().score, pay);
}

struct KindCase {
  const char* tower;
  bool hurtsGround;
  bool hurtsAir;
  bool freezes;
};

class TowerKindTest : public TowerCombatTest, public ::testing::WithParamInterface<KindCase> {};

// A walker, then a flyer, too strong to die, pass one tower of the kind; what each of them took
// shows what the kind aims at.
TEST_P(TowerKindTest, EachKindActsAsItsModeSays) {
  const KindCase& c = GetParam();
  StartGame(false);
  Build(c.tower, {1.0f, 6.0f});
  struct Seen {
    bool hurt = false;
    bool frozen = false;
    bool bullets = false;
  };
  // Runs one enemy of the kind past the tower; it is gone once it reaches the target.
  auto pass = [&](const char* kind) {
    Seen seen;
    EnemyController& enemy = Spawn(kind, {0.0f, 10.0f}, 100000);
    const ObjectId id = enemy.id();
    for (int i = 0; i < 60 * 15 && scene.Get(id) && scene.Get(id)->Position().y > 2.0f; ++i) {
      scene.RunFrame();
      if (!scene.Get(id)) break;
      seen.frozen = seen.frozen || enemy.Frozen();
      seen.bullets = seen.bullets || !scene.FindAllWithTag("Bullet").empty();
    }
    EXPECT_NE(scene.Get(id), nullptr) << kind;
    if (scene.Get(id)) {
      EXPECT_LE(scene.Get(id)->Position().y, 2.0f) << kind << " has passed the tower";
      seen.hurt = enemy.currentHp < enemy.hp;
    }
    return seen;
  };
  const Seen walker = pass("walker");
  Seconds(2.0f);  // the last projectiles land
  const Seen flyer = pass("flyer");
  EXPECT_EQ(walker.hurt, c.hurtsGround);
  EXPECT_EQ(flyer.hurt, c.hurtsAir);
  EXPECT_EQ(walker.frozen || flyer.frozen, c.freezes);
  // The earthquake hurts without projectiles.
  const bool shooting = std::string(c.tower) != "Earthquake" && std::string(c.tower) != "Booster";
  EXPECT_EQ(walker.bullets, shooting && c.hurtsGround);
  EXPECT_EQ(flyer.bullets, shooting && c.hurtsAir);
}

INSTANTIATE_TEST_SUITE_P(
    DefaultLevel, TowerKindTest,
    ::testing::Values(KindCase{"Gun", true, true, false}, KindCase{"Frost Gun", true, true, true},
                      KindCase{"Rocket", true, false, false}, KindCase{"Anti-Air", false, true, false},
                      KindCase{"Earthquake", true, false, false}, KindCase{"Booster", false, false, false}),
    [](const ::testing::TestParamInfo<KindCase>& info) {
      std::string name;
      for (const char ch : std::string(info.param.tower))
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      return name;
    });

TEST_F(TowerCombatTest, TheBoosterRaisesTheDamageOfItsNeighboursOnly) {
  StartGame(false);
  Game().ChangeMoney(200);
  TowerController& before = Build("Gun", {1.0f, 6.0f});
  TowerController& booster = Build("Booster", {1.0f, 5.0f});
  TowerController& after = Build("Rocket", {2.0f, 5.0f});
  TowerController& far = Build("Gun", {-3.0f, 5.0f});
  const int percent = booster.damages[0];
  EXPECT_EQ(before.currentDamage, before.damages[0] + before.damages[0] * percent / 100);
  EXPECT_EQ(after.currentDamage, after.damages[0] + after.damages[0] * percent / 100);
  EXPECT_EQ(far.currentDamage, far.damages[0]);
  EXPECT_EQ(booster.currentDamage, percent);
  Tap({1.0f, 5.0f});
  ASSERT_TRUE(Press("Sell"));
  EXPECT_EQ(before.currentDamage, before.damages[0]);
  EXPECT_EQ(after.currentDamage, after.damages[0]);
}

TEST_F(TowerCombatTest, UpgradeAndSellThroughTheSelectionPanel) {
  StartGame(false);
  GameController& g = Game();
  TowerController& gun = Build("Gun", {1.0f, 6.0f});
  const ObjectId id = gun.id();
  const int money = g.currentMoney;
  EXPECT_FALSE(Press("Upgrade"));  // nothing selected: the panel is hidden
  Tap({1.0f, 6.0f});
  ASSERT_TRUE(gun.active);
  auto texts = [&] {
    return std::vector<std::string>{
        TextOf(g.costTextUp),     TextOf(g.damageTextUp),     TextOf(g.rangeTextUp),
        TextOf(g.fireRateTextUp), TextOf(g.costTextUpPlus),   TextOf(g.damageTextPlus),
        TextOf(g.rangeTextPlus),  TextOf(g.fireRateTextPlus), TextOf(g.sellText)};
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(texts(), (V{"10", "10", "2.5", "1.5", "+12", "14", "", "1.6", "Sell $5"}));
  EXPECT_EQ(TextOf(g.towerNameTextUp), "Gun");

  ASSERT_TRUE(Press("Upgrade"));
  EXPECT_EQ(g.currentMoney, money - 12);
  EXPECT_TRUE(gun.upgrading);
  EXPECT_FALSE(Press("Upgrade"));  // covered by the upgrade-progress panel
  Seconds(1.0f);
  EXPECT_EQ(gun.level, 1);
  EXPECT_EQ(texts(), (V{"22", "14", "2.5", "1.6", "+20", "20", "3", "1.7", "Sell $11"}));

  ASSERT_TRUE(Press("Sell"));
  EXPECT_EQ(g.currentMoney, money - 12 + 11);
  EXPECT_FALSE(GameController::IsShown(g.upgradeMenu));
  EXPECT_EQ(scene.Get(id), nullptr);
  // A tap where it stood now reaches the ground.
  Tap({1.0f, 6.0f});
  EXPECT_FALSE(GameController::IsShown(g.upgradeMenu));
}

}  // namespace
}  // namespace holdline
