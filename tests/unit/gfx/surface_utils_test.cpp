/*
 * Tests the helpers built on gxSurface: texture-size rounding under device limits, createSurface
 * choosing format, memory and attachments from canvas flags, copySurface's stretching, flipping
 * and refusal of out-of-bounds rectangles, and buildMipMaps' byte-wise averaging. makeGraphics and
 * rawPixel come from the shared fixture.
 */
#include "platform/gfx/surface_utils.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/canvas_flags.h"
#include "tests/unit/gfx/gfx_fixture.h"

namespace {

// Sides round up to powers of two, with a zero side becoming 1; 33 × 5 without a device gives 64 ×
// 8. The device then raises the smaller side to keep the aspect limit (256 × 16 becomes 256 × 128)
// and applies the minimum and maximum sizes. The square rule comes before the maximum: 200 × 20
// becomes 256 × 256 and then 256 × 32.
TEST(TexSize, PowersOfTwoAndDeviceRules) {
  struct Case {
    int32_t w, h;
    gxDeviceCaps caps;
    bool device;
    int32_t ew, eh;
  };
  // A default gxDeviceCaps imposes nothing beyond powers of two, as its row shows.
  gxDeviceCaps none;
  gxDeviceCaps square;
  square.squareOnly = true;
  gxDeviceCaps aspect2;
  aspect2.maxTextureAspectRatio = 2;
  gxDeviceCaps limits;
  limits.minTextureWidth = 8;
  limits.minTextureHeight = 8;
  limits.maxTextureWidth = 256;
  limits.maxTextureHeight = 64;
  gxDeviceCaps square_then_max = square;
  square_then_max.maxTextureHeight = 32;
  const Case cases[] = {
      {100, 50, none, true, 128, 64},
      {100, 50, square, true, 128, 128},
      {256, 16, aspect2, true, 256, 128},
      {16, 256, aspect2, true, 128, 256},
      {1, 0, none, true, 1, 1},
      {3, 3, limits, true, 8, 8},
      {1000, 1000, limits, true, 256, 64},
      {200, 20, square_then_max, true, 256, 32},
      {33, 5, none, false, 64, 8},
  };
  for (const Case& c : cases) {
    int32_t w = c.w, h = c.h;
    adjustTexSize(&w, &h, c.device ? &c.caps : nullptr);
    EXPECT_EQ(w, c.ew) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.eh) << c.w << "x" << c.h;
  }
}

TEST(CreateSurface, FlagsChooseFormatAndMemory) {
  auto g = makeGraphics(FORMAT_R5G6B5);
  struct Case {
    uint32_t flags;
    PixelFormatDesc format;
    bool video;
  };
  // Each row gives the format and placement the flags must yield from a R5G6B5 display. Only the
  // plain default and TEX_VIDMEM land in video memory.
  const Case cases[] = {
      {0, FORMAT_R5G6B5, true},
      {CANVAS_NONDISPLAY, FORMAT_R5G6B5, false},
      {CANVAS_HIGHCOLOR, FORMAT_A8R8G8B8, false},
      {CANVAS_TEXTURE, FORMAT_R5G6B5, false},
      {CANVAS_TEXTURE | CANVAS_TEX_RGB, FORMAT_R5G6B5, false},
      {CANVAS_TEXTURE | CANVAS_TEX_ALPHA, FORMAT_A4R4G4B4, false},
      {CANVAS_TEXTURE | CANVAS_TEX_RGB | CANVAS_TEX_ALPHA, FORMAT_A4R4G4B4, false},
      {CANVAS_TEXTURE | CANVAS_TEX_MASK | CANVAS_TEX_RGB, FORMAT_A8R8G8B8, false},
      {CANVAS_TEXTURE | CANVAS_TEX_RGB | CANVAS_TEX_HICOLOR, FORMAT_X8R8G8B8, false},
      {CANVAS_TEXTURE | CANVAS_TEX_RGB | CANVAS_TEX_VIDMEM, FORMAT_R5G6B5, true},
  };
  for (const Case& c : cases) {
    gxSurface* s = createSurface(20, 10, c.flags, g.get());
    ASSERT_TRUE(s) << std::hex << c.flags;
    EXPECT_TRUE(s->format() == c.format) << std::hex << c.flags;
    EXPECT_EQ(s->inVideoMemory(), c.video) << std::hex << c.flags;
    if (c.flags & CANVAS_TEXTURE) {
      // A 20 × 10 texture rounds up to 32 × 16.
      EXPECT_EQ(s->width(), 32);
      EXPECT_EQ(s->height(), 16);
    }
    s->release();
  }
  gxSurface* mip = createSurface(16, 16, CANVAS_TEXTURE | CANVAS_TEX_MIPMAP, g.get());
  ASSERT_TRUE(mip);
  EXPECT_TRUE(mip->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL));
  mip->release();
  // Not managed: no mip-maps even when asked.
  gxSurface* unmanaged =
      createSurface(16, 16, CANVAS_TEXTURE | CANVAS_TEX_MIPMAP | CANVAS_TEX_VIDMEM, g.get());
  EXPECT_FALSE(unmanaged->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL));
  unmanaged->release();
  // The cube flag gives a surface with the negative-Z face attached.
  gxSurface* cube = createSurface(8, 8, CANVAS_TEXTURE | CANVAS_TEX_CUBE, g.get());
  ASSERT_TRUE(cube);
  EXPECT_TRUE(cube->attached(0, CAPS2_CUBEMAP | CAPS2_CUBEMAP_NEGATIVEZ));
  cube->release();
}

