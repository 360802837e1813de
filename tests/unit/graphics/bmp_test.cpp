// Writing canvases as 24-bit bottom-up BMP files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands/graphics/bmp_writer.h"
#include "platform/gfx/canvas_flags.h"
#include "tests/unit/gfx/gfx_fixture.h"

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened reads as an empty string.
std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Assembles the little-endian 32-bit field at byte `at`; the uint8_t casts stop bytes of 0x80 and
// above from sign-extending.
uint32_t le32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
         uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// TempDir ends with a separator, so the name is appended directly.
std::string path(const char* name) { return testing::TempDir() + name; }

TEST(SaveBMP, OneBlackPixelIsTheHeadersAndOnePaddedRow) {
  auto g = makeGraphics(FORMAT_X8R8G8B8);
  gxCanvas* c = g->createCanvas(1, 1, 0);
  ASSERT_TRUE(saveCanvasBMP(c, path("one.bmp")));
  const std::string b = readAll(path("one.bmp"));
  // Elements past the 30 listed are zero-initialised, so the remaining header fields and the pixel
  // bytes are expected to be zero.
  const uint8_t expected[58] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                                0,   0,   0,  1, 0, 0, 0, 1, 0, 0, 0,  1, 0, 24, 0};
  EXPECT_EQ(b, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(SaveBMP, RowsArePaddedAndStoredBottomUpWhateverTheOriginAndViewport) {
  auto g = makeGraphics(FORMAT_X8R8G8B8);
  gxCanvas* c = g->createCanvas(3, 2, 0);
  c->setPixel(0, 0, 0x112233);
  c->setPixel(2, 1, 0xAABBCC);
  c->setOrigin(1, 1);
  c->setViewport(1, 1, 1, 1);
  c->setHandle(2, 2);
  ASSERT_TRUE(saveCanvasBMP(c, path("three.bmp")));
  const std::string b = readAll(path("three.bmp"));
  // Each 3-pixel row is 9 colour bytes padded to 12: 54 + 24 = 78 bytes.
  ASSERT_EQ(b.size(), 54u + 2 * 12);
  EXPECT_EQ(le32(b, 2), 78u);
  EXPECT_EQ(le32(b, 18), 3u);
  EXPECT_EQ(le32(b, 22), 2u);
  // The first stored row is canvas row 1, with pixel (2, 1) at bytes 6 to 8 in blue, green, red
  // order; origin, viewport and handle change nothing.
  const std::string bottom("\0\0\0\0\0\0\xCC\xBB\xAA\0\0\0", 12);
  const std::string top("\x33\x22\x11\0\0\0\0\0\0\0\0\0", 12);
  EXPECT_EQ(b.substr(54, 12), bottom);
  EXPECT_EQ(b.substr(66, 12), top);
}

// A 16-bit canvas writes what its pixels hold, each channel's bits on top.
TEST(SaveBMP, SixteenBitPixelsAsTheirFormatHoldsThem) {
  auto g = makeGraphics(FORMAT_R5G6B5);
  gxCanvas* c = g->createCanvas(2, 1, 0);
  c->setPixel(0, 0, 0xFFFFFF);
  c->setPixel(1, 0, 0x123456);
  ASSERT_TRUE(saveCanvasBMP(c, path("565.bmp")));
  const std::string b = readAll(path("565.bmp"));
  ASSERT_EQ(b.size(), 62u);
  // Each channel keeps its top bits: 0x123456 gives red 0x10, green 0x34 and blue 0x50, stored
  // blue first, then two padding bytes.
  EXPECT_EQ(b.substr(54, 8), std::string("\xF8\xFC\xF8\x50\x34\x10\0\0", 8));
}

TEST(SaveBMP, FailsCleanlyWhereNothingCanBeWritten) {
  auto g = makeGraphics(FORMAT_X8R8G8B8);
  gxCanvas* c = g->createCanvas(2, 2, 0);
  EXPECT_FALSE(saveCanvasBMP(c, path("no/such/folder/x.bmp")));
  EXPECT_FALSE(saveCanvasBMP(c, ""));
  EXPECT_FALSE(saveCanvasBMP(c, "C:\\x.bmp"));
  EXPECT_FALSE(saveCanvasBMP(c, testing::TempDir()));  // a directory
  // No failed save may leave the canvas locked.
  EXPECT_FALSE(c->locked());
}

// Compressed textures have no pixels to read one by one: refused before any
// file is made.
TEST(SaveBMP, RefusesACompressedTexture) {
  auto g = makeGraphics(FORMAT_X8R8G8B8);
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
  d.width = d.height = 4;
  d.format = compressedFormat(FOURCC_DXT1);
  d.caps = CAPS_TEXTURE;
  gxCanvas c(g.get(), gxSurface::create(d), CANVAS_TEXTURE);
  // Removing a leftover first means the exists check sees only a file this call made.
  std::filesystem::remove(path("dxt.bmp"));
  EXPECT_FALSE(saveCanvasBMP(&c, path("dxt.bmp")));
  EXPECT_FALSE(std::filesystem::exists(path("dxt.bmp")));
}

}  // namespace
