/*
 * Implements the console's text commands over shared graphics state. Each command takes its text,
 * calls prepareConsole to put the front buffer into console settings and scroll it, draws at the
 * shared cursor and moves the cursor. It then calls completeConsole, which restores the settings
 * and pumps messages. The settings wait in console_saved between the two calls, so the calls must
 * come as a pair.
 */
#include "commands/graphics/console_commands.h"

#include <algorithm>
#include <string>

#include "commands/graphics/graphics_state.h"
#include "commands/graphics/text_commands.h"
#include "core/commands/system_commands.h"
#include "core/runtime/thunk.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"

namespace {

// The cursor moves with the machine's wrapping arithmetic: a program writing
// forever must not overflow it.
int32_t advance(int32_t position, int32_t by) { return int32_t(uint32_t(position) + uint32_t(by)); }

}  // namespace

gxCanvas* prepareConsole() {
  gxCanvas* f = gx_graphics->getFrontCanvas();
  // The outermost lock waits for drawing still in progress on the buffer.
  if (f->lock()) f->unlock();
  ConsoleSaved& s = console_saved;
  f->getOrigin(&s.originX, &s.originY);
  f->getHandle(&s.handleX, &s.handleY);
  f->getViewport(&s.viewportX, &s.viewportY, &s.viewportWidth, &s.viewportHeight);
  f->setOrigin(0, 0);
  f->setHandle(0, 0);
  f->setViewport(0, 0, f->getWidth(), f->getHeight());
  // The current buffer already carries the current font and colour; any other front buffer takes
  // them here.
  if (f != curr_buffer) {
    f->setFont(curr_font);
    f->setColor(curr_color);
  }

  const int32_t h = currentFontHeight(), height = f->getHeight();
  // This is how far the next line's bottom passes the buffer's bottom, taken in 64 bits: cursor_y
  // 590, font height 16 and height 600 give 6, so the buffer scrolls up 6 rows and the cursor
  // moves to 584.
  const int64_t overflow = int64_t(cursor_y) + h - height;
  if (overflow > 0) {
    // The scroll is at most the whole buffer's height, even when the cursor lies far below.
    const int32_t s_up = int32_t(std::min<int64_t>(overflow, height));
    cursor_y = height - h;
    f->blit(0, 0, f, 0, s_up, f->getWidth(), height - s_up, true);
    f->setColor(curr_cls_color);
    // The rows freed at the bottom are cleared in the clear colour.
    f->rect(0, height - s_up, f->getWidth(), s_up, true);
    f->setColor(curr_color);
  }
  return f;
}

void completeConsole(gxCanvas* f) {
  const ConsoleSaved& s = console_saved;
  f->setViewport(s.viewportX, s.viewportY, s.viewportWidth, s.viewportHeight);
  f->setHandle(s.handleX, s.handleY);
  f->setOrigin(s.originX, s.originY);
  // Drawing may have changed the colour of the current buffer, so it gets the current colour back.
  if (f == curr_buffer) f->setColor(curr_color);
  pumpCheck();
}

void Write(qnStr* string) {
  std::string text = takeText(string);
  gxCanvas* f = prepareConsole();
  f->text(cursor_x, cursor_y, text);
  // Write stays on the line; Print below moves to the start of the next.
  cursor_x = advance(cursor_x, currentTextWidth(text));
  completeConsole(f);
}

void Print(qnStr* string) {
  std::string text = takeText(string);
  gxCanvas* f = prepareConsole();
  f->text(cursor_x, cursor_y, text);
  cursor_x = 0;
  cursor_y = advance(cursor_y, currentFontHeight());
  completeConsole(f);
}

void Locate(int32_t x, int32_t y) {
  gxCanvas* f = gx_graphics->getFrontCanvas();
  // Both ends are included, so the cursor may sit exactly on the right or bottom edge.
  cursor_x = std::clamp(x, 0, f->getWidth());
  cursor_y = std::clamp(y, 0, f->getHeight());
}

void link_console_commands(LinkCallback link) {
  link("Write$string", handler<Write>());
  link("Print$string=\"\"", handler<Print>());
  link("$Input$prompt=\"\"", handler<Input>());
  link("Locate%x%y", handler<Locate>());
}
