// Input as a program uses it: keys typed and held on a scripted clock, the
// line it returns, and what it shows on the front buffer meanwhile.
#include <vector>

#include "commands/graphics/console_commands.h"
#include "commands/graphics/draw_commands.h"
#include "commands/graphics/text_commands.h"
#include "platform/gfx/gxfont.h"
#include "platform/runtime/gxruntime.h"
#include "tests/unit/console/console_fixture.h"

namespace {

using Keys = std::vector<SDL_Scancode>;

// What one Input call returns for keys tapped before it starts.
std::string typed(const Keys& keys) {
  static Keys k;
  static std::string result;
  k = keys;
  result = "(Input did not return)";
  RecordingDebugger d = run([] {
    dropEvents();
    for (SDL_Scancode s : k) pushTap(s);
    result = take(Input(str("? ")));
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
  noErrors(d);
  return result;
}

struct EditCase {
  const char* what;
  Keys keys;
  const char* line;
};

using S = SDL_Scancode;
constexpr S A = SDL_SCANCODE_A, B = SDL_SCANCODE_B, C = SDL_SCANCODE_C, Q = SDL_SCANCODE_Q,
            X = SDL_SCANCODE_X, Z = SDL_SCANCODE_Z, LEFT = SDL_SCANCODE_LEFT,
            RIGHT = SDL_SCANCODE_RIGHT, HOME = SDL_SCANCODE_HOME, END = SDL_SCANCODE_END,
            DEL = SDL_SCANCODE_DELETE, BACK = SDL_SCANCODE_BACKSPACE, ESC = SDL_SCANCODE_ESCAPE,
            ENTER = SDL_SCANCODE_RETURN;

const EditCase edit_cases[] = {
    {"typing", {A, B, C, ENTER}, "abc"},
    {"backspace", {A, B, C, BACK, ENTER}, "ab"},
    // Left, Left, Backspace leaves bc with the caret before b: z goes there.
    {"caret after backspace", {A, B, C, LEFT, LEFT, BACK, Z, ENTER}, "zbc"},
    {"end, left, delete", {A, B, C, LEFT, LEFT, BACK, END, LEFT, DEL, ENTER}, "b"},
    {"escape empties", {A, B, C, LEFT, LEFT, BACK, END, LEFT, DEL, ESC, ENTER}, ""},
    {"typing after escape", {A, B, C, LEFT, ESC, Q, ENTER}, "q"},
    {"home, delete", {A, B, C, HOME, DEL, ENTER}, "bc"},
    {"home, right, insert", {A, B, C, HOME, RIGHT, X, ENTER}, "axbc"},
    {"edits at the ends do nothing", {BACK, DEL, LEFT, A, RIGHT, RIGHT, DEL, ENTER}, "a"},
    // Tab (9), the arrows up and down (28, 29), Insert (3) and Page Up (5)
    // lie below the font's first character.
    {"characters outside the font",
     {A, SDL_SCANCODE_TAB, SDL_SCANCODE_UP, SDL_SCANCODE_DOWN, SDL_SCANCODE_INSERT,
      SDL_SCANCODE_PAGEUP, SDL_SCANCODE_F1, B, ENTER},
     "ab"},
    {"enter at once", {ENTER}, ""},
};

TEST_F(ConsoleTest, InputEditsTheLine) {
  for (const EditCase& c : edit_cases) EXPECT_EQ(typed(c.keys), c.line) << c.what;
}

// The prompt and the finished line stay on the front buffer, without the
// caret; the cursor goes to the next line.
TEST_F(ConsoleTest, InputShowsThePromptAndTheLine) {
  RecordingDebugger d = run([] {
    dropEvents();
    Color(255, 255, 0);
    Write(str("ab"));
    for (S s : {C, SDL_SCANCODE_D, ENTER}) pushTap(s);
    EXPECT_EQ(take(Input(str("> "))), "cd");
    EXPECT_TRUE(rowShows(0, 0, "ab> cd"));
    EXPECT_EQ(cursor_x, 0);
    EXPECT_EQ(cursor_y, 12);
    pushTap(ENTER);
    EXPECT_EQ(take(Input(str("empty"))), "");
    EXPECT_TRUE(rowShows(0, 12, "empty"));
    EXPECT_EQ(cursor_y, 24);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
  noErrors(d);
}

// At the bottom the line scrolls up first, like every console command.
TEST_F(ConsoleTest, InputAtTheBottomScrollsFirst) {
  RecordingDebugger d = run([] {
    dropEvents();
    Locate(0, 1000);
    for (S s : {SDL_SCANCODE_O, SDL_SCANCODE_K, ENTER}) pushTap(s);
    EXPECT_EQ(take(Input(str(""))), "ok");
    EXPECT_TRUE(rowShows(0, 288, "ok"));
    EXPECT_EQ(cursor_y, 300);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
  noErrors(d);
}

// Input polls every 20 ms. A held key types at once, again after 280 ms and
// then every 40 ms: the repeats come at the first polls after 280, 320,
// 360, ... ms, that is at 300, 340, 380, ... ms.
TEST_F(ConsoleTest, AHeldKeyRepeatsAfter280msThenEvery40ms) {
  struct Hold {
    uint32_t ms;
    size_t typed;
  };
  static const Hold holds[] = {{250, 1}, {290, 1}, {310, 2}, {330, 2}, {350, 3}, {1010, 19}};
  for (const Hold& h : holds) {
    ScriptClock::install();
    static uint32_t held;
    static std::string line;
    held = h.ms;
    run([] {
      dropEvents();
      pushKey(A, true);
      ScriptClock::at(held, [] { pushKey(A, false); });
      ScriptClock::at(2000, [] { pushTap(ENTER); });
      line = take(Input(str("")));
      reached_end = true;
    });
    EXPECT_TRUE(reached_end);
    EXPECT_EQ(line, std::string(h.typed, 'a')) << "held " << h.ms << " ms";
  }
}

// The columns of the first line that hold pixels of the caret's colour
// (white: the clear colour is black, the text yellow): the first, one past
// the last, and whether every pixel between is white.
struct CaretSpan {
  int32_t first = -1, end = -1;
  bool solid = true;
};

CaretSpan caretSpan() {
  gxCanvas* f = gx_graphics->getFrontCanvas();
  CaretSpan s;
  for (int32_t x = 0; x < f->getWidth(); ++x)
    for (int32_t y = 0; y < curr_font->getHeight(); ++y)
      if ((f->getPixel(x, y) & 0xFFFFFF) == 0xFFFFFF) {
        if (s.first < 0) s.first = x;
        s.end = x + 1;
      }
  if (s.first >= 0)
    for (int32_t x = s.first; x < s.end; ++x)
      for (int32_t y = 0; y < curr_font->getHeight(); ++y)
        s.solid &= (f->getPixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
  return s;
}

// Shown for the first 320 ms, hidden for the next 320, and so on; at the end
// of the line a solid block as wide as the letter X.
TEST_F(ConsoleTest, TheCaretBlinksEvery320ms) {
  static std::vector<std::pair<uint32_t, CaretSpan>> seen;
  seen.clear();
  RecordingDebugger d = run([] {
    dropEvents();
    Color(255, 255, 0);
    ScriptClock::beforeSleep = [](uint32_t t) {
      seen.push_back({t - ScriptClock::start, caretSpan()});
    };
    ScriptClock::at(1400, [] { pushTap(ENTER); });
    EXPECT_EQ(take(Input(str("? "))), "");
    EXPECT_EQ(caretSpan().first, -1);  // the finished line has no caret
    const int32_t x = curr_font->getWidth("? "), w = curr_font->charWidth('X');
    for (const auto& [t, span] : seen) {
      if ((t / 320) % 2 == 0) {
        EXPECT_EQ(span.first, x) << "at " << t << " ms";
        EXPECT_EQ(span.end, x + w) << "at " << t << " ms";
        EXPECT_TRUE(span.solid) << "at " << t << " ms";
      } else {
        EXPECT_EQ(span.first, -1) << "at " << t << " ms";
      }
    }
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
  noErrors(d);
  ASSERT_GE(seen.size(), 60u);
  EXPECT_EQ(seen.front().first, 0u);
  EXPECT_EQ(seen.back().first, 1380u);
}

// Over a character the caret is that character's width, with the character
// cut out of it in the clear colour.
TEST_F(ConsoleTest, TheCaretCoversTheCharacterAtItsPosition) {
  static std::vector<std::pair<uint32_t, CaretSpan>> seen;
  seen.clear();
  RecordingDebugger d = run([] {
    dropEvents();
    int32_t font = LoadFont(str("DejaVu Sans"), 16, 0, 0, 0);
    ASSERT_NE(font, 0);
    SetFont(font);
    Color(255, 255, 0);
    for (S s : {SDL_SCANCODE_I, SDL_SCANCODE_M, LEFT}) pushTap(s);
    ScriptClock::beforeSleep = [](uint32_t t) {
      seen.push_back({t - ScriptClock::start, caretSpan()});
    };
    ScriptClock::at(100, [] { pushTap(HOME); });
    ScriptClock::at(200, [] { pushTap(ENTER); });
    EXPECT_EQ(take(Input(str(""))), "im");
    const int32_t wi = curr_font->charWidth('i'), wm = curr_font->charWidth('m');
    ASSERT_NE(wi, wm);
    for (const auto& [t, span] : seen) {
      const int32_t x = t < 100 ? wi : 0, w = t < 100 ? wm : wi;
      EXPECT_EQ(span.first, x) << "at " << t << " ms";
      EXPECT_EQ(span.end, x + w) << "at " << t << " ms";
      EXPECT_FALSE(span.solid) << "at " << t << " ms";
    }
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
  noErrors(d);
  EXPECT_EQ(seen.size(), 10u);
}

// The end of the program while Input waits ends the run quietly.
TEST_F(ConsoleTest, InputEndsQuietlyWhenTheProgramIsEnded) {
  RecordingDebugger d = run([] {
    dropEvents();
    pushTap(A);
    ScriptClock::at(100, [] { gx_runtime->asyncEnd(); });
    Input(str(""));
    reached_end = true;
  });
  EXPECT_FALSE(reached_end);
  EXPECT_EQ(d.count("info: Program has ended"), 0);
  noErrors(d);
  EXPECT_EQ(ScriptClock::elapsed(), 100u);
}

// The scratch canvas is kept while it is big enough for the front buffer and
// the font, and made anew when the font is taller.
TEST_F(ConsoleTest, InputKeepsItsCanvasWhileItIsBigEnough) {
  RecordingDebugger d = run([] {
    dropEvents();
    pushTap(ENTER);
    Input(str(""));
    ASSERT_TRUE(input_canvas);
    EXPECT_EQ(input_canvas->getWidth(), 400);
    EXPECT_EQ(input_canvas->getHeight(), 24);
    gxCanvas* first = input_canvas;
    pushTap(ENTER);
    Input(str(""));
    EXPECT_EQ(input_canvas, first);
    SetFont(LoadFont(str("DejaVu Sans"), 30, 0, 0, 0));
    pushTap(ENTER);
    Input(str(""));
    ASSERT_TRUE(input_canvas);
    EXPECT_EQ(input_canvas->getHeight(), 2 * FontHeight());
    EXPECT_EQ(gx_graphics->verifyCanvas(first), nullptr);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
  noErrors(d);
}

}  // namespace
