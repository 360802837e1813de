// Cell heights, advances and maximum widths of real faces, each expected
// value worked out by hand from the face's tables with the metric rules of
// the rasteriser (E = usWinAscent + usWinDescent, U = units per em).
#include <sys/stat.h>

#include <climits>
#include <filesystem>

#include "platform/gfx/font_face.h"
#include "tests/unit/fonts/font_fixture.h"

namespace {

struct MetricCase {
  const char* name;
  int32_t height;
  int32_t flags;
  int32_t cell;      // FontHeight
  int32_t maxWidth;  // FontWidth
  const char* text;
  int32_t textWidth;  // StringWidth
  const char* rule;
};

const MetricCase kCases[] = {
    // Liberation Mono: E = 1705 + 615 = 2320, U = 2048, every advance 1229.
    {"courier", 12, 0, 12, 7, "Hello", 35,
     "ppem = 12*2048/2320 = 10.6 -> 11; 1229*11/2048 = 6.6 -> 7"},
    {"Liberation Mono", 20, 0, 20, 11, "Hi", 22, "ppem 17.7 -> 18; 1229*18/2048 = 10.8 -> 11"},
    {"Liberation Mono", -11, 0, 12, 7, "abc", 21, "em 11: cell 11*2320/2048 = 12.5 -> 12"},
    {"courier", 12, 1, 12, 7, "Hello", 35, "the family's own bold face keeps the advance"},
    // Liberation Sans: E = 1854 + 434 = 2288; ppem 12*2048/2288 = 10.7 -> 11.
    {"Liberation Sans", 12, 0, 12, 11, "Him", 19,
     "H 1479 -> 7.9 = 8, i 455 -> 2.4 = 2, m 1706 -> 9.2 = 9"},
    {"Liberation Sans", 12, 0, 12, 11, "j", 3,
     "advance 2, and 1 for the ink left of the pen (A < 0)"},
    {"Liberation Sans", 12, 0, 12, 11, " ", 3, "space 569 -> 3.1 = 3; widest @ 2079 -> 11"},
    // DejaVu Sans: E = 1901 + 483 = 2384.
    {"DejaVu Sans", 16, 0, 16, 19, "Him", 29,
     "ppem 13.7 -> 14: H 1540 -> 11, i 569 -> 4, m 1995 -> 14; per mille 2748 -> 19"},
    {"DejaVu Sans", 12, 0, 12, 13, "H", 8,
     "ppem 10.3 -> 10: H 1540 -> 7.5 = 8; per mille 2748 -> 13"},
    {"DejaVu Sans Mono", 12, 0, 12, 6, "Hello", 30, "ppem 10; 1233*10/2048 = 6.02 -> 6"},
    {"DejaVu Sans Mono", 0, 0, 12, 6, "Hello", 30, "height 0 is the default height, 12"},
};

class FontMetrics : public testing::TestWithParam<MetricCase> {};

TEST_P(FontMetrics, FollowTheRules) {
  const MetricCase& c = GetParam();
  auto g = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
  gxFont* f = g->loadFont(c.name, c.height, c.flags);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->getHeight(), c.cell) << c.rule;
  EXPECT_EQ(f->getMaxWidth(), c.maxWidth) << c.rule;
  EXPECT_EQ(f->getWidth(c.text), c.textWidth) << c.rule;
}

INSTANTIATE_TEST_SUITE_P(Faces, FontMetrics, testing::ValuesIn(kCases));

TEST(DefaultFont, IsMonospacedCourierOfHeight12) {
  auto g = makeGraphics(FORMAT_R5G6B5, 640, 480);
  gxFont* f = g->getDefaultFont();
  ASSERT_TRUE(f);
  EXPECT_EQ(g->verifyFont(f), f);
  EXPECT_EQ(g->getFrontCanvas()->getFont(), f);
  EXPECT_EQ(g->getBackCanvas()->getFont(), f);
  EXPECT_EQ(g->createCanvas(8, 8, 0)->getFont(), f);
  EXPECT_EQ(f->getHeight(), 12);
  EXPECT_EQ(f->getMaxWidth(), 7);
  for (int code = f->getFirstChar(); code < f->getEndChar(); ++code)
    EXPECT_EQ(f->charWidth(code) >= 7, true) << code;
  std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  EXPECT_EQ(f->getWidth(letters), 7 * int32_t(letters.size()));
}

TEST(DefaultFont, CodesOutsideTheRangeMeasureAsTheDefaultCharacter) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
  gxFont* f = g->loadFont("Liberation Sans", 12, 0);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->getFirstChar(), 32);
  EXPECT_EQ(f->getEndChar(), 256);
  EXPECT_EQ(f->getDefaultChar(), 127);
  EXPECT_FALSE(f->isPrintable(31));
  EXPECT_TRUE(f->isPrintable(32));
  EXPECT_TRUE(f->isPrintable(255));
  // The missing glyph: 748 units at 11 ppem -> 4.
  EXPECT_EQ(f->charWidth(127), 4);
  EXPECT_EQ(f->getWidth("\x01\x09\x1F"), 3 * 4);
  // Undefined codes of the page draw the missing glyph too.
  EXPECT_EQ(f->charWidth(0x81), 4);
  EXPECT_EQ(f->getWidth(""), 0);
}

