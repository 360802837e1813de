// The font and movie commands in-process, for what only the module's state
// and a scripted clock show: which canvases keep a freed font, a run without
// any font, and a movie's frames drawn at the time of each DrawMovie.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "commands/graphics/console_commands.h"
#include "commands/graphics/draw_commands.h"
#include "commands/graphics/image_commands.h"
#include "commands/graphics/mode_commands.h"
#include "commands/graphics/movie_commands.h"
#include "commands/graphics/text_commands.h"
#include "core/runtime/thunk.h"
#include "platform/gfx/gxfont.h"
#include "platform/runtime/gxruntime.h"
#include "tests/unit/console/console_fixture.h"
#include "tests/unit/movie/movie_writer.h"

namespace {

// A freed font is gone from every canvas: the current buffer, the front
// buffer that took it for the console, and Input's canvas all draw in the
// default font again.
TEST_F(ConsoleTest, FreeFontLeavesNoCanvasWithTheFont) {
  RecordingDebugger d = run([] {
    dropEvents();
    int32_t image = CreateImage(50, 20, 1);
    SetBuffer(ImageBuffer(image, 0));
    int32_t font = LoadFont(str("DejaVu Sans"), 20, 1, 0, 0);
    ASSERT_NE(font, 0);
    SetFont(font);
    gxFont* loaded = curr_font;
    EXPECT_EQ(FontHeight(), loaded->getHeight());
    Print(str("in the loaded font"));
    pushTap(SDL_SCANCODE_RETURN);
    Input(str(""));
    gxCanvas* front = gx_graphics->getFrontCanvas();
    EXPECT_EQ(front->getFont(), loaded);
    EXPECT_EQ(input_canvas->getFont(), loaded);
    FreeFont(font);
    gxFont* standard = gx_graphics->getDefaultFont();
    EXPECT_EQ(curr_font, standard);
    EXPECT_EQ(curr_buffer->getFont(), standard);
    EXPECT_EQ(front->getFont(), standard);
    EXPECT_EQ(input_canvas->getFont(), standard);
    EXPECT_EQ(FontHeight(), 12);
    Text(0, 0, str("still drawn"), 0, 0);
    Print(str("still printed"));
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
  noErrors(d);
}

// On a machine without any scalable font there is no default font: text
// measures 0 and draws nothing, and Input gives an empty line at once.
TEST_F(ConsoleTest, WithoutAFontTextMeasuresNothingAndInputReturnsAtOnce) {
  RecordingDebugger d = run([] {
    dropEvents();
    curr_font = nullptr;
    curr_buffer->setFont(nullptr);
    EXPECT_EQ(FontWidth(), 0);
    EXPECT_EQ(FontHeight(), 0);
    EXPECT_EQ(StringWidth(str("abc")), 0);
    EXPECT_EQ(StringHeight(str("abc")), 0);
    Text(10, 10, str("abc"), 1, 1);
    Write(str("abc"));
    Print(str("abc"));
    EXPECT_EQ(cursor_x, 0);
    EXPECT_EQ(cursor_y, 0);
    pushTap(SDL_SCANCODE_A);
    EXPECT_EQ(take(Input(str("?"))), "");
    EXPECT_EQ(input_canvas, nullptr);
    EXPECT_EQ(ReadPixel(10, 0, 0) & 0xFFFFFF, 0);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
  noErrors(d);
}

// Colours come back through YUV: near, not equal.
testing::AssertionResult near(int32_t got, uint32_t want) {
  for (int shift : {0, 8, 16}) {
    int a = int(uint32_t(got) >> shift & 0xFF), b = int(want >> shift & 0xFF);
    if (std::abs(a - b) > 24)
      return testing::AssertionFailure()
             << std::hex << "got 0x" << (uint32_t(got) & 0xFFFFFF) << ", want about 0x" << want;
  }
  return testing::AssertionSuccess();
}

struct MovieCommands : ConsoleTest {
  void SetUp() override {
    ConsoleTest::SetUp();
    dir = testing::TempDir() + "qn_movie_commands_" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(dir);
    MovieRecipe recipe;  // four frames at 10 per second: 0, 100, 200 and 300 ms
    recipe.left = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    recipe.right = {0x0000FF, 0x000000, 0xFFFF00, 0xFF0000};
    ASSERT_TRUE(writeMovie(dir + "colours.avi", recipe));
  }
  void TearDown() override {
    std::filesystem::remove_all(dir);
    ConsoleTest::TearDown();
  }
  static inline std::string dir;
};

constexpr uint32_t BG = 0x000040;

TEST_F(MovieCommands, FramesLandWhereAndWhenTheyAreDrawn) {
  RecordingDebugger d = run([] {
    ClsColor(0, 0, 64);
    Cls();
    int32_t m = OpenMovie(str((dir + "colours.avi").c_str()));
    ASSERT_NE(m, 0);
    EXPECT_EQ(MovieWidth(m), 64);
    EXPECT_EQ(MovieHeight(m), 48);
    EXPECT_EQ(MoviePlaying(m), 1);

    // At its own size by default: (10, 20) to (74, 68).
    EXPECT_EQ(DrawMovie(m, 10, 20, -1, -1), 1);
    EXPECT_TRUE(near(ReadPixel(10, 20, 0), 0xFF0000));
    EXPECT_TRUE(near(ReadPixel(73, 67, 0), 0x0000FF));
    EXPECT_EQ(ReadPixel(74, 40, 0) & 0xFFFFFF, BG);
    EXPECT_EQ(ReadPixel(40, 68, 0) & 0xFFFFFF, BG);
    EXPECT_EQ(ReadPixel(9, 40, 0) & 0xFFFFFF, BG);

    // 150 ms later the second frame, stretched to half size.
    ScriptClock::now += 150;
    EXPECT_EQ(DrawMovie(m, 100, 100, 32, 24), 1);
    EXPECT_TRUE(near(ReadPixel(100, 100, 0), 0x00FF00));
    EXPECT_TRUE(near(ReadPixel(131, 123, 0), 0x000000));
    EXPECT_EQ(ReadPixel(132, 110, 0) & 0xFFFFFF, BG);
    EXPECT_EQ(ReadPixel(110, 124, 0) & 0xFFFFFF, BG);
    // Only a negative size means the movie's own.
    EXPECT_EQ(DrawMovie(m, 200, 0, 0, 10), 1);
    EXPECT_EQ(ReadPixel(200, 0, 0) & 0xFFFFFF, BG);

    // The last frame, then past its time: the movie has ended, and what it
    // drew last stays.
    ScriptClock::now += 200;
    EXPECT_EQ(DrawMovie(m, 10, 20, -1, -1), 1);
    EXPECT_TRUE(near(ReadPixel(10, 20, 0), 0xFFFFFF));
    ScriptClock::now += 100;
    EXPECT_EQ(DrawMovie(m, 10, 20, -1, -1), 0);
    EXPECT_EQ(MoviePlaying(m), 0);
    EXPECT_TRUE(near(ReadPixel(10, 20, 0), 0xFFFFFF));
    EXPECT_TRUE(near(ReadPixel(73, 67, 0), 0xFF0000));
    EXPECT_EQ(MovieWidth(m), 64);
    CloseMovie(m);
    qnThunk<MoviePlaying>::call(m);
  });
  EXPECT_EQ(d.count("error: Movie does not exist"), 1);
}

// DrawMovie runs the message pump, which may end the program.
TEST_F(MovieCommands, DrawMovieEndsQuietlyWhenTheProgramIsEnded) {
  RecordingDebugger d = run([] {
    int32_t m = OpenMovie(str((dir + "colours.avi").c_str()));
    ASSERT_NE(m, 0);
    gx_runtime->asyncEnd();
    DrawMovie(m, 0, 0, -1, -1);
    reached_end = true;
  });
  EXPECT_FALSE(reached_end);
  noErrors(d);
}

}  // namespace
