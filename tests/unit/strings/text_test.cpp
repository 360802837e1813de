/*
 * Tests conversions between numbers and text, and the path helpers. Float text is checked against
 * a table and against slowFloatText, which rebuilds the expected text from 131 significant digits.
 * It keeps six significant digits rounded half up and picks one of three forms by decimal
 * exponent: fixed for -2 to 5, whole digits with ".0" for 6 to 8, and signed three-digit exponent
 * form otherwise. Parsing stops at the first byte that does not fit. Paths resolve against getcwd,
 * and backslashes count as separators.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/util/text.h"

namespace {

// memcpy copies the bit pattern into a float without an aliasing cast.
float floatOfBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// The float text worked the slow way, from every digit of the exact value.
std::string slowFloatText(float value) {
  char exact[200];
  std::snprintf(exact, sizeof exact, "%.130e", std::fabs(double(value)));
  // `digits` holds the first six significant digits, and `e` is the exponent of the form 0.dddddd
  // × 10^e. For 1/3 the digits are "333333" and e is 0.
  std::string digits = std::string(1, exact[0]) + std::string(exact + 2, 5);
  int e = std::atoi(std::strchr(exact, 'e') + 1) + 1;
  // exact[7] is the seventh significant digit, and 5 or more rounds up.
  long n = std::stol(digits) + (exact[7] >= '5');
  // A carry past six digits shifts the exponent. For 999999.5 the digits become "100000" and e
  // becomes 7, giving "1000000.0".
  if (n == 1000000) n = 100000, ++e;
  digits = std::to_string(n);
  std::string text;
  if (e >= -2 && e <= 5) {
    // 0.00123 has e = -2, so three zeros come first and the point goes after one digit:
    // "0.00123000", trimmed to "0.00123".
    std::string all = std::string(e <= 0 ? size_t(1 - e) : 0, '0') + digits;
    size_t point = e <= 0 ? 1 : size_t(e);
    text = all.substr(0, point) + "." + all.substr(point);
    while (text.back() == '0' && text[text.size() - 2] != '.') text.pop_back();
  } else if (e >= 6 && e <= 8) {
    text = digits + std::string(size_t(e - 6), '0') + ".0";
  } else {
    std::string rest = digits.substr(1);
    while (!rest.empty() && rest.back() == '0') rest.pop_back();
    char exponent[8];
    // The printed exponent is e - 1, the scientific exponent, so 0.000123 with e = -3 prints
    // "-004".
    std::snprintf(exponent, sizeof exponent, "%c%03d", e > 0 ? '+' : '-', std::abs(e - 1));
    text = digits.substr(0, 1) + "." + rest + "e" + exponent;
  }
  // The sign comes from value < 0.
  return value < 0 ? "-" + text : text;
}

std::string currentDirectory() {
  char buffer[4096];
  // An empty result on failure lets the path test stop at its ASSERT.
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

}  // namespace

TEST(Text, FloatToText) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0.0"},
      {-0.0f, "0.0"},
      {1.0f, "1.0"},
      {-2.5f, "-2.5"},
      {100.0f, "100.0"},
      {0.1f, "0.1"},
      {1.0f / 3.0f, "0.333333"},
      {0.00123f, "0.00123"},
      {0.000123f, "1.23e-004"},
      {123456.0f, "123456.0"},
      {1234567.0f, "1234570.0"},
      {12345678.0f, "12345700.0"},
      {100000000.0f, "1.e+008"},
      {1000000000.0f, "1.e+009"},
      {1234567890.0f, "1.23457e+009"},
      {3.4028235e38f, "3.40282e+038"},
      // Where the forms meet: 10^-3 is fixed, just below it is not.
      {0.001f, "0.001"},
      {0.000999f, "9.99e-004"},
      {99999.0f, "99999.0"},
      {123.456f, "123.456"},
      {-1234567890.0f, "-1.23457e+009"},
      {-0.000123f, "-1.23e-004"},
      // The seventh digit rounds half up, even on an exact tie.
      {123456.5f, "123457.0"},
      {0.5f, "0.5"},
      // Rounding that carries into a new digit moves the exponent.
      {999999.5f, "1000000.0"},
      {99999.95f, "100000.0"},  // 99999.953125: the carry also changes the form
      {floatOfBits(1), "1.4013e-045"},  // the smallest denormal
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {-std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {INFINITY, "Infinity"},
      {-INFINITY, "-Infinity"},
  };
  for (const auto& c : cases) EXPECT_EQ(floatToText(c.value), c.text) << c.value;
}

// Stepping by 20011 spans every exponent below the infinity pattern 0x7F800000, and each pattern
// is tried with both signs.
TEST(Text, FloatToTextAgreesWithEveryExactDigitAcrossTheRange) {
  // Bit patterns spread over every exponent, both signs, denormals included.
  for (uint32_t bits = 1; bits < 0x7F800000u; bits += 20011) {
    for (uint32_t sign : {0u, 0x80000000u}) {
      float f = floatOfBits(bits | sign);
      ASSERT_EQ(floatToText(f), slowFloatText(f)) << std::hex << (bits | sign);
    }
  }
  // Values whose eighth and ninth digits round up into the seventh.
  for (float f : {1.2345679e-5f, 9.9999999e7f, 0.99999994f, 4.0000001e-30f})
    EXPECT_EQ(floatToText(f), slowFloatText(f)) << f;
}

// The most negative value must print without overflowing when its sign is handled.
TEST(Text, IntToText) {
  EXPECT_EQ(intToText(0), "0");
  EXPECT_EQ(intToText(42), "42");
  EXPECT_EQ(intToText(-7), "-7");
  EXPECT_EQ(intToText(2147483647), "2147483647");
  EXPECT_EQ(intToText(-2147483647 - 1), "-2147483648");
}

// Leading tab, newline, CR and space are skipped, and the sign must sit directly before the digits
// ("- 5" is 0). Parsing stops at '.' and at the 'x' of "0x10", and leading zeros stay decimal.
TEST(Text, TextToInt) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {" -12abc", -12}, {"abc", 0},     {"", 0},          {"-", 0},
      {"+7", 7},        {"\t\n\r 42", 42}, {"12.9", 12},  {"0x10", 0},
      {"- 5", 0},       {"007", 7},       {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(textToInt(c.text), c.value) << c.text;
}

// The result is a double. An exponent counts only when digits follow it, so "1e+" is 1. inf, nan
// and hex text parse as 0, too small a value gives 0, and "-0" keeps its sign bit.
TEST(Text, TextToFloat) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1.5", 1.5},       {"  -2.5e3x", -2500},  {"1e", 1},     {"1e+", 1},
      {"1E-2", 0.01},     {"+.5", 0.5},          {"5.", 5},     {".", 0},
      {"abc", 0},         {"", 0},               {"12abc", 12}, {"-0", -0.0},
      {"inf", 0},         {"nan", 0},            {"0x1p3", 0},  {"3.25e+2", 325},
      {"1e-400", 0},      {"2.5E2.5", 250},
  };
  for (const auto& c : cases) EXPECT_EQ(textToFloat(c.text), c.value) << c.text;
  EXPECT_EQ(textToFloat("1e400"), INFINITY);
  EXPECT_EQ(textToFloat("-1e400"), -INFINITY);
  EXPECT_TRUE(std::signbit(textToFloat("-0")));
  // Callers narrow to 32 bits.
  EXPECT_EQ(float(textToFloat("0.1")), 0.1f);
  EXPECT_EQ(float(textToFloat("3.4028235e38")), 3.4028235e38f);
}

// Six-digit text parsed back and printed again must give the same text.
TEST(Text, FloatTextReadsBackToTheSameSixDigits) {
  for (float f : {0.1f, 1.0f / 3.0f, 123.456f, 1234567.0f, 1.5e-10f, 7.7e20f}) {
    std::string text = floatToText(f);
    EXPECT_EQ(floatToText(float(textToFloat(text))), text) << f;
  }
}

TEST(Text, LowerCasedTouchesOnlyAsciiCapitals) {
  EXPECT_EQ(lowerCased("AbC-Z@[\xC9"), "abc-z@[\xC9");
}

// Backslashes become slashes, a relative path gets the current directory in front, "." and ".."
// are resolved, runs of separators collapse and a trailing separator is kept. `base` is empty at
// the root, so the expected text has no doubled slash.
TEST(Text, PathsResolveAgainstTheCurrentDirectory) {
  std::string cwd = currentDirectory();
  ASSERT_FALSE(cwd.empty());
  std::string base = cwd == "/" ? "" : cwd;
  EXPECT_EQ(absolutePath("a\\b/c.txt"), base + "/a/b/c.txt");
  EXPECT_EQ(absolutePath("/x/./y/../z"), "/x/z");
  EXPECT_EQ(absolutePath("\\x\\\\y\\"), "/x/y/");
  EXPECT_EQ(directoryPart("file.txt"), base + "/");  // a bare name: the current directory
  EXPECT_EQ(fileNamePart("file.txt"), "file.txt");
  EXPECT_EQ(directoryPart("/x/y.txt"), "/x/");
  EXPECT_EQ(fileNamePart("dir\\sub\\y.txt"), "y.txt");
  // A path ending in a separator has neither a file-name part nor a directory part.
  EXPECT_EQ(fileNamePart("dir\\"), "");  // ends in a separator: no file-name part
  EXPECT_EQ(directoryPart("dir\\"), "");
  EXPECT_EQ(fileNamePart("/"), "");
  EXPECT_EQ(directoryPart("/x/.."), "");  // the root has no file-name part
  // "/x/y/.." resolves to "/x", whose file-name part is "x".
  EXPECT_EQ(fileNamePart("/x/y/.."), "x");
}
