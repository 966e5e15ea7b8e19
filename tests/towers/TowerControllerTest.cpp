#include <gmock/gmock.h>

#include <map>

#include "towers/TowerFixture.h"

namespace holdline::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// When each projectile first showed up, and where (its launch point).
struct Shot {
  float time;
  Vec2 from;
};

class FiringTest : public TowerTest {
 protected:
  // Runs `seconds` of frames, noting every new projectile.
  void Watch(float seconds) {
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
      scene.RunFrame();
      for (ObjectId id : Bullets())
        if (seen.emplace(id.Packed(), true).second)
          shots.push_back({scene.time().Time(), scene.Get(id)->Position().xy()});
    }
  }
  std::map<uint64_t, bool> seen;
  std::vector<Shot> shots;
};

TEST_F(FiringTest, VolleyOfThreeShotsIsSpacedByTheGapAndFollowedByTheCycleWait) {
  BulletSpec slow;
  slow.speed = 0.1f;  // every projectile stays in the air for the whole test
  TowerSpec setup;
  setup.spawnPoints = 3;
  setup.bullet = BulletTemplate(slow);
  Place(TowerTemplate(setup), {0.0f, 0.0f});
  Enemy({1.5f, 0.0f});
  Watch(3.2f);
  ASSERT_GE(shots.size(), 6u);
  // Each wait is due at a deadline; a shot shows in the first frame at or after it.
  EXPECT_NEAR(shots[1].time - shots[0].time, 0.19f, kFrame);
  EXPECT_NEAR(shots[2].time - shots[1].time, 0.19f, kFrame);
  EXPECT_NEAR(shots[3].time - shots[2].time, 0.19f + 1.0f, kFrame);
  EXPECT_NEAR(shots[4].time - shots[3].time, 0.19f, kFrame);
  for (size_t k = 0; k < 6; ++k)
    EXPECT_NEAR(shots[k].from.y, 0.1f * static_cast<float>(k % 3), 1e-4f) << "shot " << k;
}

TEST_F(FiringTest, LosingTheLockEndsTheVolleyAndTheNextStartsAtTheFirstPoint) {
  BulletSpec slow;
  slow.speed = 0.1f;
  TowerSpec setup;
  setup.spawnPoints = 3;
  setup.bullet = BulletTemplate(slow);
  TowerController& tower = Place(TowerTemplate(setup), {0.0f, 0.0f});
  EnemyController& enemy = Enemy({1.5f, 0.0f});
  ASSERT_TRUE(RunUntil([&] { return !Bullets().empty(); }));
  Watch(0.0f);
  enemy.object().SetPosition({20.0f, 0.0f});
  Watch(1.0f);
  EXPECT_EQ(shots.size(), 1u);
  EXPECT_FALSE(tower.lockOnTarget->targetLocked);

  enemy.object().SetPosition({1.5f, 0.0f});
  Watch(1.5f);
  ASSERT_GE(shots.size(), 2u);
  EXPECT_NEAR(shots[1].from.y, 0.0f, 1e-4f);
}

TEST_F(FiringTest, ShotsCarryTheCurrentDamageAndPlayThroughThePool) {
  TowerSpec setup;
  setup.bullet = BulletTemplate();
  TowerController& tower = Place(TowerTemplate(setup), {0.0f, 0.0f});
  tower.buff = 0.25f;
  tower.Boost();
  EXPECT_EQ(tower.currentDamage, 12);  // 10 + 2.5 truncated
  Enemy({1.5f, 0.0f});
  ASSERT_TRUE(RunUntil([&] { return !Bullets().empty(); }));
  EXPECT_EQ(scene.Get(Bullets().front())->Get<BulletController>()->damage, 12);
  EXPECT_EQ(tower.shotSound->sound()->playCount, 1u);
  EXPECT_EQ(audio->SoundsList().size(), 1u);
}

