// Drawing text: the rendered picture against a checked-in reference, the
// colour rules, clipping against viewports and origins, and the scratch
// canvas that grows only for wider strings.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/unit/fonts/font_fixture.h"

namespace {

// Plain PBM: "P1", width, height, then one 0 (black) or 1 (ink) per pixel.
std::string toPbm(gxCanvas* c) {
  std::ostringstream out;
  out << "P1\n" << c->getWidth() << " " << c->getHeight() << "\n";
  for (int y = 0; y < c->getHeight(); ++y) {
    for (int x = 0; x < c->getWidth(); ++x) out << ((c->getPixel(x, y) & 0xFFFFFF) ? '1' : '0');
    out << "\n";
  }
  return out.str();
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Three lines in three faces and styles, the third with characters of the
// upper half of the page (Ü, é, the en dash, ï, ç).
TEST(TextRendering, MatchesTheReferencePicture) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
  gxFont* bold = g->loadFont("DejaVu Sans", 16, 1);
  gxFont* italic = g->loadFont("Liberation Serif", 16, 6);
  ASSERT_TRUE(bold && italic);
  const std::string line1 = "The quick brown fox jumps over the lazy dog.";
  const std::string line2 = "Sphinx of black quartz, judge my vow! 0123";
  const std::string line3 =
      "\xDC"
      "ber caf\xE9 \x96 na\xEFve fa\xE7"
      "ade {g_j}";
  gxCanvas* c = g->createCanvas(380, 12 + 16 + 16, 0);
  ASSERT_TRUE(c);
  c->setColor(0xFFFFFF);
  c->text(0, 0, line1);
  c->setFont(bold);
  c->text(0, 12, line2);
  c->setFont(italic);
  c->text(0, 28, line3);
  EXPECT_LE(bold->getWidth(line2), c->getWidth());

  const std::string golden = std::string(QN_SOURCE_DIR) + "/tests/unit/fonts/golden/text.pbm";
  const std::string picture = toPbm(c);
  if (std::getenv("QN_UPDATE_GOLDEN")) {
    std::ofstream(golden, std::ios::binary) << picture;
    GTEST_SKIP() << "wrote " << golden;
  }
  const std::string expected = readText(golden);
  ASSERT_FALSE(expected.empty()) << golden << " is missing; QN_UPDATE_GOLDEN=1 makes it";
  EXPECT_TRUE(picture == expected) << "the text differs from " << golden << "; what was drawn:\n"
                                   << picture;
}

// Glyph pixels take the drawing colour exactly; everything else keeps the
// destination's pixels.
TEST(TextRendering, DrawsOnlyTheInkInTheColour) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
  gxCanvas* c = g->createCanvas(100, 12, 0);
  c->setClsColor(0x203040);
  c->cls();
  c->setColor(0xFF8000);
  c->text(2, 0, "Hello");
  int ink = 0, other = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 100; ++x) {
      uint32_t p = c->getPixel(x, y) & 0xFFFFFF;
      ink += p == 0xFF8000;
      other += p != 0xFF8000 && p != 0x203040;
    }
  EXPECT_GT(ink, 40);
  EXPECT_EQ(other, 0);
  for (int y = 0; y < 12; ++y) {
    EXPECT_EQ(c->getPixel(0, y) & 0xFFFFFF, 0x203040u);   // left of the text
    EXPECT_EQ(c->getPixel(37, y) & 0xFFFFFF, 0x203040u);  // past its 35 columns
  }
}

