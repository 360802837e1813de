/*
 * Tests the string helpers that take and return qnStr objects: comparison, loading and storing of
 * string variables, concatenation, number conversion and conversion to and from C text. The
 * fixture expects active_strings to be 0 at teardown, so every helper must release what it takes
 * or return it for the test to release. C text comes from a ring of 256 buffers, so a pointer
 * stays valid only until 256 more conversions have been made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "core/lang/string_support.h"

namespace {

struct StringSupport : testing::Test {
  void SetUp() override { resetStringPool(); }
  // Every routine releases what it was given: nothing may stay behind.
  void TearDown() override { EXPECT_EQ(active_strings, 0); }
};

qnStr* bytes(const std::string& text) { return new qnStr(text); }

}  // namespace

// Bytes compare as unsigned values, zero bytes included; when one string is a prefix of the other,
// the shorter is less.
TEST_F(StringSupport, CompareIsUnsignedBytewiseThenByLength) {
  const struct {
    std::string a, b;
    int32_t result;
  } cases[] = {
      {"abc", "abd", -1},
      {"abd", "abc", 1},
      {"abc", "ab", 1},
      {"ab", "abc", -1},
      {"", "", 0},
      {"", "a", -1},
      {"abc", "abc", 0},
      {"\xE9", "z", 1},  // above 127 compares greater
      {std::string("a\0b", 3), std::string("a\0c", 3), -1},  // past a zero byte
      {std::string("a\0", 2), "a", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(_qnStrCompare(bytes(c.a), bytes(c.b)), c.result) << c.a << " / " << c.b;
  }
}

TEST_F(StringSupport, VariablesLoadCopiesAndStoreReleasesTheOldString) {
  qnStr* variable = nullptr;
  // A null variable loads as a new empty string, counted once.
  qnStr* loaded = _qnStrLoad(&variable);  // null holds the empty string
  EXPECT_EQ(loaded->text, "");
  EXPECT_EQ(active_strings, 1);
  _qnStrRelease(loaded);

  // Storing takes charge of the new string.
  _qnStrStore(&variable, _qnStrConst("first"));
  qnStr* copy = _qnStrLoad(&variable);
  // Loading returns a separate copy, never the stored object.
  EXPECT_NE(copy, variable);
  EXPECT_EQ(copy->text, "first");
  _qnStrStore(&variable, copy);  // the old string is released
  EXPECT_EQ(active_strings, 1);
  EXPECT_EQ(variable, copy);
  _qnStrRelease(variable);
  _qnStrRelease(nullptr);
}

TEST_F(StringSupport, ConcatAppendsToTheFirstAndReleasesTheSecond) {
  qnStr* a = _qnStrConst("ab");
  // The first string is extended and returned, and the second is released, so one string stays
  // alive.
  qnStr* joined = _qnStrConcat(a, bytes(std::string("\0c", 2)));
  EXPECT_EQ(joined, a);
  EXPECT_EQ(joined->text, std::string("ab\0c", 4));
  EXPECT_EQ(active_strings, 1);
  _qnStrRelease(joined);
}

TEST_F(StringSupport, NumbersConvertBothWays) {
  // Parsing skips leading space, takes a sign and digits, and stops at the first other byte; no
  // digits gives 0. Float text overflowing 32 bits becomes infinity.
  EXPECT_EQ(_qnStrToInt(_qnStrConst(" -12abc")), -12);
  EXPECT_EQ(_qnStrToInt(_qnStrConst("abc")), 0);
  EXPECT_EQ(_qnStrToFloat(_qnStrConst("2.5e2")), 250.0f);
  EXPECT_EQ(_qnStrToFloat(_qnStrConst("0.1")), 0.1f);  // narrowed from the double
  EXPECT_EQ(_qnStrToFloat(_qnStrConst("1e39")), INFINITY);
  qnStr* i = _qnStrFromInt(-2147483647 - 1);
  EXPECT_EQ(i->text, "-2147483648");
  _qnStrRelease(i);
  qnStr* f = _qnStrFromFloat(0.000123f);
  // Small magnitudes use the exponent form with a three-digit exponent.
  EXPECT_EQ(f->text, "1.23e-004");
  _qnStrRelease(f);
}

TEST_F(StringSupport, CTextCopiesEveryByteAndReadsUpToTheFirstZero) {
  const char* text = _qnStrToCStr(bytes(std::string("ab\0cd", 5)));
  EXPECT_STREQ(text, "ab");
  // All five bytes and a terminator are copied, so the bytes after the zero byte are still in the
  // buffer; C readers see only "ab".
  EXPECT_EQ(std::memcmp(text, "ab\0cd", 6), 0);
  qnStr* back = _qnCStrToStr(text);
  EXPECT_EQ(back->text, "ab");
  _qnStrRelease(back);
  EXPECT_STREQ(_qnStrToCStr(_qnStrConst("")), "");
}

// `first` plus 255 others fill the 256 slots, so the 257th conversion reuses the first slot.
TEST_F(StringSupport, CTextRingReusesItsBufferAfter256Conversions) {
  const char* first = _qnStrToCStr(_qnStrConst("first text"));
  const char* others[255];
  for (int i = 0; i < 255; ++i) others[i] = _qnStrToCStr(_qnStrFromInt(i));
  EXPECT_STREQ(first, "first text");  // still valid within 256 conversions
  EXPECT_STREQ(others[0], "0");
  // The 257th conversion lands in the first one's buffer, which is big enough.
  const char* again = _qnStrToCStr(_qnStrConst("overwrite"));
  EXPECT_EQ(again, first);
  EXPECT_STREQ(first, "overwrite");
  // A longer text than the slot holds gets a bigger buffer there.
  for (int i = 0; i < 255; ++i) _qnStrToCStr(_qnStrConst("x"));
  std::string long_text(1000, 'q');
  const char* grown = _qnStrToCStr(bytes(long_text));
  // Comparing the pointer with a std::string compares the text of the grown buffer.
  EXPECT_EQ(grown, std::string(long_text));
}
