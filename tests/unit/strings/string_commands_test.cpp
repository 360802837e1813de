/*
 * Tests the string commands under a fixture that resets the string pool and expects active_strings
 * to be 0 at teardown, so every case must leave no string alive. The helpers build strings, check
 * that in-place commands hand back the very object they were given, and capture runtime error
 * messages. errorWithLittleMemory runs a call in a forked child under a 1 GiB address-space limit,
 * so an allocation failure happens there and not in the test process. Cases push counts and
 * positions to their edges: zero, past the end, negative and INT32_MAX.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>
#include <string>

#include "core/commands/string_commands.h"
#include "core/runtime/qnex.h"

namespace {

struct StringCommands : testing::Test {
  // Starting each test from a reset pool makes the teardown count of zero meaningful.
  void SetUp() override { resetStringPool(); }
  // Every command releases its arguments or hands one back: nothing stays.
  void TearDown() override { EXPECT_EQ(active_strings, 0); }
};

// The command each string is passed to takes charge of it; no test releases it separately.
qnStr* S(const std::string& text) { return new qnStr(text); }

// Runs a command that changes its string and hands that same object back.
std::string inPlace(qnStr* (*command)(qnStr*, int32_t), const std::string& text, int32_t n) {
  qnStr* s = S(text);
  qnStr* result = command(s, n);
  // The result must be the argument object itself, not a new string.
  EXPECT_EQ(result, s);
  return takeText(result);
}

// This overload serves the commands without a count, such as Upper and Trim.
std::string inPlace(qnStr* (*command)(qnStr*), const std::string& text) {
  qnStr* s = S(text);
  qnStr* result = command(s);
  EXPECT_EQ(result, s);
  return takeText(result);
}

// The message of the runtime error the call raises ("" for none). The
// strings the failed call held are dropped as the end of a run would.
std::string errorOf(const std::function<void()>& call) {
  std::string message;
  try {
    call();
  } catch (const qnEx& e) {
    message = e.message ? e.message : "(quiet end)";
  }
  // The strings a failed call still held are released here, so TearDown's zero count holds even
  // after an error.
  releaseAllStrings();
  return message;
}

// Runs `call` in a child process whose address space is limited to 1 GiB and
// answers the runtime error it raised there.
std::string errorWithLittleMemory(const std::function<void()>& call) {
  // The pipe carries the error message from the child back to the parent.
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return "pipe failed";
  pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    // Both the soft and the hard limit are set to 1 GiB, so larger allocations in the child fail.
    rlimit limit{1ull << 30, 1ull << 30};
    setrlimit(RLIMIT_AS, &limit);
    std::string message = errorOf(call);
    ssize_t written = write(pipe_ends[1], message.data(), message.size());
    // _exit skips atexit handlers in the child. The exit code is 1 when the message could not be
    // written whole.
    _exit(written == ssize_t(message.size()) ? 0 : 1);
  }
  // The parent closes its write end so that read sees end of file once the child is done.
  close(pipe_ends[1]);
  std::string message;
  char buffer[256];
  ssize_t n;
  while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0) message.append(buffer, size_t(n));
  close(pipe_ends[0]);
  int status = 0;
  // Waiting reaps the child so it does not linger as a zombie.
  waitpid(child, &status, 0);
  return message;
}

}  // namespace

// Counts past the length clip to the whole string, and INT32_MAX must not overflow when added to
// anything.
TEST_F(StringCommands, LeftAndRight) {
  const struct {
    const char* text;
    int32_t count;
    const char *left, *right;
  } cases[] = {
      {"abc", 0, "", ""},    {"abc", 2, "ab", "bc"},      {"abc", 3, "abc", "abc"},
      {"abc", 5, "abc", "abc"}, {"", 4, "", ""},          {"abc", 2147483647, "abc", "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inPlace(Left, c.text, c.count), c.left) << c.text << " " << c.count;
    EXPECT_EQ(inPlace(Right, c.text, c.count), c.right) << c.text << " " << c.count;
  }
}

// Start is 1-based, and a negative count means "to the end", so (3, -1) gives "cdef". A start past
// the end gives "", and (6, 10) clips to "f".
TEST_F(StringCommands, Mid) {
  const struct {
    const char* text;
    int32_t start, count;
    const char* result;
  } cases[] = {
      {"abcdef", 2, 3, "bcd"},  {"abcdef", 7, -1, ""},     {"abcdef", 3, -1, "cdef"},
      {"abcdef", 1, 0, ""},     {"abcdef", 6, 10, "f"},    {"abcdef", 2, -5, "bcdef"},
      {"abcdef", 1, 6, "abcdef"}, {"", 1, -1, ""},         {"abcdef", 2147483647, 1, ""},
  };
  for (const auto& c : cases) {
    qnStr* s = S(c.text);
    qnStr* result = Mid(s, c.start, c.count);
    EXPECT_EQ(result, s);
    EXPECT_EQ(takeText(result), c.result) << c.text << " " << c.start << " " << c.count;
  }
}

// The result is the 1-based position of the first match at or after `from`, or 0 when there is
// none. Matches may overlap earlier text, so "aa" in "aaa" from 2 is found at 2.
TEST_F(StringCommands, Instr) {
  const struct {
    std::string text, find;
    int32_t from, result;
  } cases[] = {
      {"abcabc", "bc", 1, 2}, {"abcabc", "bc", 3, 5}, {"abcabc", "bc", 6, 0},
      {"abcabc", "x", 1, 0},  {"abc", "abcd", 1, 0},  {"aaa", "aa", 2, 2},
      {"abc", "c", 3, 3},     {"abc", "c", 4, 0},     {"abc", "bc", 3, 0},
      // An empty find is found at `from` while it is not past the end.
      {"abc", "", 4, 4},      {"abc", "", 5, 0},      {"abcabc", "", 4, 4},
      {"abcabc", "", 7, 7},   {"abcabc", "", 8, 0},   {"", "", 1, 1},
      {"", "a", 1, 0},        {std::string("a\0b", 3), std::string("\0b", 2), 1, 2},
      {"abc", "a", 2147483647, 0},
  };
  // Instr takes both strings it is given; the teardown count shows they were released.
  for (const auto& c : cases)
    EXPECT_EQ(Instr(S(c.text), S(c.find), c.from), c.result) << c.text << " " << c.find << " " << c.from;
}

// Matches are found left to right and never overlap, and the text put in is not searched again.
TEST_F(StringCommands, Replace) {
  const struct {
    std::string text, from, to, result;
  } cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},  // inserted text is not searched again
      {"abc", "b", "", "ac"},
      {"abab", "ab", "x", "xx"},
      {"aaaa", "aa", "b", "bb"},     // occurrences never overlap
      {"aaa", "aa", "b", "ba"},
      {"aXbXc", "X", "--", "a--b--c"},
      {"abc", "abcd", "x", "abc"},
      {"abc", "abc", "", ""},
      {"", "a", "b", ""},
      {std::string("a\0a", 3), std::string("\0", 1), "0", "a0a"},
      // An empty search text would loop for ever: the text stays as it is.
      {"abc", "", "x", "abc"},
      {"", "", "x", ""},
  };
  for (const auto& c : cases) {
    qnStr* s = S(c.text);
    qnStr* result = Replace(s, S(c.from), S(c.to));
    EXPECT_EQ(result, s);
    EXPECT_EQ(takeText(result), c.result) << c.text << " " << c.from << " " << c.to;
  }
}

TEST_F(StringCommands, CaseAndTrim) {
  // Only ASCII letters change. The punctuation beside the letter ranges ('{', '`', '@', '[') and
  // the bytes above 127 stay as they are.
  EXPECT_EQ(inPlace(Upper, "abc xyz{`@\xE9\xFF"), "ABC XYZ{`@\xE9\xFF");  // ASCII only
  EXPECT_EQ(inPlace(Lower, "ABC XYZ[@\xC9"), "abc xyz[@\xC9");
  // Trim drops bytes at either end that are at or below space or above 126, such as 0x7F, 0x01,
  // zero and 0xE9, but keeps them inside the text. The printable edges '!' and '~' stay.
  const struct {
    std::string text, result;
  } trims[] = {
      {"\tin ner\n", "in ner"},
      {"\xE9" "abc\xE9", "abc"},  // bytes above 126 go at the ends
      {"a\xE9z", "a\xE9z"},       // but stay inside
      {"   ", ""},
      {"", ""},
      {std::string("\x7F x \x01\0", 6), "x"},
      {"!~", "!~"},
  };
  for (const auto& c : trims) EXPECT_EQ(inPlace(Trim, c.text), c.result) << c.text;
}

// LSet keeps the left part and pads with spaces on the right. RSet keeps the rightmost part and
// pads on the left, so ("abcdef", 2) gives "ef".
TEST_F(StringCommands, LSetAndRSet) {
  const struct {
    const char* text;
    int32_t size;
    const char *lset, *rset;
  } cases[] = {
      {"abc", 5, "abc  ", "  abc"}, {"abcdef", 2, "ab", "ef"}, {"abc", 3, "abc", "abc"},
      {"abc", 0, "", ""},           {"", 2, "  ", "  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(inPlace(LSet, c.text, c.size), c.lset) << c.text << " " << c.size;
    EXPECT_EQ(inPlace(RSet, c.text, c.size), c.rset) << c.text << " " << c.size;
  }
}

// Chr keeps the low 8 bits, so 256+66 gives "B" and -1 gives byte 0xFF. Asc reads the first byte
// unsigned (0xC8 is 200) and returns -1 for "". Len counts zero bytes.
TEST_F(StringCommands, CharactersAndLengths) {
  const struct {
    int32_t ascii;
    std::string text;
  } chrs[] = {{65, "A"}, {0, std::string(1, '\0')}, {256 + 66, "B"}, {-1, "\xFF"}, {200, "\xC8"}};
  for (const auto& c : chrs) EXPECT_EQ(takeText(Chr(c.ascii)), c.text) << c.ascii;
  EXPECT_EQ(Asc(S("")), -1);
  EXPECT_EQ(Asc(S("\xC8xyz")), 200);
  EXPECT_EQ(Asc(S("A")), 65);
  EXPECT_EQ(Asc(S(std::string(1, '\0'))), 0);
  EXPECT_EQ(Len(S("abc")), 3);
  EXPECT_EQ(Len(S("")), 0);
  EXPECT_EQ(Len(S(std::string("a\0b", 3))), 3);
}

// Hex always gives 8 upper-case digits and Bin 32 digits, using the two's-complement bits for
// negatives.
TEST_F(StringCommands, HexAndBin) {
  const struct {
    int32_t value;
    const char *hex, *bin;
  } cases[] = {
      {255, "000000FF", "00000000000000000000000011111111"},
      {5, "00000005", "00000000000000000000000000000101"},
      {-1, "FFFFFFFF", "11111111111111111111111111111111"},
      {0, "00000000", "00000000000000000000000000000000"},
      {-2147483647 - 1, "80000000", "10000000000000000000000000000000"},
      {0xABCDEF, "00ABCDEF", "00000000101010111100110111101111"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(takeText(Hex(c.value)), c.hex) << c.value;
    EXPECT_EQ(takeText(Bin(c.value)), c.bin) << c.value;
  }
}

// Zero or negative repeats, and repeats of "", all yield "".
TEST_F(StringCommands, StringRepeats) {
  const struct {
    std::string text;
    int32_t repeat;
    std::string result;
  } cases[] = {
      {"ab", 3, "ababab"}, {"ab", -1, ""}, {"ab", 0, ""}, {"", 5, ""}, {"x", 1, "x"},
      {std::string("a\0", 2), 2, std::string("a\0a\0", 4)},
  };
  for (const auto& c : cases) EXPECT_EQ(takeText(String(S(c.text), c.repeat)), c.result);
  std::string many = takeText(String(S("abc"), 1001));  // not a power of two
  ASSERT_EQ(many.size(), 3003u);
  // The 3003 bytes are checked three at a time, so each of the 1001 copies must be whole and in
  // place.
  for (size_t i = 0; i < many.size(); i += 3) ASSERT_EQ(many.compare(i, 3, "abc"), 0) << i;
}

// Negative counts raise one message and positions below 1 another; INT32_MIN and a start of 0 are
// included.
TEST_F(StringCommands, NegativeCountsAndPositionsBelowOneAreRuntimeErrors) {
  const char* positive = "parameter must be positive";
  const char* above_zero = "parameter must be greater than 0";
  EXPECT_EQ(errorOf([] { Left(S("abc"), -1); }), positive);
  EXPECT_EQ(errorOf([] { Right(S("abc"), -1); }), positive);
  EXPECT_EQ(errorOf([] { LSet(S("abc"), -1); }), positive);
  EXPECT_EQ(errorOf([] { RSet(S("abc"), -2147483647 - 1); }), positive);
  EXPECT_EQ(errorOf([] { Instr(S("abc"), S("a"), 0); }), above_zero);
  EXPECT_EQ(errorOf([] { Mid(S("abc"), 0, 1); }), above_zero);
  EXPECT_EQ(errorOf([] { Mid(S("abc"), -5, -1); }), above_zero);
}

// 2 * 2^30 is 2^31 and 3 * INT32_MAX is larger still, both past what a 32-bit size can hold. In
// contrast, INT32_MAX single bytes fit that size but not a 1 GiB address space, so those calls
// report Out of memory.
TEST_F(StringCommands, SizesThatCannotBeMadeAreRuntimeErrors) {
  // Past 2^31 - 1 bytes, where a 32-bit length or size would overflow.
  EXPECT_EQ(errorOf([] { String(S("ab"), 1 << 30); }), "String too long");
  EXPECT_EQ(errorOf([] { String(S("abc"), 2147483647); }), "String too long");
  // Sizes that fit but cannot be allocated end the run the same orderly way.
  EXPECT_EQ(errorWithLittleMemory([] { String(S("x"), 2147483647); }), "Out of memory");
  EXPECT_EQ(errorWithLittleMemory([] { LSet(S("abc"), 2147483647); }), "Out of memory");
  EXPECT_EQ(errorWithLittleMemory([] { RSet(S("abc"), 2147483647); }), "Out of memory");
}

// tm_year counts from 1900 (104 is 2004) and tm_mon picks the English abbreviation; the day is two
// digits. timeText pads each field to two digits and keeps a second of 60.
TEST(StringDates, FixedTimesFormatWithEnglishMonths) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm t{};
  t.tm_mday = 5;
  t.tm_year = 104;
  for (int m = 0; m < 12; ++m) {
    t.tm_mon = m;
    EXPECT_EQ(dateText(t), std::string("05 ") + months[m] + " 2004");
  }
  t.tm_mday = 31;
  t.tm_mon = 11;
  t.tm_year = 99;
  EXPECT_EQ(dateText(t), "31 Dec 1999");
  t.tm_hour = 13;
  t.tm_min = 7;
  t.tm_sec = 9;
  EXPECT_EQ(timeText(t), "13:07:09");
  t.tm_hour = t.tm_min = t.tm_sec = 0;
  EXPECT_EQ(timeText(t), "00:00:00");
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 60;  // a leap second
  EXPECT_EQ(timeText(t), "23:59:60");
}

TEST(StringDates, CurrentDateAndTimeAreTheLocalClock) {
  // The pool is reset here because a plain TEST has no fixture to do it.
  resetStringPool();
  auto local = [](std::time_t when) {
    std::tm t{};
    localtime_r(&when, &t);
    return t;
  };
  // Reading the clock before and after brackets both calls. Each result may match either instant,
  // which allows for a second boundary passing between them.
  std::time_t before = std::time(nullptr);
  std::string date = takeText(CurrentDate());
  std::string time = takeText(CurrentTime());
  std::time_t after = std::time(nullptr);
  EXPECT_TRUE(date == dateText(local(before)) || date == dateText(local(after))) << date;
  EXPECT_TRUE(time == timeText(local(before)) || time == timeText(local(after))) << time;
  // takeText must have released both results.
  EXPECT_EQ(active_strings, 0);
}