TEST_F(TowerTest, EarthquakeIgnoresAirEnemiesAndShakesEveryGroundEnemyInRange) {
  TowerSpec setup;
  setup.mode = Mode::kEarthquake;
  setup.quakeDuration = 0.1f;
  TowerController& quake = Place(TowerTemplate(setup), {0.0f, 0.0f});
  EnemyController& flyer = Enemy({1.0f, 0.0f}, true);
  for (int i = 0; i < 150; ++i) {
    scene.RunFrame();
    ASSERT_FALSE(Shown(quake.quakeEffect));
  }
  EXPECT_EQ(quake.quakeSound->sound()->playCount, 0u);
  EXPECT_EQ(flyer.currentHp, 1000);

  EnemyController& walker = Enemy({0.0f, 1.0f});
  EnemyController& crawler = Enemy({-1.0f, -1.0f});
  EnemyController& outside = Enemy({2.5f, 0.0f});
  ASSERT_TRUE(RunUntil([&] { return Shown(quake.quakeEffect); }, 70));
  EXPECT_EQ(walker.currentHp, 990);
  EXPECT_EQ(crawler.currentHp, 990);
  EXPECT_EQ(quake.quakeSound->sound()->playCount, 1u);
  Seconds(0.1f);
  EXPECT_FALSE(Shown(quake.quakeEffect));
  Seconds(2.0f);  // one quake a second
  EXPECT_EQ(walker.currentHp, 970);
  EXPECT_EQ(crawler.currentHp, 970);
  EXPECT_EQ(flyer.currentHp, 1000);
  EXPECT_EQ(outside.currentHp, 1000);
}

TEST_F(TowerTest, EarthquakeBashesAboutOneGroundEnemyInSix) {
  TowerSpec setup;
  setup.mode = Mode::kEarthquake;
  setup.fireRates = {10.0f, 10.0f, 10.0f, 10.0f, 10.0f};
  setup.quakeDuration = 0.05f;
  Place(TowerTemplate(setup), {0.0f, 0.0f});
  EnemyController& walker = Enemy({0.5f, 0.0f}, false, 1000000);
  int bashed = 0;
  for (int quakes = 0; quakes < 400; ++quakes) {
    const int before = walker.currentHp;
    ASSERT_TRUE(RunUntil([&] { return walker.currentHp != before; }, 20));
    if (walker.Bashed()) ++bashed;
    // A bash lasts two seconds; end it so the next draw is seen on its own.
    walker.object().SetPosition({9.0f, 0.0f});
    Seconds(2.1f);
    walker.object().SetPosition({0.5f, 0.0f});
    if (quakes == 60) break;
  }
  EXPECT_GT(bashed, 2);
  EXPECT_LT(bashed, 25);
}

// --- Boost aura -------------------------------------------------------------------------------------

class BoostTest : public TowerTest {
 protected:
  ObjectId Booster(std::vector<int> percent) {
    TowerSpec setup;
    setup.mode = Mode::kBoost;
    setup.damages = std::move(percent);
    setup.ranges = {1.5f, 1.5f, 1.5f, 2.0f, 2.0f};
    setup.fireRates = {0, 0, 0, 0, 0};
    return TowerTemplate(setup);
  }
};

TEST_F(BoostTest, BoostsFromTwoTowersAddUpAndOnlyDamageIsRaised) {
  TowerController& gun = Place(TowerTemplate({}), {0.0f, 0.0f});
  TowerController& first = Place(Booster({50, 55, 60, 65, 70}), {1.0f, 0.0f});
  TowerController& second = Place(Booster({25, 30, 35, 40, 45}), {0.0f, 1.0f});
  EXPECT_EQ(gun.buff, 0.75f);
  EXPECT_EQ(gun.currentDamage, 17);  // 10 + 7.5 truncated
  EXPECT_EQ(gun.currentRange, 2.0f);
  EXPECT_EQ(gun.currentFireRate, 1.0f);
  // Boost towers never boost each other.
  EXPECT_EQ(first.buff, 0.0f);
  EXPECT_EQ(second.buff, 0.0f);
  Frames(1);
  EXPECT_TRUE(Shown(gun.buffGlow));
  EXPECT_FALSE(Shown(first.buffGlow));

  Click(gun);
  EXPECT_TRUE(Shown(Game().buffCanvas));
  EXPECT_EQ(TextOf(Game().buffValue), "75%");
  EXPECT_EQ(TextOf(Game().damageTextUp), "17");
  EXPECT_EQ(TextOf(Game().damageTextPlus), "24");  // 14 + 10.5 truncated
}

