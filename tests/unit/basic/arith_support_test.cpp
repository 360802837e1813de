/*
 * Checks the integer and float arithmetic helpers against fixed cases. It covers truncating modulo
 * and its divide-by-zero error, abs and sign at INT_MIN, signed zeros, NaN and infinities, and
 * float modulo and power.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>

#include "core/lang/arith_support.h"
#include "tests/unit/basic/type_records.h"

namespace {
// Copies out a float's bit pattern so a test can tell -0.0f from 0.0f, which compare equal as
// floats.
uint32_t bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}
}  // namespace

// The remainder takes the sign of the dividend: -7 mod 3 is -1 and 7 mod -3 is 1. INT_MIN mod -1
// must give 0. Since INT_MIN is -INT_MAX - 1, INT_MIN mod INT_MAX is -1.
TEST(ArithSupport, ModTruncatesTowardZero) {
  const struct {
    int32_t a, b, r;
  } cases[] = {
      {7, 3, 1},     {-7, 3, -1},         {7, -3, 1},   {-7, -3, -1},
      {6, 3, 0},     {0, 5, 0},           {5, 7, 5},    {INT_MIN, -1, 0},
      {INT_MAX, -1, 0}, {INT_MIN, 1, 0},  {INT_MIN, INT_MAX, -1},
      {INT_MAX, INT_MIN, INT_MAX},        {INT_MIN, INT_MIN, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(_qnMod(c.a, c.b), c.r) << c.a << " mod " << c.b;
}

// Every dividend, INT_MIN included, must raise the runtime error instead of performing the
// division.
TEST(ArithSupport, ModByZeroIsADivideError) {
  for (int32_t a : {0, 1, -1, INT_MIN})
    EXPECT_EQ(raisedBy([a] { _qnMod(a, 0); }), "Integer divide by zero") << a;
}

TEST(ArithSupport, IntegerAbsAndSign) {
  EXPECT_EQ(_qnAbs(5), 5);
  EXPECT_EQ(_qnAbs(-5), 5);
  EXPECT_EQ(_qnAbs(0), 0);
  EXPECT_EQ(_qnAbs(INT_MIN), INT_MIN);  // no magnitude in 32 bits
  EXPECT_EQ(_qnAbs(-INT_MAX), INT_MAX);
  EXPECT_EQ(_qnSgn(42), 1);
  EXPECT_EQ(_qnSgn(0), 0);
  EXPECT_EQ(_qnSgn(INT_MIN), -1);
}

TEST(ArithSupport, FloatAbsAndSign) {
  EXPECT_EQ(_qnFAbs(-2.5f), 2.5f);
  EXPECT_EQ(_qnFAbs(2.5f), 2.5f);
  EXPECT_EQ(bits(_qnFAbs(-0.0f)), bits(-0.0f));  // does not compare below 0
  EXPECT_TRUE(std::isnan(_qnFAbs(NAN)));
  EXPECT_EQ(_qnFAbs(-INFINITY), INFINITY);

  EXPECT_EQ(_qnFSgn(3.0f), 1.0f);
  EXPECT_EQ(_qnFSgn(INFINITY), 1.0f);
  EXPECT_EQ(_qnFSgn(-1e-30f), -1.0f);
  // Both zeros give +0.0f as their sign, while a negative value, however tiny, gives -1.
  EXPECT_EQ(bits(_qnFSgn(-0.0f)), bits(0.0f));
  EXPECT_EQ(bits(_qnFSgn(0.0f)), bits(0.0f));
  EXPECT_EQ(_qnFSgn(NAN), -1.0f);
}

TEST(ArithSupport, FloatModAndPower) {
  EXPECT_EQ(_qnFMod(-7.5f, 2.0f), -1.5f);
  EXPECT_EQ(_qnFMod(7.5f, -2.0f), 1.5f);
  EXPECT_EQ(_qnFMod(7.5f, 2.0f), 1.5f);
  // A large dividend must agree exactly with std::fmod.
  EXPECT_EQ(_qnFMod(1e10f, 3.0f), std::fmod(1e10f, 3.0f));
  EXPECT_TRUE(std::isnan(_qnFMod(1.0f, 0.0f)));
  EXPECT_EQ(_qnFPow(2.0f, 10.0f), 1024.0f);
  EXPECT_EQ(_qnFPow(2.0f, 0.5f), std::sqrt(2.0f));
  // 0 to the power 0 is 1, and a negative base with a fractional exponent is NaN, matching
  // std::pow.
  EXPECT_EQ(_qnFPow(0.0f, 0.0f), 1.0f);
  EXPECT_TRUE(std::isnan(_qnFPow(-8.0f, 1.0f / 3.0f)));
}
