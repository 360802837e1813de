// Text, the console and movies through compiled programs: saved BMP files
// compared byte for byte with pictures built here from the font layer's own
// rendering of each string, logs, movies made here by FFmpeg's encoders, and
// the handle errors that end a run with and without a debugger.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/gfx/gxfont.h"
#include "tests/programs/graphics/picture.h"
#include "tests/support/program_checks.h"
#include "tests/support/subprocess.h"
#include "tests/unit/gfx/gfx_fixture.h"
#include "tests/unit/movie/movie_writer.h"

namespace {

struct Scratch {
  std::filesystem::path dir;
  Scratch() {
    std::string pattern = testing::TempDir() + "/qntextXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    dir = std::filesystem::canonical(mkdtemp(name.data()));
  }
  ~Scratch() { std::filesystem::remove_all(dir); }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
};

ProcessResult host(const std::string& program, const Scratch& s, const std::string& arg) {
  return runProcess({binPath("qnhost"), programPath(program), arg}, {}, 20000, s.dir.string());
}

std::vector<std::string> logs(const std::string& out) {
  std::vector<std::string> v;
  for (const std::string& l : lines(out))
    if (l.rfind("log: ", 0) == 0) v.push_back(l.substr(5));
  return v;
}

std::string argb(uint32_t rgb) { return std::to_string(int32_t(0xFF000000u | rgb)); }

constexpr uint32_t BG = 0x000040, RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF,
                   YELLOW = 0xFFFF00, CYAN = 0x00FFFF, WHITE = 0xFFFFFF, BLACK = 0;

struct Clip {
  int x0, y0, x1, y1;
};

// Strings as the font layer draws them, to place where the commands must
// have put them.
struct Fonts {
  std::unique_ptr<gxGraphics> g = makeGraphics(FORMAT_X8R8G8B8, 640, 480);
  gxFont* standard = g->getDefaultFont();

  // The string's ink drawn into the picture with its top-left corner at
  // (x, y), clipped.
  void stamp(Picture& p, gxFont* font, const std::string& text, int x, int y, uint32_t colour,
             Clip clip = {0, 0, 1 << 20, 1 << 20}) {
    const int w = font->getWidth(text), h = font->getHeight();
    ASSERT_GT(w, 0) << text;
    gxCanvas* c = g->createCanvas(w, h, 0);
    c->setFont(font);
    c->setColor(WHITE);
    c->text(0, 0, text);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        const int px = x + i, py = y + j;
        if (px < std::max(clip.x0, 0) || px >= std::min(clip.x1, p.w)) continue;
        if (py < std::max(clip.y0, 0) || py >= std::min(clip.y1, p.h)) continue;
        if (c->getPixel(i, j) & 0xFFFFFF) p.at(px, py) = colour;
      }
    g->freeCanvas(c);
  }
  int width(const std::string& text) const { return standard->getWidth(text); }
};

// The console's scroll: everything up by s, the strip below in the clear colour.
void scroll(Picture& p, int s, uint32_t cls) {
  p.copy(p, 0, s, p.w, p.h - s, 0, 0);
  p.rect(0, p.h - s, p.w, s, cls);
}

}  // namespace

TEST(TextPrograms, TextAtAlignmentsAndClippingEdges) {
  Scratch s;
  Fonts f;
  gxFont* bold = f.g->loadFont("DejaVu Sans", 16, 1);
  ASSERT_TRUE(f.standard && bold);
  ProcessResult r = host("text_draw", s, "");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const std::vector<std::string> expected = {
      "font width " + std::to_string(f.standard->getMaxWidth()),
      "font height 12",
      "string width " + std::to_string(f.width("Hello")),
      "string height 12",
      "loaded 1",
      "loaded height " + std::to_string(bold->getHeight()),
      "loaded width " + std::to_string(bold->getWidth("Big")),
      "height after freeing 12",
      "saved 1"};
  EXPECT_EQ(logs(r.out), expected) << r.out;

  Picture p(200, 120, BG);
  gxFont* std_font = f.standard;
  f.stamp(p, std_font, "Hello", 10, 4, YELLOW);
  // Centred: half the width (rounded down) to the left, half the height up.
  f.stamp(p, std_font, "Hello", 100 - f.width("Hello") / 2, 20, YELLOW);
  f.stamp(p, std_font, "Mid", 100 - f.width("Mid") / 2, 40 - 6, YELLOW);
  f.stamp(p, std_font, "Y", 40, 60 - 6, YELLOW);
  f.stamp(p, std_font, "odd", 150 - f.width("odd") / 2, 60, YELLOW);
  f.stamp(p, std_font, "Left", -10, 70, WHITE);
  f.stamp(p, std_font, "Right", 170, 70, WHITE);
  f.stamp(p, std_font, "Top", 60, -5, WHITE);
  f.stamp(p, std_font, "Bottom", 100, 112, WHITE);
  f.stamp(p, std_font, "clipped", 115, 82, RED, {120, 84, 150, 94});
  f.stamp(p, bold, "Big", 10, 90, CYAN);
  f.stamp(p, std_font, "back", 60, 100, CYAN);
  EXPECT_TRUE(sameFile(s.read("text.bmp"), p));
}

