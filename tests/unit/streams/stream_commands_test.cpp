/*
 * Checks the stream commands against an in-memory MemoryStream whose handleId is passed to each
 * command. The tests cover the byte layout of every write, how reads of each width treat short or
 * missing data, and how strings and lines are framed. They also cover how CopyStream sizes its
 * reads and checks its buffer size, and which handles count as streams. Bytes written collect in
 * `written` and reads draw from `data`, so a stream can only read back its own output after
 * `written` is copied into `data`.
 */
#include <cmath>
#include <functional>

#include "core/commands/bank_commands.h"
#include "core/streams/stream_commands.h"
#include "tests/unit/streams/stream_test_support.h"

namespace {

// Turns a returned string into its text, so each case compares plain std::string values.
std::string take(qnStr* s) { return takeText(s); }

}  // namespace

// Integers are written little-endian, so 0x01020304 becomes 4,3,2,1. WriteByte keeps the low 8
// bits, so 0x12C gives 0x2C. Strings get a 4-byte length prefix and keep any zero byte inside
// them, while WriteLine writes no prefix and appends CR LF.
TEST(StreamEncoding, WritesAreLittleEndianAndStringsCarryTheirLength) {
  const struct {
    const char* what;
    std::function<void(int32_t)> write;
    std::string bytes;
  } cases[] = {
      {"byte keeps the low 8 bits", [](int32_t s) { WriteByte(s, 0x12C); }, bytesOf({0x2C})},
      {"short -2", [](int32_t s) { WriteShort(s, -2); }, bytesOf({0xFE, 0xFF})},
      {"int", [](int32_t s) { WriteInt(s, 0x01020304); }, bytesOf({4, 3, 2, 1})},
      {"float 1.5", [](int32_t s) { WriteFloat(s, 1.5f); }, bytesOf({0, 0, 0xC0, 0x3F})},
      {"string abc", [](int32_t s) { WriteString(s, new qnStr("abc")); },
       bytesOf({3, 0, 0, 0, 'a', 'b', 'c'})},
      {"empty string", [](int32_t s) { WriteString(s, new qnStr("")); }, bytesOf({0, 0, 0, 0})},
      {"string with a zero byte", [](int32_t s) { WriteString(s, new qnStr(std::string("a\0b", 3))); },
       bytesOf({3, 0, 0, 0, 'a', 0, 'b'})},
      {"line", [](int32_t s) { WriteLine(s, new qnStr("hi")); }, "hi\r\n"},
      {"empty line", [](int32_t s) { WriteLine(s, new qnStr("")); }, "\r\n"},
  };
  for (const auto& c : cases) {
    MemoryStream m;
    // The write lambdas take the handle id, not the stream object, as the commands do.
    c.write(m.handleId);
    EXPECT_EQ(m.written, c.bytes) << c.what;
  }
}

// -2 is written as FE FF FF FF. Reading one byte gives 254 and two bytes give 65534, so the narrow
// reads come back unsigned; only ReadInt restores -2.
TEST(StreamEncoding, MinusTwoReadsBackByWidth) {
  const struct {
    std::function<int32_t(int32_t)> read;
    int32_t value;
  } cases[] = {{ReadByte, 254}, {ReadShort, 65534}, {ReadInt, -2}};
  for (const auto& c : cases) {
    MemoryStream m;
    WriteInt(m.handleId, -2);
    // Copying the output into `data` lets the same stream read it back from pos 0.
    m.data = m.written;
    EXPECT_EQ(c.read(m.handleId), c.value);
  }
}

// With only 01 02 present, ReadInt takes what arrived and treats the missing high bytes as zero,
// giving 0x0201. Every read after the data is used up returns 0.
TEST(StreamEncoding, MissingBytesReadAsZero) {
  MemoryStream m(bytesOf({0x01, 0x02}));
  EXPECT_EQ(ReadInt(m.handleId), 0x0201);
  EXPECT_EQ(ReadByte(m.handleId), 0);
  EXPECT_EQ(ReadShort(m.handleId), 0);
  EXPECT_EQ(ReadFloat(m.handleId), 0.0f);
  MemoryStream f(bytesOf({0, 0, 0xC0, 0x3F}));
  EXPECT_EQ(ReadFloat(f.handleId), 1.5f);
  // A NaN bit pattern must come through as a NaN.
  MemoryStream nan(bytesOf({1, 0, 0xC0, 0x7F}));
  EXPECT_TRUE(std::isnan(ReadFloat(nan.handleId)));
}

// `consumed` is the stream position after ReadString. Zero, negative and partial length prefixes
// yield "" after reading only the bytes of the prefix. A length larger than the data yields
// whatever arrived. The last two lengths lie past the limit, so only their 4 length bytes are
// taken.
TEST(StreamStrings, LengthsFromTheStreamAreNotTrusted) {
  const struct {
    const char* what;
    std::string bytes;
    std::string result;
    size_t consumed;
  } cases[] = {
      {"abc", bytesOf({3, 0, 0, 0, 'a', 'b', 'c'}), "abc", 7},
      {"at the end", "", "", 0},
      {"length 0", bytesOf({0, 0, 0, 0, 'x'}), "", 4},
      {"negative length", bytesOf({0xFF, 0xFF, 0xFF, 0xFF, 'x'}), "", 4},
      {"only part of the length", bytesOf({3, 0}), "", 2},
      {"length beyond the data: what arrived", bytesOf({10, 0, 0, 0, 'a', 'b', 'c'}), "abc", 7},
      {"huge length: what arrived", bytesOf({0xFF, 0xFF, 0xFF, 0x03, 'a', 'b'}), "ab", 6},
      {"length above the limit: empty, only the length read", bytesOf({1, 0, 0, 0x04, 'x'}), "", 4},
      {"largest 31-bit length", bytesOf({0xFF, 0xFF, 0xFF, 0x7F, 'z'}), "", 4},
  };
  for (const auto& c : cases) {
    MemoryStream m(c.bytes);
    EXPECT_EQ(take(ReadString(m.handleId)), c.result) << c.what;
    EXPECT_EQ(m.pos, c.consumed) << c.what;
  }
}