// The boosted damage truncates the float product of the boost and the damage, so a boost must be
// the nearest float to its percent: 10 % of 10 adds 1, not 0.
TEST_F(BoostTest, BoostedDamageIsTruncatedFromTheExactPercent) {
  struct Case {
    int percent;
    int damage;
    int boosted;
  };
  const Case cases[] = {{10, 10, 11}, {15, 20, 23}, {25, 10, 12}, {30, 14, 18}, {20, 4, 4}};
  float x = 0.0f;
  for (const Case& c : cases) {
    TowerSpec setup;
    setup.damages.assign(5, c.damage);
    TowerController& gun = Place(TowerTemplate(setup), {x, 0.0f});
    Place(Booster(std::vector<int>(5, c.percent)), {x + 1.0f, 0.0f});
    EXPECT_EQ(gun.currentDamage, c.boosted) << c.percent << " % of " << c.damage;
    x += 10.0f;
  }
}

// A boost tower's removal takes back exactly what it granted: each receiver ends as if the removed
// tower had never been there (no residue of subtracted fractions), and a tower that received less
// from it than it gives now (built beside it during its upgrade, when its trigger was 0.1) is not
// left with a negative boost.
TEST_F(BoostTest, RemovalRestoresEachReceiverExactly) {
  TowerController& gun = Place(TowerTemplate({}), {0.0f, 0.0f});
  TowerController& reference = Place(TowerTemplate({}), {-1.0f, 1.5f});  // in the large one's aura only
  TowerController& small = Place(Booster({10, 15, 20, 25, 30}), {1.0f, 0.0f});
  TowerController& large = Place(Booster({20, 25, 30, 35, 40}), {0.0f, 1.0f});
  ASSERT_GT(gun.buff, reference.buff);

  large.Upgrade(Game().upgradingMenu);
  TowerController& late = Place(TowerTemplate({}), {-1.0f, 1.0f});
  EXPECT_EQ(late.buff, 0.0f);
  Seconds(1.05f);
  ASSERT_EQ(large.level, 1);
  EXPECT_GT(late.buff, 0.0f);  // the raise of the upgrade only, 25 - 20 percent
  EXPECT_LT(late.buff, 0.1f);
  EXPECT_EQ(gun.Grants().size(), 3u);

  small.DestroyThisTower();
  EXPECT_EQ(gun.buff, reference.buff);
  EXPECT_EQ(gun.currentDamage, reference.currentDamage);
  large.DestroyThisTower();
  for (TowerController* t : {&gun, &reference, &late}) {
    EXPECT_EQ(t->buff, 0.0f);
    EXPECT_EQ(t->currentDamage, 10);
  }
  Frames(1);
  EXPECT_FALSE(Shown(gun.buffGlow));
  EXPECT_FALSE(Shown(late.buffGlow));
}

// A tower built later is boosted when its centre lies inside the boost tower's range trigger; the
// boost tower's own grant at its first activation reaches every tower whose body overlaps its range.
TEST_F(BoostTest, ATowerBuiltLaterIsBoostedWhenItsCentreIsInsideTheTrigger) {
  const ObjectId gun = TowerTemplate({});
  TowerController& before = Build(gun, {1.8f, 0.0f});  // centre outside 1.5, body reaching in
  TowerController& booster = Build(Booster({20, 25, 30, 35, 40}), {0.0f, 0.0f});
  TowerController& inside = Build(gun, {0.0f, 1.2f});
  TowerController& outside = Build(gun, {-1.8f, 0.0f});
  EXPECT_GT(before.buff, 0.0f);
  EXPECT_EQ(inside.buff, before.buff);
  EXPECT_EQ(inside.currentDamage, 12);
  EXPECT_EQ(outside.buff, 0.0f);
  // A sale is announced too, and boosts nobody.
  Click(inside);
  Game().SellTower();
  EXPECT_EQ(before.Grants().size(), 1u);
  EXPECT_EQ(booster.buff, 0.0f);
}

// --- Selection, upgrade and sale --------------------------------------------------------------------