TEST(FontLookup, UnknownNamesFallBackToTheDefaultFace) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
  gxFont* unknown = g->loadFont("No Such Face Anywhere", 14, 0);
  gxFont* sans = g->loadFont("sans-serif", 14, 0);
  ASSERT_TRUE(unknown);
  ASSERT_TRUE(sans);
  EXPECT_EQ(unknown->getHeight(), 14);
  const std::string text = "The quick brown fox, 0123456789";
  EXPECT_EQ(unknown->getWidth(text), sans->getWidth(text));
  EXPECT_EQ(unknown->getMaxWidth(), sans->getMaxWidth());
}

TEST(FontLookup, RefusesSizesNoSheetCanHold) {
  auto g = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
  EXPECT_EQ(g->loadFont("courier", 100000, 0), nullptr);
  EXPECT_EQ(g->loadFont("courier", INT_MAX, 0), nullptr);
  EXPECT_EQ(g->loadFont("courier", INT_MIN, 0), nullptr);
  EXPECT_EQ(g->loadFont("courier", 2000, 0), nullptr);  // rows of 2000 pixels pile past the limit
  gxFont* big = g->loadFont("courier", 200, 0);
  ASSERT_TRUE(big);
  EXPECT_EQ(big->getHeight(), 200);
}

// A font file holding only Liberation Mono's regular face, named after its
// family so that loading it makes that family come from the file.
class FontFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir = testing::TempDir() + "qn_font_files_" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir);
    copyFile(LIBERATION_MONO, dir + "Liberation Mono.ttf");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
  std::unique_ptr<gxGraphics> g = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
};

TEST_F(FontFiles, MissingFacesAreSynthesised) {
  // From the system, the family has a bold face of the same advance.
  gxFont* system_bold = g->loadFont("Liberation Mono", 12, 1);
  ASSERT_TRUE(system_bold);
  EXPECT_EQ(system_bold->getWidth("Hello"), 35);

  // The file has no bold face: emboldening widens every advance by one.
  gxFont* bold = g->loadFont(dir + "Liberation Mono.ttf", 12, 1);
  ASSERT_TRUE(bold);
  EXPECT_EQ(bold->getMaxWidth(), 8);
  EXPECT_EQ(bold->getWidth("Hello"), 40);
  // Now the family comes from the file, by its name alone as well.
  EXPECT_EQ(g->loadFont("Liberation Mono", 12, 1)->getWidth("Hello"), 40);

  // Sheared: the advance stays; the top of a W leans past it.
  gxFont* italic = g->loadFont(dir + "Liberation Mono.ttf", 12, 2);
  ASSERT_TRUE(italic);
  EXPECT_EQ(italic->getMaxWidth(), 7);
  EXPECT_GT(italic->charWidth('W'), 7);
  EXPECT_EQ(italic->charWidth('.'), 7);
}

TEST_F(FontFiles, AFileIsAddedOnceWhateverTheCaseOfItsName) {
  EXPECT_TRUE(g->loadFont(dir + "Liberation Mono.ttf", 12, 0));
  EXPECT_TRUE(g->loadFont(dir + "Liberation Mono.ttf", 16, 4));
  EXPECT_TRUE(g->loadFont(dir + "LIBERATION MONO.TTF", 12, 0));
  std::string windows_name = dir + "liberation mono.ttf";
  for (char& ch : windows_name)
    if (ch == '/') ch = '\\';
  EXPECT_TRUE(g->loadFont(windows_name, 12, 0));
  EXPECT_EQ(g->getFontFiles().size(), 1u);
}

TEST_F(FontFiles, AFileThatIsNoFontIsNotRememberedAndTheFaceIsStillTried) {
  writeFile(dir + "Blocky.ttf", "this is not a font file at all");
  gxFont* f = g->loadFont(dir + "Blocky.ttf", 12, 0);
  ASSERT_TRUE(f);  // no face "Blocky": the default face
  EXPECT_EQ(f->getHeight(), 12);
  EXPECT_TRUE(g->getFontFiles().empty());
  EXPECT_TRUE(g->loadFont(dir + "missing.ttf", 12, 0));
  ASSERT_EQ(mkfifo((dir + "Pipe.ttf").c_str(), 0600), 0);
  EXPECT_TRUE(g->loadFont(dir + "Pipe.ttf", 12, 0));  // never read: it would wait forever
  EXPECT_TRUE(g->getFontFiles().empty());
}

TEST(FontFileNames, TheFaceIsTheFileNameUpToItsFirstDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"fonts\\Blocky.ttf", "Blocky"},
      {"..\\fonts\\Blocky.ttf", "Blocky"},
      {"my.fonts/Blocky.ttf", "Blocky"},
      {"Blocky.old.ttf", "Blocky"},
      {"Blocky", "Blocky"},
      {".ttf", ""},
  };
  for (const auto& [name, face] : cases) EXPECT_EQ(faceNameOfFontFile(name), face) << name;
}

}  // namespace
