#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/canvas_flags.h"
#include "platform/gfx/surface_utils.h"
#include "tests/unit/gfx/gfx_fixture.h"

namespace {

// A 4 x 3 image, top row first, the test writes in each format.
const uint32_t picture[3][4] = {
    {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
    {0x000000, 0x000001, 0x808080, 0x102030},
    {0x336699, 0xC0C0C0, 0x00FFFF, 0xFF00FF},
};

std::string tempPath(const std::string& name) { return testing::TempDir() + name; }

// Saves the picture through FreeImage (rows stored bottom up).
std::string saveWithFreeImage(FREE_IMAGE_FORMAT type, const char* name, int bpp,
                              const uint8_t* alphas = nullptr) {
  FIBITMAP* bmp = FreeImage_Allocate(4, 3, bpp);
  for (int y = 0; y < 3; ++y) {
    BYTE* row = FreeImage_GetScanLine(bmp, 2 - y);
    for (int x = 0; x < 4; ++x) {
      uint32_t c = picture[y][x];
      BYTE* p = row + x * (bpp / 8);
      p[FI_RGBA_RED] = BYTE(c >> 16);
      p[FI_RGBA_GREEN] = BYTE(c >> 8);
      p[FI_RGBA_BLUE] = BYTE(c);
      if (bpp == 32) p[FI_RGBA_ALPHA] = alphas ? alphas[y * 4 + x] : 0xFF;
    }
  }
  std::string path = tempPath(name);
  EXPECT_TRUE(FreeImage_Save(type, bmp, path.c_str(), type == FIF_JPEG ? JPEG_QUALITYSUPERB : 0));
  FreeImage_Unload(bmp);
  return path;
}

// PCX, which FreeImage only reads: 8 bits per plane, 3 planes, run-length
// coded as the format requires (every byte written as a run of one).
std::string savePCX(const char* name) {
  std::vector<uint8_t> b(128, 0);
  b[0] = 10;  // manufacturer
  b[1] = 5;   // version
  b[2] = 1;   // run-length coding
  b[3] = 8;   // bits per plane
  uint16_t xmax = 3, ymax = 2, line = 4;
  std::memcpy(&b[8], &xmax, 2);
  std::memcpy(&b[10], &ymax, 2);
  b[65] = 3;  // planes
  std::memcpy(&b[66], &line, 2);
  b[68] = 1;
  for (int y = 0; y < 3; ++y) {
    for (int plane = 0; plane < 3; ++plane) {
      for (int x = 0; x < 4; ++x) {
        uint8_t v = uint8_t(picture[y][x] >> (16 - 8 * plane));
        b.push_back(0xC1);
        b.push_back(v);
      }
    }
  }
  std::string path = tempPath(name);
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(b.data(), 1, b.size(), f);
  std::fclose(f);
  return path;
}

uint32_t argbAt(gxSurface* s, int x, int y) {
  gxPixelFormat f(s->format());
  return f.read(s->memory() + size_t(y) * s->pitch() + size_t(x) * f.bytesPerPixel);
}

bool near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8) {
    int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}

class ImageFiles : public testing::Test {
 protected:
  std::unique_ptr<gxGraphics> g = makeGraphics(FORMAT_X8R8G8B8);
};

TEST_F(ImageFiles, EachFormatLoadsTheRightWayUp) {
  struct Case {
    std::string path;
    int tolerance;
  };
  const Case cases[] = {
      {saveWithFreeImage(FIF_BMP, "p.bmp", 24), 0},
      {saveWithFreeImage(FIF_PNG, "p.png", 24), 0},
      {saveWithFreeImage(FIF_TARGA, "p.tga", 24), 0},
      {savePCX("p.pcx"), 0},
  };
  for (const Case& c : cases) {
    gxSurface* s = loadSurface(c.path, 0, g.get());
    ASSERT_TRUE(s) << c.path;
    EXPECT_EQ(s->width(), 4);
    EXPECT_EQ(s->height(), 3);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_TRUE(near(argbAt(s, x, y), 0xFF000000 | picture[y][x], c.tolerance))
            << c.path << " at " << x << "," << y << ": " << std::hex << argbAt(s, x, y);
    s->release();
  }
}

TEST_F(ImageFiles, AlphaRulesOfTheFlags) {
  std::string rgb = saveWithFreeImage(FIF_PNG, "rgb.png", 24);
  const uint32_t argb = CANVAS_HIGHCOLOR;  // keeps the alpha it is given
  struct Case {
    uint32_t flags;
    int x, y;
    uint32_t expect;
  };
  const Case cases[] = {
      // Alpha from brightness, white colour.
      {argb | CANVAS_TEX_ALPHA, 0, 0, 0x55FFFFFF},
      {argb | CANVAS_TEX_ALPHA, 3, 1, 0x20FFFFFF},
      // ... or the colour kept.
      {argb | CANVAS_TEX_ALPHA | CANVAS_TEX_RGB, 0, 0, 0x55FF0000},
      {argb | CANVAS_TEX_ALPHA | CANVAS_TEX_RGB, 2, 1, 0x80808080},
      // Black is clear, anything else solid.
      {argb | CANVAS_TEX_ALPHA | CANVAS_TEX_MASK, 0, 1, 0x00000000},
      {argb | CANVAS_TEX_ALPHA | CANVAS_TEX_MASK, 1, 1, 0xFF000001},
      // Without alpha asked, opaque.
      {argb, 0, 1, 0xFF000000},
  };
  for (const Case& c : cases) {
    gxSurface* s = loadSurface(rgb, c.flags, g.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(argbAt(s, c.x, c.y), c.expect) << std::hex << c.flags;
    s->release();
  }

  // An image with its own alpha keeps it when alpha is asked, else loses it.
  uint8_t alphas[12];
  for (int i = 0; i < 12; ++i) alphas[i] = uint8_t(i * 20);
  std::string rgba = saveWithFreeImage(FIF_PNG, "rgba.png", 32, alphas);
  gxSurface* kept = loadSurface(rgba, argb | CANVAS_TEX_ALPHA, g.get());
  ASSERT_TRUE(kept);
  EXPECT_EQ(argbAt(kept, 2, 1), uint32_t(6 * 20) << 24 | 0x808080);
  kept->release();
  gxSurface* opaque = loadSurface(rgba, argb, g.get());
  EXPECT_EQ(argbAt(opaque, 2, 1), 0xFF808080u);
  opaque->release();
}

// Lossy: four uniform quadrants, each checked at its centre.
TEST_F(ImageFiles, JpegLoadsTheRightWayUp) {
  const uint32_t quadrants[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFFFF}};
  FIBITMAP* bmp = FreeImage_Allocate(16, 16, 24);
  for (int y = 0; y < 16; ++y) {
    BYTE* row = FreeImage_GetScanLine(bmp, 15 - y);
    for (int x = 0; x < 16; ++x) {
      uint32_t c = quadrants[y / 8][x / 8];
      row[x * 3 + FI_RGBA_RED] = BYTE(c >> 16);
      row[x * 3 + FI_RGBA_GREEN] = BYTE(c >> 8);
      row[x * 3 + FI_RGBA_BLUE] = BYTE(c);
    }
  }
  std::string path = tempPath("q.jpg");
  ASSERT_TRUE(FreeImage_Save(FIF_JPEG, bmp, path.c_str(), JPEG_QUALITYSUPERB));
  FreeImage_Unload(bmp);
  gxSurface* s = loadSurface(path, 0, g.get());
  ASSERT_TRUE(s);
  for (int qy = 0; qy < 2; ++qy)
    for (int qx = 0; qx < 2; ++qx)
      EXPECT_TRUE(near(argbAt(s, qx * 8 + 4, qy * 8 + 4), quadrants[qy][qx], 24))
          << qx << "," << qy << ": " << std::hex << argbAt(s, qx * 8 + 4, qy * 8 + 4);
  s->release();
}

// A texture takes its device size with the image stretched over it.
TEST_F(ImageFiles, TexturesAreStretchedToTheirSize) {
  FIBITMAP* bmp = FreeImage_Allocate(100, 50, 24);
  for (int y = 0; y < 50; ++y) {
    BYTE* row = FreeImage_GetScanLine(bmp, 49 - y);
    for (int x = 0; x < 100; ++x) {
      row[x * 3 + FI_RGBA_RED] = BYTE(x);
      row[x * 3 + FI_RGBA_GREEN] = BYTE(y);
      row[x * 3 + FI_RGBA_BLUE] = 0;
    }
  }
  std::string path = tempPath("wide.bmp");
  ASSERT_TRUE(FreeImage_Save(FIF_BMP, bmp, path.c_str(), 0));
  FreeImage_Unload(bmp);
  gxSurface* s = loadSurface(path, CANVAS_TEXTURE, g.get());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width(), 128);
  EXPECT_EQ(s->height(), 64);
  for (int y : {0, 13, 63})
    for (int x : {0, 50, 127})
      EXPECT_EQ(argbAt(s, x, y),
                0xFF000000u | uint32_t(x * 100 / 128) << 16 | uint32_t(y * 50 / 64) << 8);
  s->release();
}