TEST_F(TowerTest, SelectionFillsThePanelAndAClickOnGroundClearsIt) {
  TowerController& tower = Place(TowerTemplate({}), {0.0f, 0.0f});
  TowerController& other = Place(TowerTemplate({}), {3.0f, 0.0f});
  Click(other);
  Click(tower);
  EXPECT_TRUE(tower.active);
  EXPECT_FALSE(other.active);
  EXPECT_TRUE(Shown(tower.glow));
  EXPECT_FALSE(Shown(other.glow));
  EXPECT_EQ(tower.circle->sprite->color, Color::White());
  EXPECT_EQ(other.circle->sprite->color, Color::Clear());
  EXPECT_EQ(Game().pressedTower.Get(), &tower);
  EXPECT_TRUE(Shown(Game().upgradeMenu));
  EXPECT_FALSE(Shown(Game().upgradingMenu));
  GameController& g = Game();
  EXPECT_EQ(TextOf(g.towerNameTextUp), "Test tower");
  EXPECT_EQ(TextOf(g.descriptionText), "A tower for tests.");
  EXPECT_EQ(TextOf(g.costTextUp), "10");
  EXPECT_EQ(TextOf(g.damageTextUp), "10");
  EXPECT_EQ(TextOf(g.rangeTextUp), "2");
  EXPECT_EQ(TextOf(g.fireRateTextUp), "1");
  EXPECT_EQ(TextOf(g.costTextUpPlus), "+15");
  EXPECT_EQ(TextOf(g.damageTextPlus), "14");
  EXPECT_EQ(TextOf(g.rangeTextPlus), "");     // the same range at level 1
  EXPECT_EQ(TextOf(g.fireRateTextPlus), "");  // and the same rate
  EXPECT_EQ(TextOf(g.sellText), "Sell $5");
  EXPECT_TRUE(Shown(g.upgradeButton));
  EXPECT_TRUE(g.upgradeButton->ui->pressable);
  EXPECT_FALSE(Shown(g.buffCanvas));

  ground->OnPointerClick();  // a click on empty ground
  EXPECT_FALSE(tower.active);
  EXPECT_FALSE(Shown(tower.glow));
  EXPECT_EQ(tower.circle->sprite->color, Color::Clear());
  EXPECT_FALSE(Shown(g.upgradeMenu));
}

TEST_F(TowerTest, BoostTowerShowsItsDamageAsPercent) {
  TowerSpec setup;
  setup.mode = Mode::kBoost;
  TowerController& booster = Place(TowerTemplate(setup), {0.0f, 0.0f});
  Click(booster);
  EXPECT_EQ(TextOf(Game().damageTextUp), "10%");
  EXPECT_EQ(TextOf(Game().damageTextPlus), "14%");
}

TEST_F(TowerTest, EachUpgradeTakesLevelPlusOneSecondsAndTheTopLevelHidesTheButton) {
  GameController& g = Game();
  g.ChangeMoney(1000);
  TowerController& tower = Place(TowerTemplate({}), {0.0f, 0.0f});
  Click(tower);
  for (int from = 0; from < 4; ++from) {
    g.LevelUp();
    ASSERT_TRUE(tower.upgrading);
    EXPECT_TRUE(Shown(g.upgradingMenu));
    EXPECT_TRUE(Shown(tower.darkImgForUp));
    int frames = 0;
    while (tower.upgrading && frames < 1000) {
      scene.RunFrame();
      ++frames;
      if (tower.upgrading) {
        const float share = tower.UpgradePercent() * 0.01f;
        EXPECT_FLOAT_EQ(tower.upgradeProgress->ui->rect.size.x, 200.0f * share);
      }
    }
    EXPECT_NEAR(static_cast<float>(frames) / 60.0f, static_cast<float>(from + 1), kFrame * 1.5f);
    EXPECT_EQ(tower.level, from + 1);
    EXPECT_FALSE(Shown(g.upgradingMenu));
    EXPECT_FALSE(Shown(tower.darkImgForUp));
    EXPECT_EQ(tower.chevron->sprite->image, "chevron" + std::to_string(from + 1));
  }
  EXPECT_EQ(tower.currentCost, 10 + 15 + 20 + 30 + 40);
  EXPECT_EQ(tower.currentDamage, 40);
  EXPECT_EQ(tower.currentRange, 3.0f);
  EXPECT_EQ(TextOf(g.costTextUp), "115");
  EXPECT_EQ(TextOf(g.damageTextUp), "40");
  EXPECT_EQ(TextOf(g.rangeTextUp), "3");
  EXPECT_EQ(TextOf(g.fireRateTextUp), "2");
  for (const ObjectRef& plus : {g.costTextUpPlus, g.damageTextPlus, g.rangeTextPlus, g.fireRateTextPlus})
    EXPECT_EQ(TextOf(plus), "");
  EXPECT_FALSE(Shown(g.upgradeButton));
  EXPECT_EQ(TextOf(g.sellText), "Sell $57");
  EXPECT_THAT(scene.log().Lines(), testing::Contains("Башня Test tower получила top уровень"));
  const int money = g.currentMoney;
  g.LevelUp();
  EXPECT_EQ(g.currentMoney, money);
}