// Write, Print and the scroll on the first 400 x 300 window: 25 lines fit;
// each console command that finds the cursor's line off the bottom scrolls
// up by the overflow and keeps the cursor on the last full line, y = 288.
TEST(TextPrograms, PrintWriteAndTheScrollPastTheBottomLine) {
  Scratch s;
  Fonts f;
  ProcessResult r = host("text_console", s, "scroll");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  gxFont* font = f.standard;
  Picture p(400, 300, BG);
  f.stamp(p, font, "A", 0, 0, YELLOW);
  f.stamp(p, font, "B", f.width("A"), 0, YELLOW);
  f.stamp(p, font, "C", f.width("AB"), 0, YELLOW);
  for (int n = 3; n <= 25; ++n)
    f.stamp(p, font, "Line " + std::to_string(n), 0, (n - 1) * 12, YELLOW);
  scroll(p, 12, BG);
  f.stamp(p, font, "Scrolled", 0, 288, GREEN);
  scroll(p, 12, BG);
  f.stamp(p, font, "once", 0, 288, GREEN);
  f.stamp(p, font, " more", f.width("once"), 288, GREEN);
  scroll(p, 12, 0x400000);
  f.stamp(p, font, "Twice", 0, 288, GREEN);
  EXPECT_TRUE(sameFile(s.read("scroll.bmp"), p));
}

// Locate clamps to the front buffer: -5, 1000 on 640 x 480 is (0, 480), one
// line below the last, so the next Write scrolls first. Lines are never
// wrapped: past the right edge they are clipped.
TEST(TextPrograms, LocateClampsToTheFrontBuffer) {
  Scratch s;
  Fonts f;
  ProcessResult r = host("text_console", s, "locate");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  Picture p(640, 480, BG);
  f.stamp(p, f.standard, "Z", 0, 468, WHITE);
  f.stamp(p, f.standard, "P", 100, 50, WHITE);
  f.stamp(p, f.standard, "next", 0, 62, WHITE);
  f.stamp(p, f.standard, "cut", 630, 20, WHITE);
  EXPECT_TRUE(sameFile(s.read("locate.bmp"), p));
}

TEST(TextPrograms, TheConsoleUsesTheFrontBufferAndLeavesItsSettings) {
  Scratch s;
  Fonts f;
  ProcessResult r = host("text_console", s, "buffers");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(logs(r.out), std::vector<std::string>{"image pixel " + argb(BLACK)}) << r.out;
  Picture p(160, 100, BG);
  f.stamp(p, f.standard, "red", 0, 0, RED);
  f.stamp(p, f.standard, "green", 0, 30, GREEN);
  p.rect(100, 60, 20, 20, GREEN);  // the rectangle, in the origin and viewport set before
  EXPECT_TRUE(sameFile(s.read("buffers.bmp"), p));
}

namespace {

// Colours come back through YUV: near, not equal.
bool near(uint32_t got, uint32_t want) {
  for (int shift : {0, 8, 16})
    if (std::abs(int(got >> shift & 0xFF) - int(want >> shift & 0xFF)) > 24) return false;
  return true;
}

const std::vector<uint32_t> movie_left = {RED, GREEN, BLUE, WHITE, YELLOW, 0xFF00FF};
const std::vector<uint32_t> movie_right = {BLUE, BLACK, YELLOW, RED, GREEN, WHITE};

void writeColours(const Scratch& s) {
  MovieRecipe recipe;  // 64 x 48, six frames at 10 per second
  recipe.left = movie_left;
  recipe.right = movie_right;
  ASSERT_TRUE(writeMovie(s.path("colours.avi"), recipe));
}

int frameOf(uint32_t left) {
  for (size_t i = 0; i < movie_left.size(); ++i)
    if (near(left, movie_left[i])) return int(i);
  return -1;
}

uint32_t pixelOf(const std::string& bmp, int w, int h, int x, int y) {
  const size_t row = (3 * size_t(w) + 3) & ~size_t(3);
  const size_t at = 54 + size_t(h - 1 - y) * row + 3 * size_t(x);
  return uint32_t(uint8_t(bmp[at + 2])) << 16 | uint32_t(uint8_t(bmp[at + 1])) << 8 |
         uint8_t(bmp[at]);
}

}  // namespace

