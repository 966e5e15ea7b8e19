/*
 * Holds the rounding, comparison, quaternion and vector functions to tables of worked answers,
 * with most cases placed where a simpler formula would go wrong. Rounding is checked by value and
 * then by bit pattern, since == cannot tell the two zeros apart. Angles are in degrees and are
 * compared with a tolerance, on the circle where a result may fall on either side of 0.
 */
#include "platform/Math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/StdBackport.h"

namespace holdline {
namespace {

TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    float in;
    int out;
  };
  // The last two rows catch rounding done as floor(x + 0.5) in float: 8388609 + 0.5 is a tie that
  // becomes 8388610, and 0.49999997 + 0.5 becomes 1.
  const Case cases[] = {{0.0f, 0},
                        {0.4f, 0},
                        {0.5f, 0},
                        {0.6f, 1},
                        {1.5f, 2},
                        {2.5f, 2},
                        {3.5f, 4},
                        {2.49f, 2},
                        {2.51f, 3},
                        {-0.4f, 0},
                        {-0.5f, 0},
                        {-0.6f, -1},
                        {-1.5f, -2},
                        {-2.5f, -2},
                        {-3.5f, -4},
                        {-2.51f, -3},
                        {7.0f, 7},
                        {-7.0f, -7},
                        {8388609.0f, 8388609},
                        {0.49999997f, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    EXPECT_EQ(RoundHalfEvenF(c.in), static_cast<float>(c.out)) << c.in;
  }
}

TEST(RoundHalfEvenTest, FloatResultsKeepTheirBitsAtTheEdges) {
  // Compared bit for bit: the sign of a zero and the exact value near 2^23 both matter.
  struct Case {
    float in;
    float out;
  };
  // Only an input of -0 gives -0; small negative values give +0. Below 2^23 (8388608) a float can
  // still hold a half, the last being 8388607.5; from there on each float is whole and must come
  // back unchanged.
  const Case cases[] = {{0.0f, 0.0f},
                        {-0.0f, -0.0f},
                        {-0.3f, 0.0f},  // rounds to +0, not -0
                        {-0.5f, 0.0f},
                        {1e-45f, 0.0f},
                        {-1e-45f, 0.0f},
                        {0.5000001f, 1.0f},
                        {-0.5000001f, -1.0f},
                        {4194302.5f, 4194302.0f},
                        {4194303.5f, 4194304.0f},
                        {8388606.5f, 8388606.0f},
                        {8388607.5f, 8388608.0f},
                        {-8388607.5f, -8388608.0f},
                        {8388607.0f, 8388607.0f},
                        {8388608.0f, 8388608.0f},
                        {-8388609.0f, -8388609.0f},
                        {16777218.0f, 16777218.0f},
                        {1e20f, 1e20f},
                        {-3.4028235e38f, -3.4028235e38f},
                        {INFINITY, INFINITY},
                        {-INFINITY, -INFINITY}};
  for (const Case& c : cases)
    EXPECT_EQ(BitCast<uint32_t>(RoundHalfEvenF(c.in)), BitCast<uint32_t>(c.out)) << c.in;
  // A NaN comes back as it went in, payload and sign included.
  const float quiet = BitCast<float>(0xffc01234u);
  EXPECT_EQ(BitCast<uint32_t>(RoundHalfEvenF(quiet)), 0xffc01234u);
}

// Converting a NaN or an out-of-range float to int is undefined in C++, so the int form must
// settle these first: NaN gives 0 and the rest stop at the nearest int limit. The float form has
// no such limit and keeps the NaN.
TEST(RoundHalfEvenTest, ValuesWithoutAnIntegerDoNotCrash) {
  EXPECT_EQ(RoundHalfEven(NAN), 0);
  EXPECT_EQ(RoundHalfEven(INFINITY), INT_MAX);
  EXPECT_EQ(RoundHalfEven(-INFINITY), INT_MIN);
  EXPECT_EQ(RoundHalfEven(1e20f), INT_MAX);
  EXPECT_TRUE(std::isnan(RoundHalfEvenF(NAN)));
}

TEST(ApproximatelyTest, ThresholdIsOnTheSquaredDistance) {
  // 1e-5 apart is a squared distance of 1e-10: not equal; 0.9e-5 apart is.
  EXPECT_TRUE(Approximately(Vec2{1, 2}, Vec2{1, 2}));
  EXPECT_TRUE(Approximately(Vec2{0, 0}, Vec2{0.9e-5f, 0}));
  EXPECT_FALSE(Approximately(Vec2{0, 0}, Vec2{1.1e-5f, 0}));
  // The components add up: each alone is close enough, together they are not.
  EXPECT_TRUE(Approximately(Vec3{0, 0, 0}, Vec3{0.8e-5f, 0, 0}));
  // Each component adds 6.4e-11, below the 1e-10 limit; the sum, 1.28e-10, is above it.
  EXPECT_FALSE(Approximately(Vec3{0, 0, 0}, Vec3{0.8e-5f, 0.8e-5f, 0}));
  EXPECT_TRUE(Approximately(Color{1, 1, 1, 1}, Color{1, 1, 1, 1 - 0.9e-5f}));
  // Alpha counts like the other channels.
  EXPECT_FALSE(Approximately(Color{1, 1, 1, 1}, Color{1 - 0.8e-5f, 1, 1, 1 - 0.8e-5f}));
  EXPECT_FALSE(Approximately(Color::White(), Color::Clear()));
}

TEST(QuatTest, EulerZRoundTripsIntoZeroTo360) {
  struct Case {
    float in;
    float out;
  };
  const Case cases[] = {{0, 0},     {45, 45},   {90, 90},    {179, 179},   {180, 180},
                        {181, 181}, {270, 270}, {359, 359},  {360, 0},     {-90, 270},
                        {-1, 359},  {450, 90},  {-180, 180}, {0.5f, 0.5f}, {-0.0001f, 359.9999f}};
  // The result must lie in [0, 360), so 360 itself is not allowed. The remainder maps a difference
  // to -180..180: for an input of 360, an answer of 359.9999 is only 0.0001 away from the expected
  // 0.
  for (const Case& c : cases) {
    const float z = Quat::FromEulerZ(c.in).EulerZ();
    EXPECT_GE(z, 0.0f) << c.in;
    EXPECT_LT(z, 360.0f) << c.in;
    // 360 and 0 are the same rotation; compare on the circle.
    const float apart = std::fabs(std::remainder(z - c.out, 360.0f));
    EXPECT_LT(apart, 1e-3f) << c.in << " gave " << z;
  }
}

// Floats just below 360 are about 3e-5 apart, so -1e-6 + 360 rounds to exactly 360. Adding a full
// turn to a negative angle is therefore not enough to stay inside the range.
TEST(QuatTest, TinyNegativeAngleStaysBelow360) {
  Quat q = Quat::FromEulerZ(-1e-6f);
  EXPECT_LT(q.EulerZ(), 360.0f);
  EXPECT_GE(q.EulerZ(), 0.0f);
}

TEST(QuatTest, LerpAndSlerpHalfWay) {
  const Quat a = Quat::FromEulerZ(0);
  const Quat b = Quat::FromEulerZ(90);
  EXPECT_NEAR(Lerp(a, b, 0.5f).EulerZ(), 45.0f, 1e-3f);
  EXPECT_NEAR(Slerp(a, b, 0.5f).EulerZ(), 45.0f, 1e-3f);
  // A quarter of the way tells the two blends apart: a normalised linear blend would give about
  // 21.6 degrees here, while Slerp turns at an even rate. That is why only Slerp is checked at
  // this point.
  EXPECT_NEAR(Slerp(a, b, 0.25f).EulerZ(), 22.5f, 1e-3f);
  // t is clamped.
  EXPECT_NEAR(Lerp(a, b, 2.0f).EulerZ(), 90.0f, 1e-3f);
  EXPECT_NEAR(Slerp(a, b, -1.0f).EulerZ(), 0.0f, 1e-3f);

  // 350 -> 10 goes the short way through 0, not back through 180.
  const Quat from = Quat::FromEulerZ(350);
  const Quat to = Quat::FromEulerZ(10);
  const float viaLerp = Lerp(from, to, 0.5f).EulerZ();
  const float viaSlerp = Slerp(from, to, 0.5f).EulerZ();
  EXPECT_LT(std::fabs(std::remainder(viaLerp, 360.0f)), 1e-3f) << viaLerp;
  EXPECT_LT(std::fabs(std::remainder(viaSlerp, 360.0f)), 1e-3f) << viaSlerp;

  // The blend stays a unit quaternion.
  const Quat half = Lerp(a, Quat::FromEulerZ(170), 0.5f);
  // A plain average of these two would have a squared length of about 0.54.
  EXPECT_NEAR(half.x * half.x + half.y * half.y + half.z * half.z + half.w * half.w, 1.0f, 1e-6f);
}

TEST(QuatTest, AngleBetweenRotations) {
  // Exactly 0 is expected: a dot product one float step below 1, put through acos, would already
  // give about 0.04 degrees.
  EXPECT_EQ(Angle(Quat::FromEulerZ(37), Quat::FromEulerZ(37)), 0.0f);
  EXPECT_NEAR(Angle(Quat::FromEulerZ(0), Quat::FromEulerZ(90)), 90.0f, 1e-3f);
  EXPECT_NEAR(Angle(Quat::FromEulerZ(350), Quat::FromEulerZ(10)), 20.0f, 1e-3f);
  EXPECT_NEAR(Angle(Quat::FromEulerZ(0), Quat::FromEulerZ(180)), 180.0f, 1e-3f);
  // The smaller of the two ways round is the answer, so 270 counts as 90.
  EXPECT_NEAR(Angle(Quat::FromEulerZ(0), Quat::FromEulerZ(270)), 90.0f, 1e-3f);
}

TEST(QuatTest, ProductComposesAndRotatesVectors) {
  // Both turns are about Z, so this shows that the angles add up but not in which order the
  // product applies them.
  const Quat q = Quat::FromEulerZ(30) * Quat::FromEulerZ(60);
  EXPECT_NEAR(q.EulerZ(), 90.0f, 1e-3f);
  EXPECT_LT(Distance(Rotate(q, Vec3{1, 0, 0}), Vec3{0, 1, 0}), 1e-6f);
  EXPECT_LT(Distance(Rotate(Quat::FromEulerZ(180), Vec3{1, 2, 3}), Vec3{-1, -2, 3}), 1e-5f);
  EXPECT_EQ(Quat{}.Normalized(), Quat::Identity());
  // A zero quaternion has no direction, and dividing by its length would give NaN; identity is the
  // agreed answer.
  EXPECT_EQ((Quat{0, 0, 0, 0}).Normalized(), Quat::Identity());
}

TEST(VectorTest, SignedAngleIsHalfOpenAt180) {
  struct Case {
    Vec2 from;
    Vec2 to;
    float degrees;
  };
  // Counter-clockwise is positive, and opposite vectors give +180, never -180, even when a
  // component is -0. Length does not matter, and a zero vector gives 0.
  const Case cases[] = {{{1, 0}, {0, 1}, 90},       {{1, 0}, {0, -1}, -90}, {{1, 0}, {-1, 0}, 180},
                        {{1, 0}, {-1, -0.0f}, 180}, {{0, 2}, {0, 5}, 0},    {{1, 1}, {-1, 1}, 90},
                        {{0, 0}, {1, 0}, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(SignedAngle(c.from, c.to), c.degrees, 1e-4f) << c.from.x << "," << c.from.y;
  }
}

TEST(VectorTest, LerpClampsAndMoveTowardsNeverOvershoots) {
  EXPECT_EQ(Lerp(Vec2{0, 0}, Vec2{10, 20}, 0.5f), (Vec2{5, 10}));
  EXPECT_EQ(Lerp(Vec2{0, 0}, Vec2{10, 20}, 1.5f), (Vec2{10, 20}));
  EXPECT_EQ(Lerp(Vec3{0, 0, 0}, Vec3{10, 20, 30}, -1.0f), (Vec3{0, 0, 0}));

  // The target is 5 away, so steps of 10 and 5 both land on it; a step of 1 covers a fifth of the
  // way, (0.6, 0.8).
  EXPECT_EQ(MoveTowards(Vec3{0, 0, 0}, Vec3{3, 4, 0}, 10.0f), (Vec3{3, 4, 0}));
  EXPECT_EQ(MoveTowards(Vec3{0, 0, 0}, Vec3{3, 4, 0}, 5.0f), (Vec3{3, 4, 0}));
  const Vec3 partway = MoveTowards(Vec3{0, 0, 0}, Vec3{3, 4, 0}, 1.0f);
  EXPECT_NEAR(partway.x, 0.6f, 1e-6f);
  EXPECT_NEAR(partway.y, 0.8f, 1e-6f);
  // With no distance to cover, dividing by it would give NaN.
  EXPECT_EQ(MoveTowards(Vec3{1, 1, 0}, Vec3{1, 1, 0}, 0.0f), (Vec3{1, 1, 0}));
  EXPECT_FLOAT_EQ(Distance(Vec2{0, 0}, Vec2{3, 4}), 5.0f);
}

}  // namespace
}  // namespace holdline
