/*
 * Tests the math commands. The degree-based trigonometry is compared with double-precision
 * references to within one unit in the last place, and some angles must come out exact. Roots,
 * rounding, powers and logarithms are checked, including their edge results. The random generator
 * must start from state 4660 and step by 48271 modulo 2^31 - 1. The tests also pin how Rnd and
 * Rand turn its fraction into a range, how SeedRnd normalises a seed, and that math_create
 * restarts the generator.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/commands/math_commands.h"

namespace {

// Copies the float's bytes so that constants can be compared bit for bit.
uint32_t bitsOf(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// Distance in units in the last place between two finite floats.
int64_t ulps(float a, float b) {
  // Maps float bits to integers that order like the values. A negative float (sign bit set)
  // becomes INT32_MIN - i, so -0.0 and +0.0 both map to 0 and neighbouring floats differ by 1.
  auto ordered = [](float f) {
    int32_t i;
    std::memcpy(&i, &f, 4);
    return i < 0 ? int64_t(INT32_MIN) - i : int64_t(i);
  };
  // The difference is taken in 64 bits, so distances between large values of opposite sign cannot
  // overflow.
  return std::llabs(ordered(a) - ordered(b));
}

// Each value is the single-precision result of its definition worked in
// double precision: the argument scaled as a float, the function exact.
constexpr float DEG = 0.017453292f;
constexpr float RAD = 57.29578f;
// d * DEG is rounded to float before widening, so the reference scales its argument exactly as the
// definition does.
float refSin(float d) { return float(std::sin(double(d * DEG))); }
float refCos(float d) { return float(std::cos(double(d * DEG))); }
float refTan(float d) { return float(std::tan(double(d * DEG))); }
// The inverse functions convert to degrees after narrowing to float, so the multiplication by RAD
// is done in float.
float refASin(float x) { return float(std::asin(double(x))) * RAD; }
float refACos(float x) { return float(std::acos(double(x))) * RAD; }
float refATan(float x) { return float(std::atan(double(x))) * RAD; }

// Every test using this fixture starts with a freshly created generator, at state 4660.
struct MathCommands : testing::Test {
  void SetUp() override { ASSERT_TRUE(math_create()); }
};

}  // namespace

TEST(MathFactors, AngleFactorsHaveTheirBitPatterns) {
  EXPECT_EQ(bitsOf(DEG), 0x3C8EFA35u);
  EXPECT_EQ(bitsOf(RAD), 0x42652EE1u);
}

// Sin and Cos are checked at every angle. Tan is skipped at 90 and 270, where the tangent has no
// finite value to compare.
TEST(MathAngles, TrigonometryInDegreesWithinOneUlp) {
  const float angles[] = {0, 1, 30, 45, 60, 89.5f, 90, 135, 180, 270, 359, -45, -720.25f, 1234.5f};
  for (float d : angles) {
    EXPECT_LE(ulps(Sin(d), refSin(d)), 1) << d;
    EXPECT_LE(ulps(Cos(d), refCos(d)), 1) << d;
    if (d != 90 && d != 270) {
      EXPECT_LE(ulps(Tan(d), refTan(d)), 1) << d;
    }
  }
  const float values[] = {-1, -0.75f, -0.5f, -0.1f, 0, 0.1f, 0.5f, 0.70710677f, 0.9f, 1};
  for (float x : values) {
    EXPECT_LE(ulps(ASin(x), refASin(x)), 1) << x;
    EXPECT_LE(ulps(ACos(x), refACos(x)), 1) << x;
  }
  // The ATan arguments run from large negative to 1e20, which covers both limits of the
  // arctangent.
  for (float x : {-1000.0f, -1.0f, -0.25f, 0.0f, 0.25f, 1.0f, 3.0f, 1e20f})
    EXPECT_LE(ulps(ATan(x), refATan(x)), 1) << x;
}

TEST(MathAngles, KnownAngles) {
  EXPECT_EQ(Sin(90), 1.0f);
  EXPECT_EQ(Cos(0), 1.0f);
  EXPECT_EQ(Sin(0), 0.0f);
  EXPECT_EQ(ATan(1), 45.0f);
  // The first argument is the y component: ATan2(1, 0) points straight up at 90, and ATan2(0, -1)
  // gives +180, not -180.
  EXPECT_EQ(ATan2(1, 0), 90.0f);
  EXPECT_EQ(ATan2(0, -1), 180.0f);
  EXPECT_EQ(ATan2(0, 1), 0.0f);
  EXPECT_EQ(ATan2(-1, 0), -90.0f);
  EXPECT_EQ(ASin(1), 90.0f);
  EXPECT_EQ(ACos(-1), 180.0f);
  // 45 and -135 only need to be within one ulp; the other results above must be exact.
  EXPECT_LE(ulps(ATan2(1, 1), 45.0f), 1);
  EXPECT_LE(ulps(ATan2(-1, -1), -135.0f), 1);
  EXPECT_TRUE(std::isnan(ASin(2)));
}

TEST(MathPowers, RootsPowersAndLogarithms) {
  // Each row gives a one-argument command, its input and the expected result.
  const struct {
    float (*command)(float);
    float value, result;
  } cases[] = {
      {Sqr, 16, 4},        {Sqr, 2, 1.41421354f}, {Sqr, 0, 0},
      {Floor, 1.5f, 1},    {Floor, -1.5f, -2},    {Floor, -0.0f, -0.0f}, {Floor, 3, 3},
      {Ceil, 1.5f, 2},     {Ceil, -1.5f, -1},     {Ceil, 3, 3},
      {Exp, 0, 1},         {Exp, 1, 2.71828175f},
      {Log, 1, 0},         {Log, 2.71828175f, 1},
      {Log10, 1000, 3},    {Log10, 1, 0},         {Log10, 0.01f, -2},
  };
  // ulps counts -0.0 and +0.0 as equal, so the Floor(-0.0) row does not check the sign of zero.
  for (const auto& c : cases) EXPECT_LE(ulps(c.command(c.value), c.result), 1) << c.value;
  EXPECT_TRUE(std::isnan(Sqr(-1)));
  // Log(0) must give -infinity and Exp(100) must overflow to +infinity, not a finite maximum.
  EXPECT_EQ(Log(0), -INFINITY);
  EXPECT_TRUE(std::isnan(Log10(-1)));
  EXPECT_EQ(Exp(100), INFINITY);
}

TEST_F(MathCommands, GeneratorStartsAt4660AndStepsByTheMinimalStandard) {
  // The first Rnd call steps the state before producing its fraction, so the seed read afterwards
  // is already 4660 * 48271.
  EXPECT_EQ(RndSeed(), 4660);
  EXPECT_EQ(Rnd(0, 1), 0.35565948486328125f);
  EXPECT_EQ(RndSeed(), 224942860);  // 4660 * 48271
  const int32_t states[] = {539475828, 650989866, 1951098782, 1446483090, 2049422479};
  for (int32_t s : states) {
    Rnd(0, 1);
    EXPECT_EQ(RndSeed(), s);
  }
  // Schrage's form is multiplication by 48271 modulo 2^31 - 1.
  int64_t expected = RndSeed();
  // Rand must take exactly one generator step per call, just as Rnd does.
  for (int i = 0; i < 100000; ++i) {
    Rand(1, 6);
    // In 64 bits, because a state below 2^31 times 48271 does not fit in 32.
    expected = expected * 48271 % 2147483647;
    ASSERT_EQ(RndSeed(), expected) << i;
  }
}

TEST_F(MathCommands, RndScalesTheFractionIntoItsRange) {
  // Rnd(a, b) gives a + f * (b - a); the second call uses the next fraction.
  EXPECT_EQ(Rnd(10, 20), 10 + 0.35565948486328125f * 10);
  EXPECT_EQ(Rnd(-2, 0), -2 + 0.7478713989257812f * 2);
  // With its bounds reversed the same formula counts down from 5, giving a value between 0 and 5.
  float x = Rnd(5, 0);  // Rnd(x): between 0 and x
  EXPECT_EQ(x, 5 + 0.31705474853515625f * -5);
  math_create();
  for (int i = 0; i < 10000; ++i) {
    float r = Rnd(-3, 7);
    // The results must stay strictly inside the bounds: the fraction is never 0 or 1.
    ASSERT_GT(r, -3.0f);
    ASSERT_LT(r, 7.0f);
  }
}

TEST_F(MathCommands, RandOrdersItsBoundsAndIncludesBoth) {
  EXPECT_EQ(Rand(1, 6), 3);  // 1 + trunc(0.3557 * 6)
  // Rand is rerun from the same state with its bounds swapped; it must give the same value, so the
  // bounds are put in order before use.
  int32_t state = RndSeed();
  int32_t forward = Rand(1, 5);
  SeedRnd(state);
  EXPECT_EQ(Rand(5, 1), forward);
  int32_t before = RndSeed();
  // Equal bounds return that value but still take a generator step.
  EXPECT_EQ(Rand(3, 3), 3);
  EXPECT_NE(RndSeed(), before);  // still steps
  // Indexed by the drawn value; index 0 is unused.
  bool seen[7] = {};
  for (int i = 0; i < 1000; ++i) {
    int32_t r = Rand(6, 1);  // Rand(x): between 1 and x
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 6);
    seen[r] = true;
  }
  for (int v = 1; v <= 6; ++v) EXPECT_TRUE(seen[v]) << v;
  for (int i = 0; i < 100; ++i) {
    int32_t r = Rand(-4, 0);
    ASSERT_GE(r, -4);
    ASSERT_LE(r, 0);
  }
}

TEST_F(MathCommands, RandCountsWideRangesIn64Bits) {
  // 2^32 values: the fraction 0.35565948486328125 picks 1527545856 of them.
  EXPECT_EQ(Rand(-2147483647 - 1, 2147483647), -2147483647 - 1 + 1527545856);
  // Swapped bounds give the same range; this call takes the next fraction.
  EXPECT_EQ(Rand(2147483647, -2147483647 - 1), 1064599552);  // -2^31 + 3212083200
  int32_t low = 0, high = 0;
  for (int i = 0; i < 1000; ++i) {
    int32_t r = Rand(-2147483647 - 1, 2147483647);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  EXPECT_LT(low, -1000000000);
  EXPECT_GT(high, 1000000000);
  // The extreme fractions stay inside the bounds: 2097345593 steps to 65535
  // (f = 1 - 2^-17), 1849680505 to 65536 (f = 2^-17).
  SeedRnd(2097345593);
  // (1 - 2^-17) * 2^32 = 2^32 - 2^15, so the largest result falls 32767 short of the upper bound.
  EXPECT_EQ(Rand(-2147483647 - 1, 2147483647), 2147483647 - 32767);
  SeedRnd(2097345593);
  // The exact product, 2147467263.00001, would truncate to 2147467263. Rounded to float, the
  // product becomes 2147467264.
  EXPECT_EQ(Rand(0, 2147483646), 2147467264);  // the product rounds once to a float
  SeedRnd(2097345593);
  // 1 + trunc((1 - 2^-17) * 6) = 6, so the upper bound is reachable.
  EXPECT_EQ(Rand(1, 6), 6);
  SeedRnd(1849680505);
  // 2^-17 * 2^32 = 32768 above the lower bound.
  EXPECT_EQ(Rand(-2147483647 - 1, 2147483647), -2147483647 - 1 + 32768);
}

TEST_F(MathCommands, SeedRndKeepsThirtyOneBitsAndNeverZero) {
  const struct {
    int32_t seed, state;
  } cases[] = {
      {0, 1}, {-2147483647 - 1, 1}, {-1, 2147483647}, {12345, 12345}, {-12345, 2147471303},
  };
  for (const auto& c : cases) {
    SeedRnd(c.seed);
    EXPECT_EQ(RndSeed(), c.state) << c.seed;
  }
  // Kept as it is: 2^31 - 1 steps to 0 and 0 stays, every fraction 2^-17.
  SeedRnd(-1);
  // Starting from 2^31 - 1, multiplying by 48271 modulo 2^31 - 1 gives 0, and 0 then stays 0, so
  // every fraction is the smallest, 2^-17.
  EXPECT_EQ(Rnd(0, 1), 1.0f / 131072);
  EXPECT_EQ(RndSeed(), 0);
  EXPECT_EQ(Rnd(0, 1), 1.0f / 131072);
  EXPECT_EQ(RndSeed(), 0);
  // 1 + trunc(2^-17 * 100) = 1.
  EXPECT_EQ(Rand(1, 100), 1);
}

TEST_F(MathCommands, CreateRestartsTheGenerator) {
  SeedRnd(99);
  Rnd(0, 1);
  // math_create must succeed again on an already created generator and return the state to 4660.
  EXPECT_TRUE(math_create());
  EXPECT_EQ(RndSeed(), 4660);
}
