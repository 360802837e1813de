// Console and movie commands run in-process as a program runs them, with
// SDL key events injected and the runtime's clock under the test's control.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "commands/graphics/graphics_state.h"
#include "core/lang/qnstr.h"
#include "core/runtime/runtime_interface.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxfont.h"
#include "platform/gfx/gxgraphics.h"
#include "tests/support/recording_debugger.h"
#include "tests/unit/console/script_clock.h"
#include "tests/unit/input/input_events.h"

inline bool reached_end = false;

// Runs `entry` as the program; the entry sets reached_end when it gets to its end.
inline RecordingDebugger run(void (*entry)()) {
  RecordingDebugger debugger;
  reached_end = false;
  runtimeGetRuntime()->execute(entry, "", &debugger);
  return debugger;
}

inline qnStr* str(const char* text) { return new qnStr(text); }

// A returned string's text; the string is released.
inline std::string take(qnStr* s) {
  std::string t = s->text;
  delete s;
  return t;
}

inline void noErrors(const RecordingDebugger& d) {
  for (const std::string& e : d.events) EXPECT_NE(e.rfind("error", 0), 0u) << e;
}

// True when the row of the front buffer from y, one font height high, looks
// exactly like `text` drawn at `x` in the current font and colour on the
// clear colour.
inline testing::AssertionResult rowShows(int32_t x, int32_t y, const std::string& text) {
  gxCanvas* front = gx_graphics->getFrontCanvas();
  const int32_t w = front->getWidth(), h = curr_font->getHeight();
  gxCanvas* want = gx_graphics->createCanvas(w, h, 0);
  want->setClsColor(curr_cls_color);
  want->cls();
  want->setFont(curr_font);
  want->setColor(curr_color);
  want->text(x, 0, text);
  testing::AssertionResult result = testing::AssertionSuccess();
  for (int32_t j = 0; j < h && result; ++j)
    for (int32_t i = 0; i < w && result; ++i)
      if (front->getPixel(i, y + j) != want->getPixel(i, j))
        result = testing::AssertionFailure()
                 << "pixel (" << i << ", " << y + j << ") of \"" << text << "\" differs";
  gx_graphics->freeCanvas(want);
  return result;
}

struct ConsoleTest : testing::Test {
  void SetUp() override { ScriptClock::install(); }
  void TearDown() override {
    ScriptClock::remove();
    dropEvents();
  }
};