// Black is the scratch canvas's mask colour: text in a colour the format
// holds as black is drawn in 0x000010 instead of vanishing.
TEST(TextRendering, BlackTextIsDrawnInVeryDarkBlue) {
  struct Case {
    PixelFormatDesc format;
    uint32_t colour;
  } cases[] = {{FORMAT_X8R8G8B8, 0x000000},
               {FORMAT_R5G6B5, 0x000000},
               {FORMAT_R5G6B5, 0x000004},
               {FORMAT_R8G8B8, 0x000000}};
  for (const Case& k : cases) {
    auto g = makeGraphics(k.format, 320, 240);
    gxCanvas* c = g->createCanvas(40, 12, 0);
    c->setClsColor(0xFFFFFF);
    c->cls();
    c->setColor(k.colour);
    c->text(0, 0, "HH");
    int dark_blue = 0;
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 40; ++x) dark_blue += (c->getPixel(x, y) & 0xFFFFFF) == 0x000010;
    EXPECT_GT(dark_blue, 10) << k.format.bitCount << " " << k.colour;
  }
}

// Text drawn partly outside the viewport shows exactly the part of the same
// text drawn wholly inside a bigger canvas.
TEST(TextRendering, ClipsAtEveryEdgeOfTheViewport) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
  const std::string text = "Clip me, gently!";
  gxCanvas* whole = g->createCanvas(200, 40, 0);
  whole->text(40, 14, text);
  struct Case {
    int vx, vy, vw, vh;  // viewport of a canvas the size of `whole`
    int ox, oy;          // origin
    int x, y;            // where the text is drawn, so that it lands at (40, 14) of `whole`
  } cases[] = {
      {50, 0, 150, 40, 0, 0, 40, 14},  // cut on the left, inside a character
      {0, 0, 60, 40, 0, 0, 40, 14},    // cut on the right
      {0, 18, 200, 22, 0, 0, 40, 14},  // cut at the top
      {0, 0, 200, 20, 0, 0, 40, 14},   // cut at the bottom
      {47, 16, 30, 6, 10, 4, 30, 10},  // a small window, with an origin
      {100, 0, 100, 40, -60, 0, 100, 14},
  };
  for (const Case& k : cases) {
    gxCanvas* c = g->createCanvas(200, 40, 0);
    c->setViewport(k.vx, k.vy, k.vw, k.vh);
    c->setOrigin(k.ox, k.oy);
    c->text(k.x, k.y, text);
    c->setOrigin(0, 0);
    c->setViewport(0, 0, 200, 40);
    int differ = 0, shown = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 200; ++x) {
        bool in = x >= k.vx && x < k.vx + k.vw && y >= k.vy && y < k.vy + k.vh;
        uint32_t want = in ? whole->getPixel(x, y) : 0xFF000000u;
        differ += c->getPixel(x, y) != want;
        shown += in && (want & 0xFFFFFF);
      }
    EXPECT_EQ(differ, 0) << k.vx << "," << k.vy << " " << k.vw << "x" << k.vh;
    EXPECT_GT(shown, 0) << k.vx << "," << k.vy;
    g->freeCanvas(c);
  }
}

TEST(TextRendering, ScratchCanvasGrowsOnlyForWiderStrings) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 64, 48);
  gxCanvas* c = g->createCanvas(400, 12, 0);
  c->text(0, 0, "short");
  uint64_t before = videoMemoryFree();
  c->text(0, 0, std::string(20, 'w'));  // 140 columns, wider than the 64 made
  uint64_t grown = videoMemoryFree();
  EXPECT_LT(grown, before);
  c->text(0, 0, std::string(20, 'w'));
  c->text(0, 0, "narrow");
  EXPECT_EQ(videoMemoryFree(), grown);
  c->text(0, 0, std::string(30, 'w'));
  EXPECT_LT(videoMemoryFree(), grown);
}

TEST(TextRendering, UnknownCodesDrawTheDefaultCharacter) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
  gxCanvas* a = g->createCanvas(40, 12, 0);
  gxCanvas* b = g->createCanvas(40, 12, 0);
  a->text(0, 0, "\x01\x02\x1F");
  b->text(0, 0, "\x7F\x7F\x7F");
  int differ = 0, ink = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 40; ++x) {
      differ += a->getPixel(x, y) != b->getPixel(x, y);
      ink += (b->getPixel(x, y) & 0xFFFFFF) != 0;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(ink, 0);  // the missing glyph is a visible box
}

}  // namespace
