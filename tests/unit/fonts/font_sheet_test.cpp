// The glyph sheet: cells in code order, rows no wider than the front
// buffer, pure black and white, and all of every glyph's ink inside its cell.
#include "platform/gfx/font_face.h"
#include "platform/gfx/font_raster.h"
#include "tests/unit/fonts/font_fixture.h"

namespace {

struct CellBox {
  int32_t x, y, w;
};

CellBox cellOf(gxFont* f, int code) {
  uint32_t p = f->charPosition(code);
  return {int32_t(p >> 16), int32_t(p & 0xFFFF), f->charWidth(code)};
}

// Checks the layout rules for every cell and answers the number of rows.
int checkLayout(gxFont* f, int32_t row_width) {
  gxCanvas* sheet = f->getSheet();
  const int32_t h = f->getHeight();
  int rows = 1;
  CellBox prev{0, 0, 0};
  for (int code = f->getFirstChar(); code < f->getEndChar(); ++code) {
    CellBox c = cellOf(f, code);
    if (code == f->getFirstChar()) {
      EXPECT_EQ(c.x, 0);
      EXPECT_EQ(c.y, 0);
    } else if (c.y == prev.y) {
      EXPECT_EQ(c.x, prev.x + prev.w) << code;  // side by side, in code order
    } else {
      EXPECT_EQ(c.y, prev.y + h) << code;
      EXPECT_EQ(c.x, 0) << code;
      EXPECT_GT(prev.x + prev.w + c.w, row_width) << code;  // it would not have fitted
      ++rows;
    }
    // A row only grows past the front buffer with its first cell.
    if (c.x > 0) {
      EXPECT_LE(c.x + c.w, row_width) << code;
    }
    EXPECT_LE(c.x + c.w, sheet->getWidth());
    prev = c;
  }
  EXPECT_EQ(sheet->getHeight(), rows * h);
  return rows;
}

TEST(GlyphSheet, RowsNeverExceedTheFrontBuffer) {
  auto wide = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
  EXPECT_EQ(checkLayout(wide->getDefaultFont(), 640), 3);  // 224 cells of 7: 91 to a row
  auto narrow = makeGraphics(FORMAT_R5G6B5, 100, 50);
  gxFont* f = narrow->loadFont("Liberation Sans", 20, 0);
  ASSERT_TRUE(f);
  EXPECT_GT(checkLayout(f, 100), 20);
}

TEST(GlyphSheet, ACharacterWiderThanTheFrontBufferHasARowOfItsOwn) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 16, 16);
  gxFont* f = g->loadFont("Liberation Sans", 40, 0);
  ASSERT_TRUE(f);
  EXPECT_GT(f->charWidth('W'), 16);
  CellBox w = cellOf(f, 'W');
  EXPECT_EQ(w.x, 0);
  EXPECT_EQ(cellOf(f, 'X').x, 0);
  EXPECT_GT(cellOf(f, 'X').y, w.y);
  EXPECT_GE(f->getSheet()->getWidth(), f->charWidth('W'));
  checkLayout(f, 16);
}

TEST(GlyphSheet, IsPureBlackAndWhite) {
  auto g = makeGraphics(FORMAT_R8G8B8, 320, 240);
  for (int flags : {0, 1, 2, 4, 7}) {
    gxFont* f = g->loadFont("DejaVu Sans", 15, flags);
    ASSERT_TRUE(f);
    gxCanvas* s = f->getSheet();
    int white = 0, other = 0;
    for (int y = 0; y < s->getHeight(); ++y)
      for (int x = 0; x < s->getWidth(); ++x) {
        uint32_t p = s->getPixel(x, y) & 0xFFFFFF;
        white += p == 0xFFFFFF;
        other += p != 0xFFFFFF && p != 0;
      }
    EXPECT_GT(white, 1000) << flags;
    EXPECT_EQ(other, 0) << flags;
    EXPECT_EQ(s->getMask() & 0xFFFFFF, 0xFFFFFFu);  // glyph pixels are what keyed copies skip
  }
}

// The cells widen by the overhangs, so no ink of any glyph is cut off: the
// sheet holds every ink pixel the rasteriser made within the cell's rows.
TEST(GlyphSheet, AllInkOfEveryGlyphLiesInItsCell) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
  struct Face {
    const char* family;
    int flags;
  } faces[] = {{"Liberation Serif", 2}, {"Liberation Sans", 0}, {"DejaVu Sans", 3}};
  for (const Face& face : faces) {
    gxFont* f = g->loadFont(face.family, 18, face.flags);
    ASSERT_TRUE(f);
    FontFace ff;
    ASSERT_TRUE(findFontFace(face.family, face.flags & 1, face.flags & 2, {}, &ff));
    FontRasteriser r;
    ASSERT_TRUE(r.open(ff, 18));
    int overhanging = 0;
    for (int code = 32; code < 256; ++code) {
      GlyphInk ink;
      ASSERT_TRUE(r.render(uint8_t(code), &ink));
      int inside_rows = 0;
      for (int y = 0; y < ink.rows; ++y) {
        int row = r.ascent - ink.top + y;
        if (row < 0 || row >= f->getHeight()) continue;
        for (int x = 0; x < ink.width; ++x) inside_rows += ink.pixels[size_t(y * ink.width + x)];
      }
      CellBox c = cellOf(f, code);
      EXPECT_EQ(whitePixels(f->getSheet(), c.x, c.y, c.w, f->getHeight()), inside_rows)
          << face.family << " " << code;
      overhanging += c.w > r.advance(uint8_t(code));
    }
    EXPECT_GT(overhanging, 0) << face.family;  // the faces do have overhangs to keep
  }
}

TEST(GlyphSheet, UnderlineRunsAcrossEveryCell) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
  gxFont* plain = g->loadFont("Liberation Serif", 16, 2);
  gxFont* under = g->loadFont("Liberation Serif", 16, 6);
  ASSERT_TRUE(plain && under);
  EXPECT_EQ(under->getWidth("fly away"), plain->getWidth("fly away"));
  CellBox space = cellOf(under, ' ');
  EXPECT_EQ(whitePixels(plain->getSheet(), cellOf(plain, ' ').x, 0, space.w, 16), 0);
  // Liberation Serif Italic: E = 2268, ppem 16*2048/2268 = 14.4 -> 14, the
  // baseline at row 1825*16/2268 = 12.9 -> 13; the underline's top 123 units
  // below it (0.8 -> 1), 100 thick (0.7 -> 1): row 14 alone.
  int full_rows = 0;
  for (int y = 0; y < 16; ++y)
    full_rows += whitePixels(under->getSheet(), space.x, space.y + y, space.w, 1) == space.w;
  EXPECT_EQ(full_rows, 1);
  EXPECT_EQ(whitePixels(under->getSheet(), space.x, space.y + 14, space.w, 1), space.w);
}

}  // namespace