// The 200000-byte text arrives through reads of at most 1000 bytes, so ReadString must keep
// reading until the full length is in. The 'x' at 123456 shows the pieces land in order.
TEST(StreamStrings, LongStringsArriveWholeOverShortReads) {
  std::string text(200000, 'q');
  text[123456] = 'x';
  std::string bytes = bytesOf({0x40, 0x0D, 0x03, 0x00}) + text;  // 200000
  MemoryStream m(bytes);
  m.chunk = 1000;
  EXPECT_TRUE(take(ReadString(m.handleId)) == text);
}

// Each row lists successive ReadLine results. CR is dropped wherever it appears and LF ends a
// line, so "a\rb\nc" gives "ab" and then "c". Once the data is used up, every further call returns
// "".
TEST(StreamLines, CarriageReturnsAreDroppedAndLineFeedsEndLines) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;  // successive ReadLine results
  } cases[] = {
      {"a\rb\nc", {"ab", "c", ""}},
      {"\r\n", {"", ""}},
      {"x\n\ny", {"x", "", "y"}},
      {"\r\r\n\r", {"", "", ""}},
      {"\n\r", {"", "", ""}},
      {"tail", {"tail", ""}},
      {"", {""}},
      {std::string("a\0b\n", 4), {std::string("a\0b", 3), ""}},
  };
  for (const auto& c : cases) {
    MemoryStream m(c.bytes);
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(take(ReadLine(m.handleId)), c.lines[i]) << "case " << testing::PrintToString(c.bytes) << " line " << i;
  }
}

// `reads` records the counts CopyStream asked for. For 40000 bytes with a 16384-byte buffer, three
// reads are asked for and the last delivers 40000 - 2*16384 = 7232. No read follows once the
// source reports its end, and an empty source is not read at all.
TEST(StreamCopy, CopiesInBlocksOfTheBufferSize) {
  const struct {
    int32_t size, buffer;
    std::vector<int32_t> reads;
  } cases[] = {
      {40000, 16384, {16384, 16384, 16384}},  // the last read gives 7232
      {16384, 16384, {16384}},                // the source is then at its end
      {3, 1, {1, 1, 1}},
      {0, 16384, {}},
  };
  for (const auto& c : cases) {
    std::string bytes;
    for (int32_t i = 0; i < c.size; ++i) bytes += char(i * 7);
    MemoryStream src(bytes), dest;
    // A MemoryStream with no data reports end by default, so the destination would otherwise look
    // ended and nothing would be copied.
    dest.eofValue = 0;
    CopyStream(src.handleId, dest.handleId, c.buffer);
    EXPECT_EQ(src.readSizes, c.reads) << c.size;
    EXPECT_TRUE(dest.written == bytes) << c.size << ": " << dest.written.size() << " bytes";
  }
}

// When the destination already reports its end, the source is never read, so its pos stays 0.
TEST(StreamCopy, StopsWhenTheDestinationReportsItsEnd) {
  MemoryStream src("data"), dest;
  dest.eofValue = 1;
  CopyStream(src.handleId, dest.handleId, 16384);
  EXPECT_EQ(dest.written, "");
  EXPECT_EQ(src.pos, 0u);
}

// Sizes below 1 or above 0x100000 raise the same error with debug_mode off and on, while 0x100000
// itself is accepted.
TEST(StreamCopy, IllegalBufferSizesAreRefusedInEveryMode) {
  MemoryStream src("data"), dest;
  dest.eofValue = 0;
  for (bool debug : {false, true}) {
    debug_mode = debug;
    for (int32_t size : {0, -1, -16384, 0x100001, INT32_MIN})
      EXPECT_EQ(errorOf([&] { CopyStream(src.handleId, dest.handleId, size); }), "Illegal buffer size")
          << size;
    EXPECT_EQ(errorOf([&] { CopyStream(src.handleId, dest.handleId, 0x100000); }), "");
  }
  // debug_mode is global, so it is reset for the tests that follow.
  debug_mode = false;
}

// Zero, negative and unknown ids, the id of a destroyed stream and a bank handle all fail as
// streams for reads, writes, Eof and WriteString.
TEST(StreamHandles, AnythingButALiveStreamIsAnError) {
  int32_t bank = CreateBank(4);
  int32_t dead;
  {
    // The stream is destroyed at the end of this block, leaving `dead` naming no live stream.
    MemoryStream gone;
    dead = gone.handleId;
  }
  for (int32_t handle : {0, -1, 12345, dead, bank}) {
    EXPECT_EQ(errorOf([&] { ReadByte(handle); }), "Stream does not exist") << handle;
    EXPECT_EQ(errorOf([&] { WriteInt(handle, 1); }), "Stream does not exist") << handle;
    EXPECT_EQ(errorOf([&] { Eof(handle); }), "Stream does not exist") << handle;
    EXPECT_EQ(errorOf([&] { WriteString(handle, new qnStr("x")); }), "Stream does not exist");
  }
  FreeBank(bank);
}
