#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/canvas_flags.h"
#include "platform/gfx/texture_formats.h"
#include "tests/unit/gfx/gfx_fixture.h"

namespace {

TEST(Graphics, GammaStartsAsIdentity) {
  auto g = makeGraphics(FORMAT_X8R8G8B8);
  float r, gr, b;
  g->getGamma(128, 128, 128, &r, &gr, &b);
  EXPECT_EQ(r, 128.0f);
  EXPECT_EQ(gr, 128.0f);
  EXPECT_EQ(b, 128.0f);
  g->getGamma(255, 0, 1, &r, &gr, &b);
  EXPECT_EQ(r, 255.0f);
  EXPECT_EQ(gr, 0.0f);
  EXPECT_EQ(b, 1.0f);
}

TEST(Graphics, SetGammaWrapsTheIndexAndScales) {
  auto g = makeGraphics(FORMAT_X8R8G8B8);
  g->setGamma(300, 0, 0, 255.0f, 0.0f, 0.0f);
  EXPECT_EQ(g->gammaRamp[44], 65535);
  g->setGamma(0, 0, 0, 0.0f, 255.0f, 128.0f);
  EXPECT_EQ(g->gammaRamp[0], 0);
  EXPECT_EQ(g->gammaRamp[256], 65535);
  EXPECT_EQ(g->gammaRamp[512], 32896);
  float r, gr, b;
  g->getGamma(0, 0, 0, &r, &gr, &b);
  EXPECT_EQ(gr, 255.0f);
  EXPECT_FLOAT_EQ(b, 128.0f);
  // Truncated and kept as 16 bits (the commands clamp the levels first).
  g->setGamma(1, 1, 1, 1.5f, -3.0f, NAN);
  EXPECT_EQ(g->gammaRamp[1], 385);
  EXPECT_EQ(g->gammaRamp[257], uint16_t(-771));
  EXPECT_EQ(g->gammaRamp[513], 0);
}

TEST(Graphics, CanvasSetAndVerification) {
  auto g = makeGraphics(FORMAT_R5G6B5, 32, 24);
  EXPECT_EQ(g->getWidth(), 32);
  EXPECT_EQ(g->getHeight(), 24);
  EXPECT_TRUE(g->verifyCanvas(g->getFrontCanvas()));
  EXPECT_TRUE(g->verifyCanvas(g->getBackCanvas()));
  g->freeCanvas(g->getFrontCanvas());  // not in the set: nothing happens
  EXPECT_TRUE(g->verifyCanvas(g->getFrontCanvas()));
  gxCanvas* c = g->createCanvas(5, 5, 0);
  ASSERT_TRUE(c);
  EXPECT_EQ(g->verifyCanvas(c), c);
  g->freeCanvas(c);
  EXPECT_EQ(g->verifyCanvas(c), nullptr);
  EXPECT_EQ(g->createCanvas(0, 5, 0), nullptr);
  EXPECT_EQ(g->createCanvas(100000, 5, 0), nullptr);
  EXPECT_EQ(g->loadCanvas(testing::TempDir() + "nothing-here.png", 0), nullptr);
}

// Canvases left when the graphics object goes are freed with it, and their
// handles with them.
TEST(Graphics, DestructionFreesWhatIsLeft) {
  uint64_t before = videoMemoryFree();
  {
    auto g = makeGraphics(FORMAT_X8R8G8B8, 16, 16);
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(g->createCanvas(64, 64, 0));
    EXPECT_LT(videoMemoryFree(), before);
    EXPECT_EQ(g->getTotalVidmem(), int32_t(videoMemoryTotal()));
    EXPECT_EQ(g->getAvailVidmem(), int32_t(videoMemoryFree()));
  }
  EXPECT_EQ(videoMemoryFree(), before);
}

TEST(Graphics, BackupAndRestoreEveryCanvas) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 8, 8);
  gxCanvas* c = g->createCanvas(4, 4, 0);
  c->setPixel(1, 1, 0x445566);
  g->getFrontCanvas()->setPixel(2, 2, 0x778899);
  g->backup();
  c->getSurface()->fill(nullptr, 0);
  g->getFrontCanvas()->getSurface()->fill(nullptr, 0);
  g->restore();
  EXPECT_EQ(c->getPixel(1, 1), 0xFF445566u);
  EXPECT_EQ(g->getFrontCanvas()->getPixel(2, 2), 0xFF778899u);
}

