// The marker's tap against the plain build check on random situations: mazes of towers and walk
// blockers, pockets around the tapped cell, and up to 200 ground and air enemies anywhere, some
// in the pockets. Both must refuse the same taps and write the same log lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "construction/ConstructionFixture.h"
#include "construction/LiteralBuildCheck.h"
#include "platform/Random.h"

namespace holdline::test {
namespace {

constexpr int kSituations = 1500;

struct Tally {
  int routeCut = 0;
  int trap = 0;
  int builtAfterCutOffProbe = 0;
  int built = 0;
};

// Towers clustered around the tapped cell, a maze elsewhere, a few walk blockers and enemies.
void Arrange(ConstructionRig& r, Random& rng, Vec2 tapped) {
  const float density = rng.Range(0.0f, 0.35f);
  for (int y = -3; y <= 8; ++y)
    for (int x = -4; x <= 4; ++x) {
      const Vec2 cell{static_cast<float>(x), static_cast<float>(y)};
      if (Approximately(cell, tapped)) continue;
      const float dx = std::fabs(cell.x - tapped.x);
      const float dy = std::fabs(cell.y - tapped.y);
      const float near = dx <= 1 && dy <= 1 ? 0.55f : (dx <= 2 && dy <= 2 ? 0.45f : density);
      const float roll = rng.Range(0.0f, 1.0f);
      if (roll < near) {
        r.PlaceTower(cell);
      } else if (roll < near + 0.03f) {
        GameObject& block = r.scene.Create("walkBlock");
        block.SetPosition(cell);
        block.SetCollider(r.Box("Obstacle", {0.9f, 0.9f}));
      }
    }
  const int counts[] = {0, 1, 3, 10, 50, 200};
  const int enemies = counts[rng.Range(0, 6)];
  for (int i = 0; i < enemies; ++i) {
    // Half of them close to the tapped cell, where the pockets are.
    const bool close = rng.Range(0, 2) == 0;
    const Vec2 at = close ? Vec2{tapped.x + rng.Range(-3.0f, 3.0f), tapped.y + rng.Range(-3.0f, 3.0f)}
                          : Vec2{rng.Range(-4.5f, 4.5f), rng.Range(-4.5f, 14.5f)};
    r.PlaceEnemy(at, rng.Range(0, 7) == 0 ? "AirEnemy" : "Enemy");
  }
}

TEST(BuildCheckDifferentialTest, TheMarkerDecidesAndLogsAsThePlainCheck) {
  Random rng(20240917);
  Tally tally;
  for (int situation = 0; situation < kSituations; ++situation) {
    SCOPED_TRACE(situation);
    ConstructionOptions options;
    options.startMoney = 1000000;
    ConstructionRig r(options);
    // Enemies next to the cell must not turn the tap away before the check this test is about.
    r.scene.Get(r.marker)->Get<ZoneMarkerController>()->enemyLayer = 0;
    const Vec2 tapped{static_cast<float>(rng.Range(-4, 5)), static_cast<float>(rng.Range(-3, 9))};
    Arrange(r, rng, tapped);
    r.Game().selectedTower = r.scene.Get(r.gun)->Get<TowerController>();
    r.scene.Instantiate(r.marker, {tapped.x, tapped.y, 0.0f}, Quat::Identity());
    r.scene.RunFrame();

    // The plain check, with a stand-in for the new tower on the cell.
    ReferencePathFinder reference(r.scene.physics(), r.scene.log());
    reference.SolidLayer = r.scene.Mask({"Tower", "Obstacle"});
    LiteralBuildCheck literal(r.scene, reference);
    r.PlaceTower(tapped);
    const ObjectId standIn = r.scene.FindAllWithTag("Tower").back();
    r.scene.log().Take();
    const bool refused = literal.Refused(tapped, tapped, {0.0f, 13.0f}, {0.0f, -4.0f});
    std::vector<std::string> expected = r.scene.log().Take();
    if (refused) expected.push_back("БЛОКИРОВКА!");
    r.scene.Destroy(standIn);
    r.scene.RunFrame();
    r.scene.log().Take();

    r.Tap(tapped);
    const std::vector<std::string> lines = r.scene.log().Take();
    const bool built = r.HasTower(tapped);
    ASSERT_EQ(built, !refused);
    ASSERT_EQ(lines, expected);
    ASSERT_EQ(r.Game().currentMoney, refused ? 1000000 : 1000000 - 10);

    if (!refused) {
      ++tally.built;
      tally.builtAfterCutOffProbe += literal.probedCutOff ? 1 : 0;
    } else if (literal.probedCutOff) {
      ++tally.trap;
    } else {
      ++tally.routeCut;
    }
  }
  // The situations reach every branch of the check, each many times.
  EXPECT_GE(tally.routeCut, 50);
  EXPECT_GE(tally.trap, 50);
  EXPECT_GE(tally.builtAfterCutOffProbe, 50);
  EXPECT_GE(tally.built, 200);
}

}  // namespace
}  // namespace holdline::test
