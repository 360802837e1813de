// The console draws on the front buffer, and the window shows it from the
// message pump alone: no program flips to see its Print, windowed or full
// screen. Real time: the repaint check runs on its own thread.
#include <cstring>

#include "commands/graphics/console_commands.h"
#include "commands/graphics/draw_commands.h"
#include "commands/graphics/mode_commands.h"
#include "core/commands/system_commands.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/gxruntime.h"
#include "tests/unit/console/console_fixture.h"

namespace {

// Whether any pixel of the window has the colour.
bool windowShows(uint32_t rgb) {
  SDL_Surface* s = SDL_GetWindowSurface(gx_runtime->window);
  if (!s) return false;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      uint32_t px = 0;
      std::memcpy(&px,
                  static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch +
                      size_t(x) * s->format->BytesPerPixel,
                  s->format->BytesPerPixel);
      uint8_t r, g, b;
      SDL_GetRGB(px, s->format, &r, &g, &b);
      if ((uint32_t(r) << 16 | uint32_t(g) << 8 | b) == rgb) return true;
    }
  return false;
}

// Pumps (through Delay) until the window shows the colour, for at most 3 s.
bool shownSoon(uint32_t rgb) {
  const uint32_t start = monotonicMilliseconds();
  while (!windowShows(rgb)) {
    if (monotonicMilliseconds() - start > 3000) return false;
    Delay(20);
  }
  return true;
}

TEST(ConsolePresentation, PrintReachesTheWindowWithoutAFlip) {
  static int32_t mode;
  for (int32_t m : {2, 1}) {
    mode = m;
    RecordingDebugger d = run([] {
      Graphics(320, 240, 32, mode);
      EXPECT_EQ(gfx_mode, mode == 1 ? GFX_FULLSCREEN : GFX_WINDOW);
      Color(255, 255, 0);
      Delay(150);
      EXPECT_FALSE(windowShows(0xFFFF00));
      Print(str("shown without a flip"));
      EXPECT_TRUE(shownSoon(0xFFFF00)) << "mode " << mode;
      reached_end = true;
    });
    EXPECT_TRUE(reached_end);
    noErrors(d);
  }
}

}  // namespace
