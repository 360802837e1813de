// Input: the console's line editor, with a blinking block caret and key
// repeat, reading the keyboard device of the input layer. It polls, waiting
// only in the runtime's delay and the message pump, so suspension and the
// end of the program are handled while it waits.
#include <string>

#include "commands/graphics/console_commands.h"
#include "commands/graphics/graphics_state.h"
#include "commands/graphics/text_commands.h"
#include "commands/input/input_module.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxfont.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/input/gxinput.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/gxruntime.h"

namespace {

constexpr uint32_t BLINK_MS = 320;         // the caret is shown, then hidden, this long
constexpr uint32_t FIRST_REPEAT_MS = 280;  // a held key types again after this
constexpr uint32_t REPEAT_MS = 40;         // and then this often
constexpr int32_t POLL_MS = 20;

// Characters of the line editor (what toAscii gives for the keys).
enum : int32_t {
  CH_END_OF_PROGRAM = 0,
  CH_HOME = 1,
  CH_END = 2,
  CH_DELETE = 4,
  CH_BACKSPACE = 8,
  CH_ENTER = 13,
  CH_ESCAPE = 27,
  CH_RIGHT = 30,
  CH_LEFT = 31,
};

// The line being edited on the front buffer. The input canvas holds in its
// first row what lay under the line when Input started and composes each new
// state of the line in its second row.
struct Line {
  gxCanvas* front;
  int32_t x, y, height;  // where the text starts (after the prompt), the row's top and height
  std::string text;
  size_t caret = 0;  // index into text, 0..size
};

// The key that repeats while held, and when it types next.
struct Repeat {
  int32_t key = 0;
  uint32_t time = 0, delay = 0;
};

bool makeInputCanvas(int32_t width, int32_t height) {
  if (height <= 0) return false;
  if (input_canvas && input_canvas->getWidth() >= width &&
      input_canvas->getHeight() >= 2 * height)
    return true;
  if (input_canvas) gx_graphics->freeCanvas(input_canvas);
  input_canvas = gx_graphics->createCanvas(width, 2 * height, 0);
  return input_canvas != nullptr;
}

// A block over the character at the caret, as wide as that character (as
// the letter X at the end of the line), drawn in the inverse of the clear
// colour with the character cut out of it; or the line's own look there.
void drawCaret(Line& l, bool shown) {
  gxCanvas* f = l.front;
  const std::string under = l.caret < l.text.size() ? l.text.substr(l.caret, 1) : "";
  const int32_t cx = l.x + currentTextWidth(l.text.substr(0, l.caret));
  const int32_t cw = currentTextWidth(under.empty() ? "X" : under);
  if (shown) {
    f->setColor(curr_cls_color ^ 0xFFFFFF);
    f->rect(cx, l.y, cw, l.height, true);
    f->setColor(curr_cls_color);
  } else {
    f->blit(cx, l.y, input_canvas, cx, 0, cw, l.height, true);
    f->setColor(curr_color);
  }
  f->text(cx, l.y, under);
}

// Waits for the next character, blinking the caret: a new key that types
// one, or the held key typing again. 0 when the program must end.
int32_t nextCharacter(Line& l, Repeat& r) {
  const uint32_t t0 = monotonicMilliseconds();
  int64_t last_phase = -1;
  if (!gx_runtime->idle()) return CH_END_OF_PROGRAM;
  for (;;) {
    const uint32_t now = monotonicMilliseconds();
    const int64_t phase = (now - t0) / BLINK_MS;
    if (phase != last_phase) {
      drawCaret(l, phase % 2 == 0);
      last_phase = phase;
    }
    const int32_t key = gx_keyboard->getKey();
    const int32_t c = key ? gx_input->toAscii(key) : 0;
    if (c) {
      r.key = key;
      r.delay = FIRST_REPEAT_MS;
      r.time = now;
      return c;
    }
    if (r.key) {
      if (!gx_keyboard->keyDown(r.key)) {
        r.key = 0;
      } else if (now - r.time > r.delay) {
        if (int32_t held = gx_input->toAscii(r.key)) {
          r.time += r.delay;
          r.delay = REPEAT_MS;
          return held;
        }
      }
    }
    if (!gx_runtime->delay(POLL_MS) || !gx_runtime->idle()) return CH_END_OF_PROGRAM;
  }
}

// Applies a character to the line; true when the line is finished.
bool edit(Line& l, int32_t c) {
  std::string& t = l.text;
  switch (c) {
    case CH_END_OF_PROGRAM:
      t.clear();
      l.caret = 0;
      return true;
    case CH_HOME:
      l.caret = 0;
      break;
    case CH_END:
      l.caret = t.size();
      break;
    case CH_DELETE:
      if (l.caret < t.size()) t.erase(l.caret, 1);
      break;
    case CH_BACKSPACE:
      if (l.caret > 0) t.erase(--l.caret, 1);
      break;
    case CH_ENTER:
      return true;
    case CH_ESCAPE:
      t.clear();
      l.caret = 0;
      break;
    case CH_RIGHT:
      if (l.caret < t.size()) ++l.caret;
      break;
    case CH_LEFT:
      if (l.caret > 0) --l.caret;
      break;
    default:
      // Only what the font can draw; control characters below its range are not.
      if (curr_font->isPrintable(c)) t.insert(l.caret++, 1, char(c));
      break;
  }
  return false;
}

// The saved background, the line drawn over it in the input canvas's second
// row, and that row onto the front buffer: no flicker, and the caret gone.
void redraw(const Line& l) {
  const int32_t w = l.front->getWidth();
  input_canvas->blit(0, l.height, input_canvas, 0, 0, w, l.height, true);
  input_canvas->text(l.x, l.height, l.text);
  l.front->blit(0, l.y, input_canvas, 0, l.height, w, l.height, true);
}

}  // namespace

qnStr* Input(qnStr* prompt) {
  std::string p = takeText(prompt);
  gxCanvas* f = prepareConsole();
  const int32_t h = currentFontHeight();
  if (!curr_font || !makeInputCanvas(f->getWidth(), h)) {
    completeConsole(f);
    return new qnStr();
  }
  f->text(cursor_x, cursor_y, p);
  cursor_x = int32_t(uint32_t(cursor_x) + uint32_t(currentTextWidth(p)));
  input_canvas->setFont(curr_font);
  input_canvas->setColor(curr_color);
  input_canvas->blit(0, 0, f, 0, cursor_y, f->getWidth(), h, true);

  Line line{f, cursor_x, cursor_y, h, {}, 0};
  Repeat repeat;
  for (;;) {
    const bool finished = edit(line, nextCharacter(line, repeat));
    redraw(line);
    if (finished) break;
  }
  cursor_x = 0;
  cursor_y = int32_t(uint32_t(cursor_y) + uint32_t(h));
  completeConsole(f);
  return new qnStr(line.text);
}
