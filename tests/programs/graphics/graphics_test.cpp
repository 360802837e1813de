// The graphics commands through compiled programs: logs, saved BMP files
// compared byte for byte with pictures built here, and the errors that end a
// run with and without a debugger.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/programs/graphics/picture.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/program_checks.h"
#include "tests/support/subprocess.h"

namespace {


// Runs a graphics program under qnhost inside the scratch directory, with arg as its command line
// when one is given.
ProcessResult host(const std::string& program, const Scratch& s, const std::string& arg = "") {
  std::vector<std::string> argv = {binPath("qnhost"), programPath(program)};
  if (!arg.empty()) argv.push_back(arg);
  return runProcess(argv, {}, 20000, s.dir.string());
}

// Keeps only fdebuglog lines, without their "log: " prefix; rfind from position 0 is a prefix
// test.
std::vector<std::string> logs(const std::string& out) {
  std::vector<std::string> v;
  for (const std::string& l : lines(out))
    if (l.rfind("log: ", 0) == 0) v.push_back(l.substr(5));
  return v;
}

// Pixel reads come back as opaque ARGB in a signed 32-bit integer: argb(0x102030) is 0xFF102030,
// printed as -15720400.
std::string argb(uint32_t rgb) { return std::to_string(int32_t(0xFF000000u | rgb)); }

// Spans (row, first column, end column) of a 10 x 10 oval at (0, 0), as the
// single-precision edges give them.
struct Span {
  // x1 is one past the last column, so {0, 3, 7} covers columns 3 to 6 of row 0.
  int row, x0, x1;
};
const Span solid_oval[] = {{0, 3, 7},  {1, 1, 9},  {2, 1, 9}, {3, 0, 10}, {4, 0, 10},
                           {5, 0, 10}, {6, 0, 10}, {7, 1, 9}, {8, 1, 9},  {9, 3, 7}};
// The outline keeps only each row's edge runs; its top and bottom rows match the solid oval's.
const Span outline_oval[] = {{0, 3, 7},  {1, 1, 3}, {1, 7, 9},  {2, 1, 2}, {2, 8, 9},  {3, 0, 1},
                             {3, 9, 10}, {4, 0, 1}, {4, 9, 10}, {5, 0, 1}, {5, 9, 10}, {6, 0, 1},
                             {6, 9, 10}, {7, 1, 2}, {7, 8, 9},  {8, 1, 3}, {8, 7, 9},  {9, 3, 7}};

template <size_t N>
void drawSpans(Picture& p, const Span (&spans)[N], int x, int y, uint32_t colour) {
  // Each span becomes a one-pixel-high rectangle moved by (x, y).
  for (const Span& s : spans) p.rect(x + s.x0, y + s.row, s.x1 - s.x0, 1, colour);
}

// BG is the clear colour draw.c sets with fclscolor(0, 0, 64).
constexpr uint32_t BG = 0x000040, RED = 0xFF0000, GREEN = 0x00FF00, BLUE = 0x0000FF,
                   WHITE = 0xFFFFFF, BLACK = 0;

}  // namespace