// A tower never runs two upgrades at once: the button is out of reach while it upgrades and the
// handler refuses as well.
TEST_F(TowerTest, LevelUpDuringAnUpgradeDoesNothing) {
  GameController& g = Game();
  TowerController& tower = Place(TowerTemplate({}), {0.0f, 0.0f});
  Click(tower);
  g.LevelUp();
  EXPECT_EQ(g.currentMoney, 85);
  EXPECT_FALSE(g.upgradeButton->ui->pressable);
  g.LevelUp();
  EXPECT_EQ(g.currentMoney, 85);
  g.ChangeMoney(100);  // a change of money does not make it pressable either
  EXPECT_FALSE(g.upgradeButton->ui->pressable);
  Seconds(1.1f);
  EXPECT_EQ(tower.level, 1);
  EXPECT_FALSE(tower.upgrading);
  EXPECT_TRUE(g.upgradeButton->ui->pressable);
  Seconds(3.0f);
  EXPECT_EQ(tower.level, 1);
  EXPECT_EQ(tower.currentCost, 25);
}

TEST_F(TowerTest, UpgradeButtonFollowsTheMoney) {
  GameController& g = Game();
  g.ChangeMoney(14 - g.currentMoney);
  TowerController& tower = Place(TowerTemplate({}), {0.0f, 0.0f});
  Click(tower);
  EXPECT_FALSE(g.upgradeButton->ui->pressable);
  g.LevelUp();
  EXPECT_FALSE(tower.upgrading);
  g.ChangeMoney(1);
  EXPECT_TRUE(g.upgradeButton->ui->pressable);
}

TEST_F(TowerTest, TwoUpgradingTowersEachShowOnlyTheirOwnBar) {
  GameController& g = Game();
  TowerController& first = Place(TowerTemplate({}), {0.0f, 0.0f});
  TowerController& second = Place(TowerTemplate({}), {3.0f, 0.0f});
  Click(first);
  g.LevelUp();
  Click(second);
  g.LevelUp();
  EXPECT_TRUE(Shown(second.upgradeProgress));
  EXPECT_FALSE(Shown(first.upgradeProgress));
  Click(first);
  EXPECT_TRUE(Shown(g.upgradingMenu));
  EXPECT_TRUE(Shown(first.upgradeProgress));
  EXPECT_FALSE(Shown(second.upgradeProgress));
}

TEST_F(TowerTest, SaleRefundsHalfOfWhatWasPaid) {
  GameController& g = Game();
  TowerController& tower = Place(TowerTemplate({}), {0.0f, 0.0f});
  const ObjectId id = tower.id();
  Click(tower);
  g.LevelUp();
  Seconds(1.1f);
  ASSERT_EQ(tower.currentCost, 25);
  EXPECT_EQ(TextOf(g.sellText), "Sell $12");
  const int money = g.currentMoney;
  const ObjectId progressCopy = tower.upgradeProgress.id();
  g.SellTower();
  EXPECT_EQ(g.currentMoney, money + 12);
  EXPECT_FALSE(Shown(g.upgradeMenu));
  EXPECT_TRUE(g.sellTowerSound->sound()->playing);
  EXPECT_FLOAT_EQ(g.sellTowerSound->sound()->position, 0.05f);
  g.SellTower();  // the same tower, still standing until the end of the frame
  EXPECT_EQ(g.currentMoney, money + 12);
  Frames(1);
  EXPECT_EQ(scene.Get(id), nullptr);
  EXPECT_EQ(scene.Get(progressCopy), nullptr);
}

TEST_F(TowerTest, SaleDuringAnUpgradeLosesThePriceOfThatUpgrade) {
  GameController& g = Game();
  TowerController& tower = Place(TowerTemplate({}), {0.0f, 0.0f});
  const ObjectRef shotSound = tower.shotSound;
  Click(tower);
  g.LevelUp();
  Seconds(0.5f);
  const int money = g.currentMoney;
  g.SellTower();
  EXPECT_EQ(g.currentMoney, money + 5);
  // The shot sound stays one more second, under the audio controller.
  Frames(1);
  ASSERT_TRUE(shotSound);
  EXPECT_EQ(shotSound->parent(), audio->id());
  Seconds(1.0f);
  EXPECT_FALSE(shotSound);
}

}  // namespace
}  // namespace holdline::test
