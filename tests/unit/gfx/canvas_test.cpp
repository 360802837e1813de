#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/canvas_flags.h"
#include "platform/gfx/gxfont.h"
#include "tests/unit/gfx/gfx_fixture.h"

namespace {

class Canvas : public testing::Test {
 protected:
  std::unique_ptr<gxGraphics> g = makeGraphics(FORMAT_X8R8G8B8);
  gxCanvas* make(int w, int h, uint32_t flags = 0) { return g->createCanvas(w, h, flags); }

  // The canvas as rows of '#' (drawn: not black) and '.'.
  static std::vector<std::string> picture(gxCanvas* c) {
    std::vector<std::string> rows;
    for (int y = 0; y < c->getHeight(); ++y) {
      std::string row;
      for (int x = 0; x < c->getWidth(); ++x)
        row += (rawPixel(c->getSurface(), x, y) & 0xFFFFFF) ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
  // Pixels reachable from the first drawn one through drawn neighbours
  // (the eight around each).
  static int connected(const std::vector<std::string>& p) {
    std::vector<std::string> seen = p;
    std::vector<std::pair<int, int>> todo;
    for (size_t y = 0; y < p.size() && todo.empty(); ++y) {
      size_t x = p[y].find('#');
      if (x != std::string::npos) todo.push_back({int(x), int(y)});
    }
    int n = 0;
    while (!todo.empty()) {
      auto [x, y] = todo.back();
      todo.pop_back();
      if (y < 0 || y >= int(p.size()) || x < 0 || x >= int(p[0].size())) continue;
      if (seen[size_t(y)][size_t(x)] != '#') continue;
      seen[size_t(y)][size_t(x)] = 'o';
      ++n;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) todo.push_back({x + dx, y + dy});
    }
    return n;
  }
  static int count(gxCanvas* c) {
    int n = 0;
    for (const std::string& r : picture(c))
      for (char ch : r) n += ch == '#';
    return n;
  }
};

TEST_F(Canvas, NewCanvasState) {
  gxCanvas* c = make(20, 10);
  int32_t x, y, w, h;
  c->getViewport(&x, &y, &w, &h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);
  EXPECT_EQ(c->getColor(), 0xFFFFFFFFu);
  EXPECT_EQ(c->getMask(), 0xFF000000u);
  EXPECT_EQ(c->getDepth(), 32);
  EXPECT_EQ(count(c), 0);
  c->setViewport(15, 5, 100, 100);
  c->getViewport(&x, &y, &w, &h);
  EXPECT_EQ(x, 15);
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 5);
  c->setViewport(30, 0, 5, 5);
  c->getViewport(&x, &y, &w, &h);
  EXPECT_EQ(x + y + w + h, 0);
}

TEST_F(Canvas, ColoursComeBackAsTheFormatHoldsThem) {
  gxCanvas* c = make(4, 4);
  c->setColor(0x00123456);
  EXPECT_EQ(c->getColor(), 0xFF123456u);
  auto g16 = makeGraphics(FORMAT_R5G6B5);
  gxCanvas* c16 = g16->createCanvas(4, 4, 0);
  c16->setColor(0x00123456);
  EXPECT_EQ(c16->getColor(), 0xFF103450u);
  EXPECT_EQ(c16->getPixel(-1, 0), 0xFF000000u);  // outside: the mask colour
}

TEST_F(Canvas, SolidOvalSpans) {
  gxCanvas* c = make(10, 10);
  c->oval(0, 0, 10, 10, true);
  std::vector<std::string> p = picture(c);
  EXPECT_EQ(p[0], "...####...");
  EXPECT_EQ(p[4], "##########");
  EXPECT_EQ(p[5], "##########");
  EXPECT_EQ(p[9], "...####...");
}

// A hidden row above (or below) the viewport supplies the previous edges,
// so the visible part of a clipped outline is the same as unclipped.
TEST_F(Canvas, ClippedOutlineOvalHasNoGaps) {
  gxCanvas* whole = make(30, 20);
  whole->oval(1, 1, 28, 18, false);
  std::vector<std::string> full = picture(whole);
  for (int top : {3, 5}) {
    gxCanvas* clipped = make(30, 20);
    clipped->setViewport(0, top, 30, 20 - 2 * top);
    clipped->oval(1, 1, 28, 18, false);
    std::vector<std::string> part = picture(clipped);
    for (int y = top; y < 20 - top; ++y) EXPECT_EQ(part[size_t(y)], full[size_t(y)]) << "row " << y;
  }
  // The outline has no gaps: all its pixels touch one another.
  EXPECT_EQ(connected(full), count(whole));
}

TEST_F(Canvas, Rectangles) {
  gxCanvas* c = make(6, 5);
  c->rect(1, 1, 0, 3, true);
  c->rect(1, 1, 3, -2, true);
  EXPECT_EQ(count(c), 0);
  c->rect(1, 1, 4, 3, false);
  std::vector<std::string> p = picture(c);
  EXPECT_EQ(p[0], "......");
  EXPECT_EQ(p[1], ".####.");
  EXPECT_EQ(p[2], ".#..#.");
  EXPECT_EQ(p[3], ".####.");
  gxCanvas* column = make(3, 3);
  column->rect(1, 0, 1, 3, false);
  EXPECT_EQ(picture(column), (std::vector<std::string>{".#.", ".#.", ".#."}));
  // Clipped to the viewport, with the origin added.
  gxCanvas* v = make(6, 4);
  v->setViewport(2, 1, 3, 2);
  v->setOrigin(1, 0);
  v->rect(-5, -5, 100, 100, true);
  EXPECT_EQ(picture(v), (std::vector<std::string>{"......", "..###.", "..###.", "......"}));
}

TEST_F(Canvas, Lines) {
  gxCanvas* c = make(4, 3);
  c->line(0, 0, 2, 1);
  EXPECT_EQ(picture(c), (std::vector<std::string>{"#...", ".##.", "...."}));
  gxCanvas* dot = make(8, 8);
  dot->setOrigin(1, 2);
  dot->line(5, 5, 5, 5);
  EXPECT_EQ(count(dot), 1);
  EXPECT_EQ(rawPixel(dot->getSurface(), 6, 7), 0x00FFFFFFu);
  gxCanvas* out = make(8, 8);
  out->setViewport(2, 2, 4, 4);
  out->line(0, 0, 7, 0);    // above
  out->line(7, 0, 7, 7);    // right of it
  out->line(-9, 20, 0, 9);  // below and left
  EXPECT_EQ(count(out), 0);
  // Through a corner: clipped at both edges, the diagonal inside drawn.
  out->line(-10, -10, 20, 20);
  std::vector<std::string> p = picture(out);
  EXPECT_EQ(count(out), 4);
  for (int i = 2; i < 6; ++i) EXPECT_EQ(p[size_t(i)][size_t(i)], '#');
  // A steep line: every row gets one pixel, both ends drawn.
  gxCanvas* steep = make(3, 7);
  steep->line(0, 0, 2, 6);
  for (const std::string& row : picture(steep))
    EXPECT_EQ(std::count(row.begin(), row.end(), '#'), 1);
}

TEST_F(Canvas, BlitAppliesHandleKeyAndClipping) {
  gxCanvas* img = make(16, 16);
  img->setColor(0xFF0000);
  img->rect(0, 0, 16, 16, true);
  img->setColor(0x000000);
  img->rect(4, 4, 8, 8, true);  // black: the mask colour
  img->setHandle(8, 8);
  gxCanvas* dst = make(20, 20);
  dst->setClsColor(0x0000FF);
  dst->cls();
  dst->blit(8, 8, img, 0, 0, 16, 16, false);
  EXPECT_EQ(rawPixel(dst->getSurface(), 0, 0), 0xFF0000u);
  EXPECT_EQ(rawPixel(dst->getSurface(), 15, 15), 0xFF0000u);
  EXPECT_EQ(rawPixel(dst->getSurface(), 8, 8), 0x0000FFu);  // keyed out
  EXPECT_EQ(rawPixel(dst->getSurface(), 16, 16), 0x0000FFu);
  dst->blit(8, 8, img, 0, 0, 16, 16, true);
  EXPECT_EQ(rawPixel(dst->getSurface(), 8, 8), 0u);
  // Partly outside both the viewport and the source.
  gxCanvas* small = make(6, 6);
  small->setViewport(1, 1, 4, 4);
  img->setHandle(0, 0);
  small->blit(-3, 0, img, 10, 12, 10, 10, true);
  std::vector<std::string> p = picture(small);
  EXPECT_EQ(p[0], "......");
  EXPECT_EQ(p[1], ".##...");  // source columns 14, 15: red; past 16 nothing
  EXPECT_EQ(p[4], "......");  // source row 16 does not exist
}

TEST_F(Canvas, ClsFillsTheViewport) {
  gxCanvas* c = make(4, 4);
  c->setClsColor(0x112233);
  c->setViewport(1, 1, 2, 2);
  int32_t before = c->getModified();
  c->cls();
  EXPECT_GT(c->getModified(), before);
  EXPECT_EQ(picture(c), (std::vector<std::string>{"....", ".##.", ".##.", "...."}));
  EXPECT_EQ(c->getPixel(1, 1), 0xFF112233u);
}

TEST_F(Canvas, PixelsThroughNestedLocks) {
  gxCanvas* c = make(4, 4);
  c->setOrigin(1, 1);
  c->setPixel(0, 0, 0x80ABCDEF);
  EXPECT_EQ(rawPixel(c->getSurface(), 1, 1), 0x00ABCDEFu);
  EXPECT_EQ(c->getPixel(0, 0), 0xFFABCDEFu);
  c->setPixel(3, 3, 0xFFFFFF);  // (4, 4): outside
  EXPECT_EQ(count(c), 1);
  ASSERT_TRUE(c->lock());
  ASSERT_TRUE(c->lock());
  c->unlock();
  EXPECT_TRUE(c->locked());
  EXPECT_EQ(c->getPixel(0, 0), 0xFFABCDEFu);
  c->unlock();
  EXPECT_FALSE(c->locked());
  // Fills are refused while a buffer is locked, as blits are.
  c->lock();
  c->rect(-1, -1, 4, 4, true);
  c->unlock();
  EXPECT_EQ(count(c), 1);
}

TEST_F(Canvas, CopyPixelKeepsCountsAndConverts) {
  gxCanvas* a = make(4, 4);
  gxCanvas* b = make(4, 4);
  a->setPixel(1, 2, 0x123456);
  int32_t ca = a->getModified(), cb = b->getModified();
  b->copyPixel(3, 3, a, 1, 2);
  EXPECT_EQ(rawPixel(b->getSurface(), 3, 3), 0x123456u);
  EXPECT_EQ(a->getModified(), ca);
  EXPECT_EQ(b->getModified(), cb);
  // Between depths the colour is converted, never raw bytes.
  auto g16 = makeGraphics(FORMAT_R5G6B5);
  gxCanvas* c16 = g16->createCanvas(4, 4, 0);
  c16->lock();
  a->lock();
  c16->copyPixelFast(0, 0, a, 1, 2);
  c16->copyPixelFast(4, 0, a, 1, 2);   // outside: nothing
  c16->copyPixelFast(0, 1, a, 1, 90);  // outside: nothing
  a->unlock();
  c16->unlock();
  EXPECT_EQ(rawPixel(c16->getSurface(), 0, 0), gxPixelFormat(FORMAT_R5G6B5).fromARGB(0x123456));
  EXPECT_EQ(rawPixel(c16->getSurface(), 0, 1), 0u);

  // Formats of the same depth differ as much: 5-6-5 into 4-4-4-4 and
  // 8-8-8 into 8-8-8-8 convert too, alpha included.
  const struct {
    PixelFormatDesc from, to;
    uint32_t argb;
  } cases[] = {{FORMAT_R5G6B5, FORMAT_A4R4G4B4, 0xFFF0A050},
               {FORMAT_A4R4G4B4, FORMAT_R5G6B5, 0x80F0A050},
               {FORMAT_X8R8G8B8, FORMAT_A8R8G8B8, 0x00123456},
               {FORMAT_A1R5G5B5, FORMAT_X1R5G5B5, 0x80F8A850}};
  for (const auto& c : cases) {
    auto gs = makeGraphics(c.from), gd = makeGraphics(c.to);
    gxCanvas* src = gs->createCanvas(2, 2, 0);
    gxCanvas* dst = gd->createCanvas(2, 2, 0);
    src->setPixel(1, 1, c.argb);
    dst->copyPixel(0, 0, src, 1, 1);
    const gxPixelFormat to(c.to), from(c.from);
    EXPECT_EQ(rawPixel(dst->getSurface(), 0, 0), to.fromARGB(from.toARGB(from.fromARGB(c.argb))))
        << std::hex << c.argb;
  }
}

TEST_F(Canvas, CubeFaces) {
  gxCanvas* cube = make(8, 8, CANVAS_TEXTURE | CANVAS_TEX_CUBE);
  ASSERT_TRUE(cube);
  gxSurface* main = cube->getTexture();
  EXPECT_NE(cube->getSurface(), main);  // drawing starts on +Z
  EXPECT_TRUE(cube->setCubeFace(3));
  gxSurface* negz = main->attached(0, CAPS2_CUBEMAP | CAPS2_CUBEMAP_NEGATIVEZ);
  EXPECT_EQ(cube->getSurface(), negz);
  cube->plot(2, 2);
  EXPECT_EQ(rawPixel(negz, 2, 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(cube->getTexture(), main);
  EXPECT_TRUE(cube->setCubeFace(2));
  EXPECT_EQ(cube->getSurface(), main);
  EXPECT_FALSE(cube->setCubeFace(6));
  EXPECT_FALSE(cube->setCubeFace(-1));
  gxCanvas* flat = make(8, 8, CANVAS_TEXTURE);
  EXPECT_FALSE(flat->setCubeFace(0));
}

TEST_F(Canvas, TexturesRebuildMipMapsWhenChanged) {
  gxCanvas* t = make(4, 4, CANVAS_TEXTURE | CANVAS_TEX_MIPMAP);
  ASSERT_TRUE(t);
  t->setColor(0xFFFFFF);
  t->rect(0, 0, 4, 4, true);
  gxSurface* level = t->getSurface()->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL);
  EXPECT_EQ(rawPixel(level, 0, 0) & 0xFFFFFF, 0u);  // not yet
  t->getTexture();
  EXPECT_EQ(rawPixel(level, 0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(Canvas, BackupAndRestoreKeepThePixels) {
  gxCanvas* c = make(4, 4);
  c->setPixel(2, 2, 0xABCDEF);
  c->backup();
  c->getSurface()->fill(nullptr, 0);
  c->restore();
  EXPECT_EQ(rawPixel(c->getSurface(), 2, 2), 0xABCDEFu);
}

// A font of three characters, 'A' 2 pixels wide, 'B' 3, 'C' 1, each a full
// block; the default character is 'C'.
gxFont* blockFont(gxGraphics* g) {
  gxCanvas* sheet = g->createCanvas(6, 2, 0);
  sheet->setColor(0xFFFFFF);
  sheet->rect(0, 0, 6, 2, true);
  return new gxFont(g, sheet, 3, 2, 'A', 'D', 'C', {0u << 16, 2u << 16, 5u << 16}, {2, 3, 1});
}

TEST_F(Canvas, TextStartsAtTheFirstVisibleCharacter) {
  gxFont* font = blockFont(g.get());
  g->addFont(font);
  EXPECT_EQ(font->getWidth("ABC"), 6);
  EXPECT_EQ(font->getWidth("Z?"), 2);  // outside the range: the default's width
  gxCanvas* c = make(12, 2);
  c->setFont(font);
  c->setViewport(3, 0, 9, 2);
  c->setColor(0xFF0000);
  c->text(0, 0, "ABAB");  // A at 0-1 is hidden, B at 2-4 reaches in
  std::vector<std::string> p = picture(c);
  EXPECT_EQ(p[0], "...#######..");  // "BAB" drawn from 2, clipped at 3
  EXPECT_EQ(rawPixel(c->getSurface(), 4, 0), 0xFF0000u);
  // Black text is drawn in a very dark blue rather than vanishing.
  c->setColor(0x000000);
  c->text(0, 0, "ABAB");
  EXPECT_EQ(rawPixel(c->getSurface(), 4, 1), 0x000010u);
  // Nothing for text wholly outside.
  gxCanvas* d = make(12, 2);
  d->setFont(font);
  d->text(0, 2, "AB");
  d->text(12, 0, "AB");
  EXPECT_EQ(count(d), 0);
  // Freeing the font leaves no canvas drawing with it.
  g->freeFont(font);
  EXPECT_EQ(c->getFont(), g->getDefaultFont());
  c->text(0, 0, "AB");
}

}  // namespace