TEST(Graphics, CopyStretchesBetweenCanvasesAndRecordsTheChange) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 8, 8);
  gxCanvas* src = g->createCanvas(2, 1, 0);
  src->setPixel(0, 0, 0xFF0000);
  src->setPixel(1, 0, 0x0000FF);
  gxCanvas* dst = g->createCanvas(4, 4, 0);
  gxCanvas* probe = g->createCanvas(1, 1, 0);
  probe->setClsColor(0xFFFFFF);
  probe->cls();
  EXPECT_FALSE(dst->collide(0, 0, probe, 3, 3, false));  // gives dst its mask
  int32_t count = dst->getModified();
  g->copy(dst, 0, 2, 4, 2, src, 0, 0, 2, 1);
  EXPECT_GT(dst->getModified(), count);
  EXPECT_EQ(dst->getPixel(1, 2), 0xFFFF0000u);
  EXPECT_EQ(dst->getPixel(2, 3), 0xFF0000FFu);
  EXPECT_EQ(dst->getPixel(0, 1), 0xFF000000u);
  EXPECT_TRUE(dst->collide(0, 0, probe, 3, 3, false));  // the mask saw the change
  // Reaching outside the destination: nothing is copied.
  g->copy(dst, 3, 3, 4, 4, src, 0, 0, 2, 1);
  EXPECT_EQ(dst->getPixel(3, 3), 0xFF0000FFu);
}

PixelFormatDesc chosen(const std::vector<PixelFormatDesc>& offered, const PixelFormatDesc& display,
                       int slot) {
  PixelFormatDesc out[TEXFMT_COUNT];
  chooseTextureFormats(offered, display, out);
  return out[slot];
}

TEST(TextureFormats, ChoiceForA16BitDisplay) {
  const std::vector<PixelFormatDesc> offered = {FORMAT_R5G6B5, FORMAT_A1R5G5B5, FORMAT_A4R4G4B4,
                                                FORMAT_A8R8G8B8};
  const PixelFormatDesc& d = FORMAT_R5G6B5;
  EXPECT_TRUE(chosen(offered, d, TEXFMT_COLOR) == FORMAT_R5G6B5);
  EXPECT_TRUE(chosen(offered, d, TEXFMT_ALPHA) == FORMAT_A4R4G4B4);
  EXPECT_TRUE(chosen(offered, d, TEXFMT_COLOR + 1) == FORMAT_A8R8G8B8);
  EXPECT_TRUE(chosen(offered, d, TEXFMT_ALPHA + 1) == FORMAT_A8R8G8B8);
  EXPECT_TRUE(chosen(offered, d, TEXFMT_MASKED) == FORMAT_A8R8G8B8);
  EXPECT_TRUE(chosen(offered, d, TEXFMT_MASKED + 1) == FORMAT_A8R8G8B8);
}

TEST(TextureFormats, ChoiceEdgeCases) {
  // No 16-bit format at all: the first set takes a later pass.
  const std::vector<PixelFormatDesc> wide = {FORMAT_X8R8G8B8, FORMAT_A8R8G8B8};
  EXPECT_TRUE(chosen(wide, FORMAT_R5G6B5, TEXFMT_COLOR) == FORMAT_X8R8G8B8);
  // Equal scores keep the smaller format; the earlier on a tie of sizes.
  const std::vector<PixelFormatDesc> ours = deviceTextureFormats();
  EXPECT_TRUE(chosen(ours, FORMAT_X8R8G8B8, TEXFMT_COLOR) == FORMAT_X8R8G8B8);
  EXPECT_TRUE(chosen(ours, FORMAT_X8R8G8B8, TEXFMT_COLOR_ALPHA) == FORMAT_A8R8G8B8);
  EXPECT_TRUE(chosen(ours, FORMAT_R5G6B5, TEXFMT_COLOR_ALPHA) == FORMAT_A4R4G4B4);
  // A 16-bit format with 8 alpha bits is only the fallback for colour and alpha.
  const PixelFormatDesc a8r3g3b2 = rgbFormat(16, 0xE0, 0x1C, 0x03, 0xFF00);
  EXPECT_TRUE(chosen({a8r3g3b2}, FORMAT_R5G6B5, TEXFMT_COLOR_ALPHA) == a8r3g3b2);
  EXPECT_TRUE(chosen({a8r3g3b2, FORMAT_A8R8G8B8}, FORMAT_R5G6B5, TEXFMT_COLOR_ALPHA) ==
              FORMAT_A8R8G8B8);
  // Nothing offered, or a display deeper than 32 bits: the display format.
  EXPECT_TRUE(chosen({}, FORMAT_R5G6B5, TEXFMT_ALPHA) == FORMAT_R5G6B5);
  const PixelFormatDesc deep = rgbFormat(48, 0xFF0000, 0xFF00, 0xFF);
  EXPECT_TRUE(chosen(ours, deep, TEXFMT_COLOR) == deep);
  // Compressed formats have neither colour nor alpha bits: never chosen.
  EXPECT_TRUE(chosen({compressedFormat(FOURCC_DXT5)}, FORMAT_R5G6B5, TEXFMT_COLOR) ==
              FORMAT_R5G6B5);
}

}  // namespace