// Plain surfaces fall back to system memory when video memory is spent;
// textures get no second try.
TEST(CreateSurface, FallsBackToSystemMemory) {
  auto g = makeGraphics(FORMAT_X8R8G8B8);
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
  d.width = d.height = 1024;
  d.format = FORMAT_X8R8G8B8;
  d.caps = CAPS_OFFSCREENPLAIN;
  std::vector<gxSurface*> hog;
  while (gxSurface* v = gxSurface::create(d)) hog.push_back(v);
  gxSurface* plain = createSurface(1024, 1024, 0, g.get());
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->inVideoMemory());
  plain->release();
  // A texture that asks for video memory gets null instead of a system-memory fallback.
  EXPECT_EQ(createSurface(1024, 1024, CANVAS_TEXTURE | CANVAS_TEX_VIDMEM, g.get()), nullptr);
  for (gxSurface* s : hog) s->release();
}

// A 32-bit surface in system memory, so put and rawPixel can work in whole 4-byte pixels.
gxSurface* argbSurface(int w, int h) {
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
  d.width = w;
  d.height = h;
  d.format = FORMAT_A8R8G8B8;
  d.caps = CAPS_OFFSCREENPLAIN | CAPS_SYSTEMMEMORY;
  return gxSurface::create(d);
}
// Assumes 4 bytes per pixel, which holds for the ARGB surfaces made here.
void put(gxSurface* s, int x, int y, uint32_t v) {
  std::memcpy(s->memory() + size_t(y) * s->pitch() + size_t(x) * 4, &v, 4);
}

TEST(CopySurface, WalksUpwardWithNegativeHeight) {
  gxSurface* src = argbSurface(2, 3);
  gxSurface* dst = argbSurface(2, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) put(src, x, y, uint32_t(0xFF000000 | (y * 16 + x)));
  // A source height of -3 starting at row 2 reads rows 2, 1 and 0, so the destination gets the
  // rows upside down: destination row y holds source row 2 - y.
  copySurface(dst, 0, 0, 2, 3, src, 0, 2, 2, -3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x)
      EXPECT_EQ(rawPixel(dst, x, y), uint32_t(0xFF000000 | ((2 - y) * 16 + x)));
  src->release();
  dst->release();
}

TEST(CopySurface, StretchesAndConverts) {
  gxSurface* src = argbSurface(2, 1);
  put(src, 0, 0, 0xFFFF0000);
  put(src, 1, 0, 0xFF0000FF);
  auto g = makeGraphics(FORMAT_R5G6B5);
  gxSurface* dst = createSurface(4, 2, 0, g.get());
  // The 2 × 1 source is doubled both ways. Red 0xFFFF0000 converts to 0xF800 and blue 0xFF0000FF
  // to 0x001F, and both destination rows repeat the single source row.
  copySurface(dst, 0, 0, 4, 2, src, 0, 0, 2, 1);
  const uint32_t expect[4] = {0xF800, 0xF800, 0x001F, 0x001F};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(rawPixel(dst, x, y), expect[x]);
  src->release();
  dst->release();
}