TEST_F(ImageFiles, UnknownOrBrokenFilesGiveNothing) {
  std::string junk = tempPath("junk");
  FILE* f = std::fopen(junk.c_str(), "wb");
  std::fputs("this is not an image", f);
  std::fclose(f);
  EXPECT_EQ(loadSurface(junk, 0, g.get()), nullptr);
  std::string junk_bmp = tempPath("junk.bmp");
  std::rename(junk.c_str(), junk_bmp.c_str());
  EXPECT_EQ(loadSurface(junk_bmp, 0, g.get()), nullptr);
  EXPECT_EQ(loadSurface(tempPath("absent.png"), 0, g.get()), nullptr);
  // A PNG cut in half.
  std::string png = saveWithFreeImage(FIF_PNG, "half.png", 24);
  FILE* in = std::fopen(png.c_str(), "rb");
  std::vector<char> bytes(4096);
  size_t n = std::fread(bytes.data(), 1, bytes.size(), in);
  std::fclose(in);
  FILE* out = std::fopen(png.c_str(), "wb");
  std::fwrite(bytes.data(), 1, n / 2, out);
  std::fclose(out);
  gxSurface* half = loadSurface(png, 0, g.get());
  if (half) half->release();  // decoders may keep what they read; no crash either way
  // A name without a dot is recognised by its contents.
  std::string named = saveWithFreeImage(FIF_PNG, "nodot.png", 24);
  std::string nodot = tempPath("nodot");
  std::rename(named.c_str(), nodot.c_str());
  gxSurface* s = loadSurface(nodot, 0, g.get());
  ASSERT_TRUE(s);
  s->release();
}

// An image whose header claims a size no surface can have is refused
// before its pixels are decoded.
TEST_F(ImageFiles, RefusesHugeImagesByTheirHeader) {
  std::string path = saveWithFreeImage(FIF_BMP, "huge.bmp", 24);
  FILE* f = std::fopen(path.c_str(), "r+b");
  int32_t w = 60000, h = 60000;
  std::fseek(f, 18, SEEK_SET);
  std::fwrite(&w, 4, 1, f);
  std::fwrite(&h, 4, 1, f);
  std::fclose(f);
  EXPECT_EQ(loadSurface(path, 0, g.get()), nullptr);
}

}  // namespace