TEST(GraphicsPrograms, DrawingAndPixels) {
  Scratch s;
  ProcessResult r = host("gfx_draw", s);
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const std::vector<std::string> expected = {"red 255",
                                             "outside viewport " + argb(0),
                                             "spilled red 0",
                                             "got red 255",
                                             "got green 0",
                                             "got blue 0",
                                             "written " + argb(0x102030),
                                             "fast " + argb(GREEN),
                                             "saved 1",
                                             "saved nowhere 0"};
  EXPECT_EQ(logs(r.out), expected) << r.out;

  // Built in the order draw.c draws, so later steps overwrite earlier ones just as they do in the
  // program.
  Picture p(64, 48, BG);
  p.at(1, 1) = RED;
  // The short line from (2, 10) to (4, 11) takes these three pixels.
  p.at(2, 10) = p.at(3, 11) = p.at(4, 11) = GREEN;
  // The line from x = -10 to 100 is cut to the window's 64 columns on row 20.
  p.rect(0, 20, 64, 1, GREEN);
  // The 5 × 4 outline at (6, 2), drawn as its four edges.
  p.rect(6, 2, 5, 1, BLUE);
  p.rect(6, 5, 5, 1, BLUE);
  p.rect(6, 2, 1, 4, BLUE);
  p.rect(10, 2, 1, 4, BLUE);
  p.rect(12, 2, 3, 3, BLUE);
  p.rect(44, 2, 1, 4, BLUE);
  drawSpans(p, solid_oval, 20, 0, 0xFFFF00);
  drawSpans(p, outline_oval, 32, 0, 0xFF00FF);
  // The viewport spans x 0-15 and y 30-39; origin (4, 30) moves the rectangle at (-10, -10) to x
  // -6 to 1, so only columns 0 and 1 of those rows remain.
  p.rect(0, 30, 2, 10, 0x00FFFF);  // the viewport's part of a larger rectangle
  p.at(15, 39) = 0x00FFFF;
  // The vertical line at origin x 0 is drawn at x 4, cut to the viewport's rows 30 to 39.
  p.rect(4, 30, 1, 10, 0x00FFFF);
  // Black, because fcolor(256, 0, 0) leaves red at 0.
  p.at(50, 1) = BLACK;
  // fgetcolor picked up the red at (1, 1) before this plot.
  p.at(51, 1) = RED;
  // Copies the top-left 16 × 12 block onto the bottom-right corner, after every earlier drawing in
  // that block.
  p.copy(p, 0, 0, 16, 12, 48, 36);
  p.rect(26, 36, 8, 8, 0xC86432);  // the image's handle (4, 4) moves it up and left
  // Written with alpha 0x80, but the saved file holds only the colour.
  p.at(60, 30) = 0x102030;
  // The fast write, then its copies one and two pixels to the right; (63, 40) stays as it was,
  // since (60, 40) lies outside the 8 × 8 image.
  p.at(60, 40) = p.at(61, 40) = p.at(62, 40) = GREEN;
  // sameFile compares the saved BMP byte for byte with the picture.
  EXPECT_TRUE(sameFile(s.read("draw.bmp"), p));
}

