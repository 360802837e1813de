// Mapping canvases through matrices: sizes and handles at single precision,
// nearest and bilinear samples, the mask colour, and matrices that make no
// canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/graphics/canvas_transform.h"
#include "commands/graphics/graphics_state.h"
#include "tests/unit/gfx/gfx_fixture.h"

namespace {

struct Transform : testing::Test {
  // With an alpha channel, so that the samples' alpha can be seen.
  std::unique_ptr<gxGraphics> g = makeGraphics(FORMAT_A8R8G8B8);
  void TearDown() override { tform_filter = true; }

  // A canvas whose pixel (x, y) is 0xFF000000 | x << 8 | y (with 1 added so
  // no pixel is the black mask colour).
  gxCanvas* numbered(int w, int h) {
    gxCanvas* c = g->createCanvas(w, h, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        c->setPixel(x, y, 0xFF000000u | uint32_t(x + 1) << 8 | uint32_t(y + 1));
    return c;
  }
  static void handleOf(gxCanvas* c, int32_t* x, int32_t* y) { c->getHandle(x, y); }
};

gxCanvas* rotated(gxCanvas* c, float degrees, int32_t hx, int32_t hy) {
  const float r = -(degrees * 0.017453292f);
  const float cs = std::cos(r), sn = std::sin(r);
  // As RotateImage asks it: (a, b, c, d) = (cos, -sin, sin, cos), matrix (a, c, b, d).
  const float m[4] = {cs, sn, -sn, cs};
  return tformCanvas(c, m, hx, hy);
}

TEST_F(Transform, SizesAndHandlesAtSinglePrecision) {
  struct Case {
    const char* what;
    int w, h, hx, hy;
    float m[4];
    bool rotate90;
    int ew, eh, ehx, ehy;
  };
  const Case cases[] = {
      {"scale 2 about (0, 0)", 10, 10, 0, 0, {2, 0, 0, 2}, false, 20, 20, 0, 0},
      {"scale 2 about (5, 5)", 10, 10, 5, 5, {2, 0, 0, 2}, false, 20, 20, 10, 10},
      {"mirror about (3, 0)", 10, 4, 3, 0, {-1, 0, 0, 1}, false, 10, 4, 7, 0},
      {"half", 10, 7, 0, 0, {0.5f, 0, 0, 0.5f}, false, 5, 4, 0, 0},
      // The cosine of 90 degrees is a tiny negative number in single
      // precision: one corner lands a hair above row 0.
      {"rotate 90", 10, 20, 0, 0, {}, true, 20, 11, 20, 1},
  };
  for (const Case& c : cases) {
    gxCanvas* src = g->createCanvas(c.w, c.h, 0);
    gxCanvas* t = c.rotate90 ? rotated(src, 90.0f, c.hx, c.hy) : tformCanvas(src, c.m, c.hx, c.hy);
    ASSERT_TRUE(t) << c.what;
    int32_t hx, hy;
    handleOf(t, &hx, &hy);
    EXPECT_EQ(t->getWidth(), c.ew) << c.what;
    EXPECT_EQ(t->getHeight(), c.eh) << c.what;
    EXPECT_EQ(hx, c.ehx) << c.what;
    EXPECT_EQ(hy, c.ehy) << c.what;
    g->freeCanvas(t);
    g->freeCanvas(src);
  }
}

TEST_F(Transform, NearestSamplingKeepsColoursExactly) {
  tform_filter = false;
  gxCanvas* src = numbered(4, 3);
  src->setPixel(0, 0, 0x80FF0000u);  // alpha travels too
  const float mirror[4] = {-1, 0, 0, 1};
  gxCanvas* m = tformCanvas(src, mirror, 0, 0);
  ASSERT_TRUE(m);
  ASSERT_EQ(m->getWidth(), 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(m->getPixel(x, y), src->getPixel(3 - x, y)) << x << "," << y;

  gxCanvas* r = rotated(src, 90.0f, 0, 0);
  ASSERT_TRUE(r);
  // Turned clockwise: the source's left column becomes the top row, read
  // right to left; row 0 of the result is the extra row above.
  for (int y = 0; y < 3; ++y)
    EXPECT_EQ(r->getPixel(r->getWidth() - 1 - y, 1), src->getPixel(0, y)) << y;
  g->freeCanvas(r);
  g->freeCanvas(m);
  g->freeCanvas(src);
}

TEST_F(Transform, BilinearBlendsTowardTheMaskAtTheEdgesWithAlphaZero) {
  gxCanvas* src = g->createCanvas(4, 4, 0);
  src->setColor(0xFFC8C8C8u);
  src->rect(0, 0, 4, 4, true);
  const float twice[4] = {2, 0, 0, 2};
  gxCanvas* t = tformCanvas(src, twice, 0, 0);
  ASSERT_TRUE(t);
  ASSERT_EQ(t->getWidth(), 8);
  // Inside, every sample is the flat colour; the corner pixel reads three
  // quarters of its samples outside the source (black, the mask colour).
  EXPECT_EQ(t->getPixel(3, 3), 0x00C8C8C8u);
  EXPECT_EQ(t->getPixel(0, 0), 0x00717171u);  // 200 * 0.5625 + 0.5 = 113
  EXPECT_EQ(t->getPixel(3, 0), 0x00969696u);  // 200 * 0.75 + 0.5 = 150
  g->freeCanvas(t);
  g->freeCanvas(src);
}

TEST_F(Transform, TheMaskColourTravels) {
  gxCanvas* src = numbered(3, 3);
  src->setMask(0xFF030303u);
  const float identity[4] = {1, 0, 0, 1};
  gxCanvas* t = tformCanvas(src, identity, 1, 1);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->getMask(), src->getMask());
  g->freeCanvas(t);
  g->freeCanvas(src);
}

TEST_F(Transform, MatricesThatMakeNoCanvasGiveNull) {
  gxCanvas* src = numbered(4, 4);
  const float nan = std::nanf("");
  const float cases[][4] = {{0, 0, 0, 1},     {0, 0, 0, 0},         {nan, 0, 0, 1},
                            {1e30f, 0, 0, 1}, {1, 0, 0, -INFINITY}, {100000, 0, 0, 100000}};
  for (const auto& m : cases) EXPECT_EQ(tformCanvas(src, m, 0, 0), nullptr) << m[0] << " " << m[3];
  g->freeCanvas(src);
}

}  // namespace