// A movie made here plays in real time: its frames land in the buffer in
// order, at its own size by default and stretched when asked, until it ends;
// the last frame stays.
TEST(TextPrograms, AMoviePlaysUntilItEnds) {
  Scratch s;
  writeColours(s);
  ProcessResult r = host("text_movie", s, "play");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  std::vector<std::string> l = logs(r.out);
  ASSERT_GE(l.size(), 8u) << r.out;
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + 4),
            (std::vector<std::string>{"opened 1", "width 64", "height 48", "playing 1"}));
  EXPECT_EQ(std::vector<std::string>(l.end() - 2, l.end()),
            (std::vector<std::string>{"playing at the end 0", "drawn after the end 0"}));
  std::vector<int> frames;
  for (size_t i = 4; i + 2 < l.size(); ++i) {
    ASSERT_EQ(l[i].rfind("frame ", 0), 0u) << l[i];
    int f = frameOf(uint32_t(std::stoi(l[i].substr(6))));
    ASSERT_GE(f, 0) << l[i];
    if (!frames.empty()) {
      EXPECT_GT(f, frames.back()) << r.out;
    }
    frames.push_back(f);
  }
  ASSERT_FALSE(frames.empty());
  EXPECT_EQ(frames.back(), 5) << r.out;

  const std::string b = s.read("movie.bmp");
  ASSERT_EQ(b.size(), 54u + 160 * 3 * 120);
  auto at = [&](int x, int y) { return pixelOf(b, 160, 120, x, y); };
  EXPECT_TRUE(near(at(0, 0), movie_left[5]));
  EXPECT_TRUE(near(at(63, 47), movie_right[5]));
  EXPECT_EQ(at(64, 10), BG);
  EXPECT_EQ(at(10, 48), BG);
  // The stretched copy: 32 x 24 at (80, 60), of the last frame drawn there.
  const int f = frameOf(at(80, 60));
  ASSERT_GE(f, 0);
  EXPECT_TRUE(near(at(111, 83), movie_right[size_t(f)]));
  EXPECT_EQ(at(112, 70), BG);
  EXPECT_EQ(at(90, 84), BG);
  EXPECT_EQ(at(79, 70), BG);
}

TEST(TextPrograms, FilesThatAreNoMoviesAreRefused) {
  Scratch s;
  writeColours(s);
  const std::string movie = s.read("colours.avi");
  ASSERT_GT(movie.size(), 400u);
  s.write("truncated.avi", movie.substr(0, 400));
  std::string garbage;
  for (int i = 0; i < 200; ++i) garbage += "RIFF not a movie ";
  s.write("garbage.avi", garbage);
  s.write("empty.avi", "");
  ProcessResult r = host("text_movie", s, "refused");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(logs(r.out), (std::vector<std::string>{"garbage 0", "empty 0", "truncated 0",
                                                   "missing 0", "directory 0"}))
      << r.out;
}

// A handle that names no font (or no movie) ends the run with the message
// in every mode: with the debugger and in the packed executable without it.
TEST(TextPrograms, WrongFontAndMovieHandlesEndTheRun) {
  Scratch s;
  writeColours(s);
  struct Case {
    const char* mistake;
    const char* message;
  } cases[] = {
      {"setfont_unknown", "Font does not exist"},    {"setfont_zero", "Font does not exist"},
      {"setfont_freed", "Font does not exist"},      {"freefont_twice", "Font does not exist"},
      {"setfont_image", "Font does not exist"},      {"font_of_old_mode", "Font does not exist"},
      {"drawmovie_unknown", "Movie does not exist"}, {"moviewidth_font", "Movie does not exist"},
      {"movie_closed", "Movie does not exist"},      {"closemovie_zero", "Movie does not exist"}};
  for (const auto& c : cases) expectEndsWithError("text_errors", c.mistake, c.message, s.dir.string());
}