TEST(GraphicsPrograms, Images) {
  Scratch s;
  // Each cell gets its own colour: k = 2 gives red 120, green 60 and blue 15, which is 0x783C0F.
  auto cell = [](int k) { return uint32_t(40 * (k + 1)) << 16 | uint32_t(30 * k) << 8 | 0x0F; };
  Picture strip(100, 64, WHITE);
  // Six 32 × 32 cells, three across and two down, on a strip 4 pixels wider than the cells fill.
  for (int k = 0; k < 6; ++k) strip.rect(32 * (k % 3), 32 * (k / 3), 32, 32, cell(k));
  s.write("strip.bmp", bmpFile(strip));
  s.write("ball.bmp", bmpFile(Picture(31, 17, 0x0AC81E)));
  // Two DXT1 blocks: red; then black (clear) in columns 4-5 and blue in 6-7.
  std::vector<uint8_t> blocks = {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0, 0x1F, 0x00, 0x00, 0xF8};
  for (int row = 0; row < 4; ++row) blocks.push_back(0x0F);  // indices 3, 3, 0, 0
  s.write("tex.dds", ddsFile(8, 4, blocks));

  ProcessResult r = host("gfx_images", s);
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const std::vector<std::string> expected = {"ball width 31",
                                             "ball height 17",
                                             "ball handle 0",
                                             "centred handle 15008",
                                             "missing 0",
                                             "cell colour " + argb(cell(2)),
                                             "cell colour " + argb(cell(3)),
                                             "cell colour " + argb(cell(4)),
                                             "mid handle 4004",
                                             "copy handle 4004",
                                             "overlap boxes 1",
                                             "collide clear parts 0",
                                             "collide solid parts 1",
                                             "collide apart 0",
                                             "overlap apart 0",
                                             "rect overlap 1",
                                             "rect collide clear 0",
                                             "rect collide solid 1",
                                             "collide after mask 0",
                                             "rect after mask 0",
                                             "rects 1",
                                             "rects touching 0",
                                             "rects negative 0",
                                             "rects far 0",
                                             "dds width 8",
                                             "dds red " + argb(RED),
                                             "dds clear " + argb(BLACK),
                                             "dds blue " + argb(BLUE),
                                             "dds collide 1",
                                             "dds rect clear 0",
                                             "dds rect line 1",
                                             "dds saved 1",
                                             "saved 1"};
  EXPECT_EQ(logs(r.out), expected) << r.out;

  // The saved texture, with the clear columns 4 and 5 coming out black.
  Picture tex(8, 4, BLACK);
  tex.rect(0, 0, 4, 3, RED);
  tex.rect(6, 0, 2, 3, BLUE);
  tex.rect(0, 3, 8, 1, GREEN);
  EXPECT_TRUE(sameFile(s.read("tex.bmp"), tex));

  Picture sprite(8, 8, BLACK);
  sprite.rect(2, 2, 4, 4, WHITE);
  // Draws a frame at its top-left corner, skipping pixels of the key colour.
  auto keyed = [](Picture& p, const Picture& f, int x, int y, int64_t key) {
    // Pixels that would land outside p are skipped, so frames can hang off an edge.
    for (int j = 0; j < f.h; ++j)
      for (int i = 0; i < f.w; ++i)
        if (f.at(i, j) != key && x + i >= 0 && x + i < p.w && y + j >= 0 && y + j < p.h)
          p.at(x + i, y + j) = f.at(i, j);
  };
  Picture p(96, 64, BG);
  // Frames 0 to 2 show cells 2, 3 and 4, the colours logged above.
  for (int f = 0; f < 3; ++f) p.rect(f * 5, 58, 4, 4, cell(f + 2));
  p.rect(12, 4, 4, 4, WHITE);
  p.copy(sprite, 0, 0, 8, 8, 20, 2);
  p.rect(30, 2, 8, 8, RED);
  keyed(p, sprite, 40, 2, WHITE);
  p.rect(51, 3, 3, 3, WHITE);
  p.copy(sprite, 0, 0, 4, 4, 60, 2);
  // Tiles on a grid through the top-left corner DrawImage would use.
  for (int y = 12; y < 32; ++y) {
    // Adding 80 keeps the operand positive, since % of a negative number is negative in C++: x = 0
    // gives 75 % 8 = 3, a grid offset by (5, 15).
    for (int x = 0; x < 40; ++x) p.at(x, y) = sprite.at((x - 5 + 80) % 8, (y - 15 + 80) % 8);
    // Here x - 2 and y - 4 are already positive, and only the sprite's white pixels are drawn.
    for (int x = 40; x < 70; ++x)
      if (sprite.at((x - 2) % 8, (y - 4) % 8) == WHITE) p.at(x, y) = WHITE;
  }
  p.copy(p, 20, 4, 8, 8, 80, 50);  // grabbed, then drawn with its handle (2, 2)
  p.rect(68, 28, 4, 4, WHITE);     // the copy, about its middle
  // The DDS texture, drawn with its black clear parts skipped.
  keyed(p, tex, 88, 0, BLACK);
  EXPECT_TRUE(sameFile(s.read("images.bmp"), p));
}