// Nothing is clipped, so rectangles reaching outside copy nothing at all.
TEST(CopySurface, RefusesRectanglesOutside) {
  gxSurface* src = argbSurface(4, 4);
  gxSurface* dst = argbSurface(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) put(src, x, y, 0xFFFFFFFF);
  // The destination spans columns and rows 2 to 4, past the 4-pixel edge.
  copySurface(dst, 2, 2, 3, 3, src, 0, 0, 3, 3);   // destination too far
  copySurface(dst, 0, 0, 2, 2, src, 3, 3, 2, 2);   // source too far
  // From row 2, a height of -4 would need rows 2, 1, 0 and -1.
  copySurface(dst, 0, 0, 4, 4, src, 0, 2, 4, -4);  // walks above row 0
  // Zero width copies nothing, and the whole destination stays zero.
  copySurface(dst, 0, 0, 0, 4, src, 0, 0, 4, 4);   // nothing to copy
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(rawPixel(dst, x, y), 0u);
  src->release();
  dst->release();
}

gxSurface* mipTexture(int w, int h) {
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
  d.width = w;
  d.height = h;
  d.format = FORMAT_A8R8G8B8;
  d.caps = CAPS_TEXTURE | CAPS_MIPMAP | CAPS_COMPLEX;
  d.caps2 = CAPS2_TEXTUREMANAGE;
  return gxSurface::create(d);
}

// Each byte is averaged separately, rounding down: 0x00 and 0xFF give 0x7F, while 0x00 and 0x03
// give 0x01. The second level averages the first: 0x7F and 0x20 give 0x4F.
TEST(MipMaps, AveragesPairsAndQuadsByteWise) {
  // 4 x 1: pairs of columns.
  gxSurface* row = mipTexture(4, 1);
  put(row, 0, 0, 0x00000000);
  put(row, 1, 0, 0xFF0301FF);
  put(row, 2, 0, 0x10203040);
  put(row, 3, 0, 0x30405060);
  buildMipMaps(row);
  gxSurface* l1 = row->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL);
  EXPECT_EQ(rawPixel(l1, 0, 0), 0x7F01007Fu);  // rounding down, no carries
  EXPECT_EQ(rawPixel(l1, 1, 0), 0x20304050u);
  gxSurface* l2 = l1->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL);
  EXPECT_EQ(rawPixel(l2, 0, 0), 0x4F182067u);
  row->release();

  // 1 x 4: pairs of rows.
  gxSurface* column = mipTexture(1, 4);
  put(column, 0, 0, 0x02020202);
  put(column, 0, 1, 0x04040404);
  put(column, 0, 2, 0xFFFFFFFF);
  put(column, 0, 3, 0xFDFDFDFD);
  buildMipMaps(column);
  gxSurface* c1 = column->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL);
  EXPECT_EQ(c1->width(), 1);
  EXPECT_EQ(c1->height(), 2);
  EXPECT_EQ(rawPixel(c1, 0, 0), 0x03030303u);
  EXPECT_EQ(rawPixel(c1, 0, 1), 0xFEFEFEFEu);
  column->release();

  // 2 x 2: four pixels, sum of bytes and of dropped low bits.
  gxSurface* quad = mipTexture(2, 2);
  put(quad, 0, 0, 0x01010101);
  put(quad, 1, 0, 0x03030303);
  put(quad, 0, 1, 0xFF000003);
  put(quad, 1, 1, 0xFF000001);
  buildMipMaps(quad);
  // Each byte is the sum of four, divided by 4: alpha 0x01 + 0x03 + 0xFF + 0xFF = 0x202 gives
  // 0x80, and blue 0x01 + 0x03 + 0x03 + 0x01 = 8 gives 0x02.
  EXPECT_EQ(rawPixel(quad->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL), 0, 0), 0x80010102u);
  quad->release();
}

}  // namespace
