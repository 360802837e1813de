#include <gtest/gtest.h>

#include "tests/unit/gfx/gfx_fixture.h"

namespace {

class Masks : public testing::Test {
 protected:
  std::unique_ptr<gxGraphics> g = makeGraphics(FORMAT_X8R8G8B8);
  gxCanvas* solid(int w, int h) {
    gxCanvas* c = g->createCanvas(w, h, 0);
    c->setColor(0xFFFFFF);
    c->rect(0, 0, w, h, true);
    return c;
  }
};

TEST_F(Masks, TouchingBoxesDoNotCollide) {
  gxCanvas* a = solid(16, 16);
  gxCanvas* b = solid(16, 16);
  EXPECT_FALSE(a->collide(0, 0, b, 16, 0, false));
  EXPECT_FALSE(a->collide(0, 0, b, 0, 16, true));
  EXPECT_TRUE(a->collide(0, 0, b, 15, 0, false));
  EXPECT_TRUE(a->collide(0, 0, b, -15, -15, false));
  a->setHandle(8, 8);
  EXPECT_FALSE(a->collide(8, 8, b, 16, 0, false));
  EXPECT_TRUE(a->collide(9, 8, b, 16, 0, false));
}

TEST_F(Masks, OnlySolidPixelsCollide) {
  // Each image solid on one half only; the transparent halves overlap.
  gxCanvas* left = g->createCanvas(16, 16, 0);
  left->setColor(0xFF0000);
  left->rect(0, 0, 8, 16, true);
  gxCanvas* right = g->createCanvas(16, 16, 0);
  right->setColor(0x00FF00);
  right->rect(8, 0, 8, 16, true);
  EXPECT_FALSE(left->collide(0, 0, right, 8, 0, false));
  EXPECT_TRUE(left->collide(0, 0, right, 8, 0, true));
  EXPECT_FALSE(left->collide(0, 0, right, 0, 0, false));
  EXPECT_TRUE(left->collide(0, 0, right, -1, 0, false));
}

// One image far to the right of the other, shifted by 31 within a word:
// bits carry from one word into the next.
TEST_F(Masks, ShiftsAndCarriesAcrossWords) {
  gxCanvas* wide = g->createCanvas(96, 1, 0);
  gxCanvas* dot = g->createCanvas(40, 1, 0);
  dot->setColor(0xFFFFFF);
  dot->plot(33, 0);  // column 33 of dot: in its second word
  for (int target : {0, 31, 32, 63, 64, 95}) {
    wide->setClsColor(0);
    wide->cls();
    wide->setColor(0xFFFFFF);
    wide->plot(target, 0);
    for (int x = -40; x < 100; ++x) {
      bool hit = x + 33 == target;
      ASSERT_EQ(wide->collide(0, 0, dot, x, 0, false), hit)
          << "dot at " << x << ", pixel " << target;
      ASSERT_EQ(dot->collide(x, 0, wide, 0, 0, false), hit) << "swapped, dot at " << x;
    }
  }
}

TEST_F(Masks, RectanglesAgainstMasks) {
  gxCanvas* c = g->createCanvas(70, 4, 0);
  c->setColor(0xFFFFFF);
  c->plot(40, 2);
  // Inside one 32-column group: both edge masks apply to the one word.
  EXPECT_TRUE(c->rectCollide(0, 0, 35, 0, 6, 4, false));
  EXPECT_FALSE(c->rectCollide(0, 0, 35, 0, 5, 4, false));
  EXPECT_FALSE(c->rectCollide(0, 0, 41, 0, 10, 4, false));
  EXPECT_FALSE(c->rectCollide(0, 0, 35, 3, 10, 4, false));
  // Spanning groups: a word in the middle.
  EXPECT_TRUE(c->rectCollide(0, 0, 2, 1, 67, 2, false));
  EXPECT_TRUE(c->rectCollide(0, 0, 35, 1, 10, 2, true));
  EXPECT_FALSE(c->rectCollide(0, 0, 70, 0, 10, 4, true));
  EXPECT_FALSE(c->rectCollide(0, 0, 10, 10, -5, -5, true));
  // The canvas's handle moves it.
  c->setHandle(10, 0);
  EXPECT_TRUE(c->rectCollide(10, 0, 40, 2, 1, 1, false));
}

TEST_F(Masks, ColourDifferingOnlyInAlphaIsTransparent) {
  auto g32 = makeGraphics(FORMAT_A8R8G8B8);
  gxCanvas* a = g32->createCanvas(4, 1, 0);
  a->setMask(0xFF123456);
  a->setPixel(0, 0, 0x00123456);
  a->setPixel(1, 0, 0xFF123457);
  a->setPixel(2, 0, 0xFF123456);
  a->setPixel(3, 0, 0xFF123456);
  EXPECT_FALSE(a->rectCollide(0, 0, 0, 0, 1, 1, false));
  EXPECT_TRUE(a->rectCollide(0, 0, 1, 0, 1, 1, false));
  EXPECT_FALSE(a->rectCollide(0, 0, 2, 0, 2, 1, false));
}

TEST_F(Masks, ChangesRefreshTheMask) {
  gxCanvas* img = g->createCanvas(32, 32, 0);
  gxCanvas* probe = solid(2, 2);
  EXPECT_FALSE(img->collide(0, 0, probe, 10, 10, false));  // builds the mask
  EXPECT_TRUE(img->hasMask());
  img->setColor(0x00FF00);
  img->rect(10, 10, 2, 2, true);
  EXPECT_TRUE(img->collide(0, 0, probe, 10, 10, false));
  // Changing the mask colour rebuilds nothing until the image changes there.
  img->setMask(0x00FF00);
  EXPECT_TRUE(img->collide(0, 0, probe, 10, 10, false));
  img->damage(gxRect{10, 10, 11, 12});  // rows 10 and 11, their whole group
  EXPECT_FALSE(img->collide(0, 0, probe, 10, 10, false));
  EXPECT_TRUE(img->collide(0, 0, probe, 0, 10, false));  // black is solid now
  EXPECT_FALSE(img->collide(0, 0, probe, 0, 0, false));  // rows not rebuilt
  // Changes reaching outside the canvas are clipped to it first.
  img->damage(gxRect{-100, -100, 1000, 1000});
  EXPECT_TRUE(img->collide(0, 0, probe, 0, 0, false));
  img->setMask(0);
  img->damage(gxRect{20, 20, 5000, 5000});
  EXPECT_FALSE(img->collide(0, 0, probe, 25, 25, false));
  EXPECT_TRUE(img->collide(0, 0, probe, 0, 0, false));
}

TEST_F(Masks, PixelWritesInsideALockRefreshAtTheLastUnlock) {
  gxCanvas* img = g->createCanvas(8, 8, 0);
  gxCanvas* probe = solid(1, 1);
  EXPECT_FALSE(img->collide(0, 0, probe, 3, 3, false));
  img->lock();
  img->setPixel(3, 3, 0xFFFFFF);
  EXPECT_FALSE(img->collide(0, 0, probe, 3, 3, false));  // still the old mask
  img->unlock();
  EXPECT_TRUE(img->collide(0, 0, probe, 3, 3, false));
  img->line(0, 7, 7, 7);
  EXPECT_TRUE(img->collide(0, 0, probe, 5, 7, false));
}

}  // namespace