TEST(GraphicsPrograms, TransformsAndSaving) {
  Scratch s;
  ProcessResult r = host("gfx_transforms", s);
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const std::vector<std::string> expected = {"rotated size 20011",
                                             "rotated handle 20001",
                                             "rotated saved 1",
                                             "scaled size 20020",
                                             "scaled handle 10010",
                                             "mirrored handle 4000",
                                             "resized size 30015",
                                             "sheared size 8004",
                                             "above the turned frame " + argb(BG),
                                             "turned corner " + argb(GREEN),
                                             "loaded 1",
                                             "load missing 0",
                                             "depth 16",
                                             "red of 7 0",
                                             "green of 7 4",
                                             "sixteen saved 1"};
  EXPECT_EQ(logs(r.out), expected) << r.out;

  // Turned clockwise about (0, 0): a row of the mask colour above, from the
  // cosine of 90 degrees being a hair below 0.
  Picture src(10, 20, RED);
  src.rect(0, 0, 5, 5, GREEN);
  Picture rotated(20, 11, BLACK);
  // Row 0 stays black; below it, pixel (x, y) takes src(y - 1, 19 - x), so (19, 1) gets src's
  // green (0, 0) and (0, 1) gets its red (0, 19).
  for (int y = 1; y < 11; ++y)
    for (int x = 0; x < 20; ++x) rotated.at(x, y) = src.at(y - 1, 19 - x);
  EXPECT_TRUE(sameFile(s.read("rotated.bmp"), rotated));

  Picture mirrored(4, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) mirrored.at(x, y) = uint32_t(3 - x) * 0x3C0000 + y * 0x6400 + 7;
  EXPECT_TRUE(sameFile(s.read("mirrored.bmp"), mirrored));

  // Bilinear: the outer ring reads part of its samples outside the source.
  Picture smooth(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Edge pixels keep 0.75 of the value for each edge axis: a corner is 200 × 0.5625 = 112.5,
      // rounded to 113, an edge pixel is 150, and an inside pixel is 200.
      float wx = x == 0 || x == 7 ? 0.75f : 1.0f, wy = y == 0 || y == 7 ? 0.75f : 1.0f;
      uint32_t v = uint32_t(200.0f * wx * wy + 0.5f);
      smooth.at(x, y) = v << 16 | v << 8 | v;
    }
  EXPECT_TRUE(sameFile(s.read("smooth.bmp"), smooth));

  // A BMP row pads to 4 bytes, so 1 pixel takes 3 + 1 bytes after the 54-byte header.
  EXPECT_EQ(s.read("one.bmp").size(), 58u);
  EXPECT_TRUE(sameFile(s.read("one.bmp"), Picture(1, 1)));
  Picture three(3, 1);
  three.at(0, 0) = 0x112233;
  three.at(2, 0) = 0xAABBCC;
  // Three pixels fill 9 bytes, padded to 12.
  EXPECT_EQ(s.read("three.bmp").size(), 54u + 12);
  EXPECT_TRUE(sameFile(s.read("three.bmp"), three));

  Picture loaded(64, 48);
  // Each 2 × 2 block shares a colour: (7, 3) would be 3 × 0x80000 + 1 × 0xA00 + 100.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      loaded.at(x, y) = uint32_t(x / 2) * 0x80000 + (y / 2) * 0xA00 + 100;
  loaded.at(7, 3) = WHITE;  // the origin kept
  EXPECT_TRUE(sameFile(s.read("loaded.bmp"), loaded));

  // 5-6-5 keeps the top bits of each channel.
  Picture sixteen(3, 2);
  // 0xF8FCF8 is full white cut to 5, 6 and 5 bits.
  sixteen.at(0, 0) = 0xF8FCF8;
  sixteen.at(1, 0) = 0x103450;
  sixteen.at(2, 1) = 0x0000F8;
  EXPECT_TRUE(sameFile(s.read("sixteen.bmp"), sixteen));
}

TEST(GraphicsPrograms, ModesAndQueries) {
  Scratch s;
  // Driver and mode queries; the list is compared whole, so an extra or missing log line fails the
  // test.
  ProcessResult r = host("gfx_modes", s);
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  const std::vector<std::string> expected = {"drivers 1",
                                             "driver name Primary Display Driver",
                                             "driver 3d 1",
                                             "has modes 1",
                                             "first mode 640480",
                                             "first depth 16",
                                             "first 3d 1",
                                             "last is listed 1",
                                             "3d modes 1",
                                             "exists 640 480 16 1",
                                             "exists 641 480 16 0",
                                             "exists 800 600 24 0",
                                             "3d exists 800 600 32 1",
                                             "windowed 3d 1",
                                             "video memory 1",
                                             "start 400300",
                                             "start depth 32",
                                             "size 640480",
                                             "depth 32",
                                             "scan line in range 1",
                                             "front is current 1",
                                             "back is current 1",
                                             "gamma red 0.0",
                                             "gamma green 255.0",
                                             "gamma blue 128.0",
                                             "gamma 128 128.0",
                                             "3d back is current 1",
                                             "ended 400300",
                                             "ended front is current 1"};
  EXPECT_EQ(logs(r.out), expected) << r.out;
}

