/*
 * Tests gxPixelFormat against each supported RGB descriptor: the fields and shifts it derives, the
 * fill it reports, and whether its per-pixel read and write routines give exactly what the generic
 * toARGB and fromARGB conversions give. Parameterised tests run over the formats table, and fixed
 * examples pin down exact stored and read-back values. Further cases check 24-bit and 1-bit-alpha
 * edge behaviour, descriptors that are not RGB, and RGB layouts that convert colours but have no
 * routines.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/gxpixelformat.h"

namespace {

// One table row. The first shift of each pair is where the channel's kept top bits sit in 32-bit
// ARGB: 16 + (8 - red width) for red, so 5-bit red gives 19 and 8-bit red gives 16.
struct FormatCase {
  const char* name;
  PixelFormatDesc desc;
  uint32_t fill;
  uint8_t shifts[8];  // ARGB and mask shift of alpha, red, green, blue
};

// The fill is 0xFF000000 for every row whose format has no alpha bits and 0 for every row with
// alpha; absent alpha shows as shifts {24, 0}.
const FormatCase formats[] = {
    {"R5G6B5", FORMAT_R5G6B5, 0xFF000000, {24, 0, 19, 11, 10, 5, 3, 0}},
    {"X1R5G5B5", FORMAT_X1R5G5B5, 0xFF000000, {24, 0, 19, 10, 11, 5, 3, 0}},
    {"A1R5G5B5", FORMAT_A1R5G5B5, 0, {31, 15, 19, 10, 11, 5, 3, 0}},
    {"A4R4G4B4", FORMAT_A4R4G4B4, 0, {28, 12, 20, 8, 12, 4, 4, 0}},
    {"X4R4G4B4", FORMAT_X4R4G4B4, 0xFF000000, {24, 0, 20, 8, 12, 4, 4, 0}},
    {"R3G3B2", FORMAT_R3G3B2, 0xFF000000, {24, 0, 21, 5, 13, 2, 6, 0}},
    {"R8G8B8", FORMAT_R8G8B8, 0xFF000000, {24, 0, 16, 16, 8, 8, 0, 0}},
    {"X8R8G8B8", FORMAT_X8R8G8B8, 0xFF000000, {24, 0, 16, 16, 8, 8, 0, 0}},
    {"A8R8G8B8", FORMAT_A8R8G8B8, 0, {24, 24, 16, 16, 8, 8, 0, 0}},
};

// Makes gtest print a case by its name in failure messages instead of dumping the struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class EveryFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(EveryFormat, FieldsShiftsAndFill) {
  const FormatCase& c = GetParam();
  gxPixelFormat f(c.desc);
  EXPECT_EQ(f.depth, int32_t(c.desc.bitCount));
  // The byte count is the bit count divided by 8, so R3G3B2 has 1 byte per pixel and R8G8B8 has 3.
  EXPECT_EQ(f.bytesPerPixel, int32_t(c.desc.bitCount / 8));
  EXPECT_EQ(f.fill, c.fill);
  const uint8_t got[8] = {f.alphaShifts[0], f.alphaShifts[1], f.redShifts[0],  f.redShifts[1],
                          f.greenShifts[0], f.greenShifts[1], f.blueShifts[0], f.blueShifts[1]};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], c.shifts[i]) << "shift " << i;
  EXPECT_TRUE(f.hasRoutines());
}

// The routines must give exactly the generic conversions: every pixel value
// of the format reads as toARGB, every colour writes as fromARGB.
TEST_P(EveryFormat, RoutinesEqualGenericConversions) {
  gxPixelFormat f(GetParam().desc);
  uint8_t buf[8];
  // Only depths below 24 are swept exhaustively, for example 65536 values at 16 bits; the wide
  // formats get 0 here and rely on the sweep below.
  const uint32_t values = f.depth >= 24 ? 0 : 1u << f.depth;
  for (uint32_t v = 0; v < values; ++v) {
    // Clearing the whole buffer first keeps the bytes past the pixel at zero, so a read that
    // touches them cannot pass by chance.
    std::memset(buf, 0, sizeof buf);
    // On a little-endian host this puts the low bytesPerPixel bytes of v into buf, so buf holds
    // pixel value v.
    std::memcpy(buf, &v, size_t(f.bytesPerPixel));
    ASSERT_EQ(f.read(buf), f.toARGB(v)) << std::hex << v;
  }
  // A sweep of 32-bit values, for reads of the wide formats and for writes.
  for (uint64_t v = 0; v <= 0xFFFFFFFFull; v += 0x10203ull) {
    // XOR with v >> 7 mixes high bits into the low ones, so the low bytes do not simply repeat the
    // step's pattern.
    uint32_t argb = uint32_t(v) ^ uint32_t(v >> 7);
    std::memset(buf, 0, sizeof buf);
    f.write(buf, argb);
    uint32_t stored = 0;
    std::memcpy(&stored, buf, size_t(f.bytesPerPixel));
    ASSERT_EQ(stored, f.fromARGB(argb)) << std::hex << argb;
    std::memcpy(buf, &argb, 4);
    // A read sees only bytesPerPixel bytes, so for a 2-byte format the expected value uses argb &
    // 0xFFFF. The 4-byte case skips the mask because 1u << 32 is undefined.
    uint32_t masked = f.bytesPerPixel == 4 ? argb : argb & ((1u << (8 * f.bytesPerPixel)) - 1);
    ASSERT_EQ(f.read(buf), f.toARGB(masked)) << std::hex << argb;
  }
}

// A colour survives a round trip as the format can hold it: once reduced,
// it comes back unchanged.
TEST_P(EveryFormat, RoundTripsAreStable) {
  gxPixelFormat f(GetParam().desc);
  for (uint32_t argb : {0u, 0xFFFFFFFFu, 0x80336699u, 0x12345678u, 0xFF000000u, 0x00FFFFFFu}) {
    uint32_t once = f.toARGB(f.fromARGB(argb));
    // The first conversion drops the bits the format cannot hold, so a second conversion must give
    // back exactly the same value.
    EXPECT_EQ(f.toARGB(f.fromARGB(once)), once) << std::hex << argb;
    // Red keeps its top bits, on top of its byte, the rest zero.
    const uint32_t dropped = (1u << (f.redShifts[0] - 16)) - 1;
    EXPECT_EQ((once >> 16) & 0xFF, (argb >> 16) & 0xFF & ~dropped) << std::hex << argb;
  }
}

// The name generator makes each instance read as, for example,
// Formats/EveryFormat.FieldsShiftsAndFill/R5G6B5.
INSTANTIATE_TEST_SUITE_P(Formats, EveryFormat, testing::ValuesIn(formats),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored pixel and the ARGB read back for white (0xFFFFFFFF) and for the sample colour
// 0x80336699.
struct Example {
  PixelFormatDesc desc;
  uint32_t white_pixel, white_back, sample_pixel, sample_back;
};

TEST(PixelFormat, ExamplesOfWritesAndReads) {
  // R5G6B5 sample: red 0x33 >> 3 = 6 at bit 11 gives 0x3000, green 0x66 >> 2 = 0x19 at bit 5 gives
  // 0x320, and blue 0x99 >> 3 = 0x13, which sum to 0x3333. Reading shifts them back up with zero
  // low bits, giving 0xFF306498, so white reads back as 0xFFF8FCF8 rather than as white.
  const Example examples[] = {
      {FORMAT_R5G6B5, 0xFFFF, 0xFFF8FCF8, 0x3333, 0xFF306498},
      {FORMAT_X1R5G5B5, 0x7FFF, 0xFFF8F8F8, 0x1993, 0xFF306098},
      {FORMAT_A1R5G5B5, 0xFFFF, 0x80F8F8F8, 0x9993, 0x80306098},
      {FORMAT_A4R4G4B4, 0xFFFF, 0xF0F0F0F0, 0x8369, 0x80306090},
      {FORMAT_X8R8G8B8, 0x00FFFFFF, 0xFFFFFFFF, 0x00336699, 0xFF336699},
      {FORMAT_A8R8G8B8, 0xFFFFFFFF, 0xFFFFFFFF, 0x80336699, 0x80336699},
      {FORMAT_R3G3B2, 0xFF, 0xFFE0E0C0, 0x2E, 0xFF206080},
  };
  for (const Example& e : examples) {
    gxPixelFormat f(e.desc);
    // Four zeroed bytes cover every format here; the memcpy below reads only bytesPerPixel of
    // them.
    uint8_t buf[4] = {};
    f.write(buf, 0xFFFFFFFF);
    uint32_t stored = 0;
    std::memcpy(&stored, buf, size_t(f.bytesPerPixel));
    EXPECT_EQ(stored, e.white_pixel);
    EXPECT_EQ(f.read(buf), e.white_back);
    std::memset(buf, 0, 4);
    f.write(buf, 0x80336699);
    stored = 0;
    std::memcpy(&stored, buf, size_t(f.bytesPerPixel));
    EXPECT_EQ(stored, e.sample_pixel);
    EXPECT_EQ(f.read(buf), e.sample_back);
  }
}

// A 3-byte format must leave the fourth byte alone, so a write into a packed row cannot clobber
// the next pixel. The read still reports opaque alpha.
TEST(PixelFormat, TwentyFourBitsTouchThreeBytesOnly) {
  gxPixelFormat f(FORMAT_R8G8B8);
  uint8_t buf[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  f.write(buf, 0x12345678);
  EXPECT_EQ(buf[0], 0x78);
  EXPECT_EQ(buf[1], 0x56);
  EXPECT_EQ(buf[2], 0x34);
  EXPECT_EQ(buf[3], 0xAA);
  EXPECT_EQ(f.read(buf), 0xFF345678u);
}

// Only the top bit of alpha is kept: alpha 0x7F writes 0 and reads back as 0, while 0x80 reads
// back as 0x80 and not as 0xFF.
TEST(PixelFormat, OneBitAlphaIsAllOrNothing) {
  gxPixelFormat f(FORMAT_A1R5G5B5);
  uint8_t buf[2];
  f.write(buf, 0x7FFFFFFF);
  EXPECT_EQ(f.read(buf) >> 24, 0u);
  f.write(buf, 0x80000000);
  EXPECT_EQ(f.read(buf) >> 24, 0x80u);
}

// The unused top byte is written as zero and ignored on read, where alpha comes back as 0xFF.
TEST(PixelFormat, ThirtyTwoBitsWithoutAlphaClearIt) {
  gxPixelFormat f(FORMAT_X8R8G8B8);
  uint32_t px = 0xDEADBEEF;
  f.write(&px, 0x80336699);
  EXPECT_EQ(px, 0x00336699u);
  px = 0x80336699;
  EXPECT_EQ(f.read(&px), 0xFF336699u);
}

// Starting from R5G6B5 and then calling setFormat shows that every field is reset, not merely left
// at a default. The read member is a pointer that is null here.
TEST(PixelFormat, NonRgbDescriptionsHaveNoConversions) {
  for (const PixelFormatDesc& d : {compressedFormat(FOURCC_DXT1), zBufferFormat(16)}) {
    gxPixelFormat f(FORMAT_R5G6B5);
    f.setFormat(d);
    EXPECT_EQ(f.depth, 0);
    EXPECT_EQ(f.bytesPerPixel, 0);
    EXPECT_EQ(f.redMask | f.greenMask | f.blueMask | f.alphaMask | f.fill, 0u);
    EXPECT_FALSE(f.hasRoutines());
    EXPECT_EQ(f.read, nullptr);
  }
}

// An RGB layout no surface is made in still converts colours, but has no
// routines (nothing could call them on a surface).
TEST(PixelFormat, OtherRgbLayoutsConvertWithoutRoutines) {
  // Red's mask is the low byte here, so red 0x11 lands in the low byte. With no alpha mask, toARGB
  // supplies 0xFF alpha.
  gxPixelFormat f(rgbFormat(32, 0xFF, 0xFF00, 0xFF0000));  // blue and red swapped
  EXPECT_FALSE(f.hasRoutines());
  EXPECT_EQ(f.fromARGB(0x00112233), 0x00332211u);
  EXPECT_EQ(f.toARGB(0x00332211), 0xFF112233u);
}

}  // namespace