// Mode 0 is a window under a debugger and full screen without one.
TEST(GraphicsPrograms, ModeZeroIsFullScreenWithoutADebugger) {
  Scratch s;
  // Run directly, without qnhost; each line of mode.txt ends with \r\n as fwriteline writes it.
  ProcessResult release = runProcess({programPath("gfx_fullscreen")}, {}, 20000, s.dir.string());
  ASSERT_EQ(release.exitCode, 0) << release.err;
  EXPECT_EQ(s.read("mode.txt"), "16\r\n640\r\n");
  // Uses the same scratch directory, so this run rewrites mode.txt.
  ProcessResult debug = host("gfx_fullscreen", s);
  ASSERT_EQ(debug.exitCode, 0) << debug.err;
  EXPECT_EQ(s.read("mode.txt"), "32\r\n640\r\n");  // the desktop's depth
}

// Every one of these ends the run with its message, with a debugger and
// without: none reads or writes outside an object.
TEST(GraphicsPrograms, MistakesEndTheRunInEveryMode) {
  const struct {
    const char* mistake;
    const char* message;
  } cases[] = {
      {"graphics_mode", "Illegal Graphics mode"},
      {"graphics_negative_mode", "Illegal Graphics mode"},
      {"graphics3d_mode", "Illegal Graphics3D mode"},
      {"graphics_huge", "Unable to set graphics mode"},
      {"anim_count", "Illegal frame count"},
      {"anim_first", "Illegal first frame"},
      {"anim_frames", "Not enough frames in bitmap"},
      {"anim_cells", "Not enough frames in bitmap"},
      {"freed_image", "Image does not exist"},
      {"buffer_as_image", "Image does not exist"},
      {"frame_range", "Image frame out of range"},
      {"negative_frame", "Image frame out of range"},
      {"no_frames", "Image frame out of range"},
      {"save_frame", "Image frame out of range"},
      {"buffer", "Buffer does not exist"},
      {"image_as_buffer", "Buffer does not exist"},
      {"dead_buffer", "Buffer does not exist"},
      {"mode_index", "Illegal graphics mode index"},
      {"driver_index", "Illegal graphics driver index"},
      {"driver_zero", "Illegal graphics driver index"},
  };
  Scratch s;
  // A 100 × 64 strip holds 3 × 2 cells of 32 × 32: anim_frames asks for frames 2 to 6, one more
  // than the 6 cells, and anim_cells has width 0.
  Picture strip(100, 64, WHITE);
  s.write("strip.bmp", bmpFile(strip));
  for (const auto& c : cases) expectEndsWithError("gfx_errors", c.mistake, c.message, s.dir.string());
}

// The README's example: headless, it draws its frames and saves the last.
TEST(GraphicsPrograms, TheExampleSceneSavesItsLastFrame) {
  Scratch s;
  // last.bmp is passed as the command line; the run logs nothing but the host's end lines.
  ProcessResult r = host("scene", s, "last.bmp");
  ASSERT_EQ(r.exitCode, 0) << r.err << r.out;
  EXPECT_EQ(lines(r.out), (std::vector<std::string>{"stop", "info: Program has ended"}));
  const std::string b = s.read("last.bmp");
  // 640 pixels × 3 bytes is 1920, a multiple of 4, so rows need no padding.
  ASSERT_EQ(b.size(), 54u + 640 * 3 * 480);
  auto at = [&](int x, int y) {
    // BMP rows are stored bottom-up, so row y sits at 479 - y, with each pixel stored as blue,
    // green, red.
    size_t a = 54 + size_t(479 - y) * 640 * 3 + 3 * size_t(x);
    return uint32_t(uint8_t(b[a + 2])) << 16 | uint32_t(uint8_t(b[a + 1])) << 8 | uint8_t(b[a]);
  };
  EXPECT_EQ(at(320, 300),
            0x3964C3u);  // the sky at row 300: (20 + 300 / 8, 40 + 300 / 5, 120 + 300 / 4)
  EXPECT_EQ(at(520, 90), 0xFFDC5Au);  // the sun
  EXPECT_EQ(at(0, 400), 0x28641Eu);   // the ground tile's edge
}
