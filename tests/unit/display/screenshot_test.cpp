// Under a real X server (Xvfb): the window appears with the graphics size
// and shows exactly the pixels drawn, as a screenshot of the screen sees it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/gxruntime.h"

// The X headers' macros (None, Status...) clash with everything: last.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The fill colours in drawing order. Fill q covers column q % 2 and row q / 2, so red is top left,
// green top right, blue bottom left and yellow bottom right; expected() indexes this table the
// same way.
const uint32_t quadrant_colours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

// The colour the test drew at (x, y). Pixels on the border belong to the one-pixel white outline;
// all others take their quadrant's fill. For example, (160, 120) on a 320x240 window gives index
// 1*2 + 1 = 3, yellow.
uint32_t expected(int x, int y, int w, int h) {
  if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return 0xFFFFFF;
  return quadrant_colours[(y >= h / 2) * 2 + (x >= w / 2)];
}

// The screen's pixels where the window lies, or empty.
std::vector<uint32_t> screenshot(Display* display, Window window, int w, int h) {
  Window root = DefaultRootWindow(display), child;
  int x, y;
  // The window's (0, 0) is mapped to root coordinates because XGetImage reads from the root
  // window, so it captures what the screen actually shows there.
  XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
  XImage* image = XGetImage(display, root, x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  for (int py = 0; py < h; ++py)
    for (int px = 0; px < w; ++px)
      pixels[size_t(py) * w + px] = uint32_t(XGetPixel(image, px, py)) & 0xFFFFFF;
  XDestroyImage(image);
  return pixels;
}

TEST(Xvfb, WindowShowsTheDrawnPixels) {
  // Without DISPLAY no X server can be reached, so the test is skipped instead of failing.
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  gxRuntime* rt = openRuntime(nullptr, "", nullptr);
  ASSERT_TRUE(rt);
  ASSERT_TRUE(runtimeHasDisplay());
  const int w = 320, h = 240;
  gxGraphics* g = rt->openGraphics(w, h, 0, 0, GFXMODE_WINDOWED);
  ASSERT_TRUE(g);
  gxCanvas* back = g->getBackCanvas();
  for (int q = 0; q < 4; ++q) {
    back->setColor(quadrant_colours[q]);
    back->rect((q % 2) * w / 2, (q / 2) * h / 2, w / 2, h / 2, true);
  }
  back->setColor(0xFFFFFF);
  back->rect(0, 0, w, h, false);
  g->flip(false);

  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(rt->window, &info));
  ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
  // This separate Xlib connection serves the attribute queries and screenshots, and it is closed
  // before the runtime.
  Display* display = XOpenDisplay(nullptr);
  ASSERT_TRUE(display);
  Window window = info.info.x11.window;

  // The window maps asynchronously; keep painting until it shows (bounded).
  std::vector<uint32_t> shot;
  int mismatches = w * h;
  uint32_t start = monotonicMilliseconds();
  // The loop stops once every pixel matches or after 5000 ms. XSync makes the server finish
  // pending requests before the window is read.
  while (mismatches && monotonicMilliseconds() - start < 5000) {
    rt->idle();
    rt->paint();
    XSync(display, False);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    if (attributes.map_state == IsViewable) {
      EXPECT_EQ(attributes.width, w);
      EXPECT_EQ(attributes.height, h);
      shot = screenshot(display, window, w, h);
      mismatches = 0;
      for (int y = 0; y < h && !shot.empty(); ++y)
        for (int x = 0; x < w; ++x) mismatches += shot[size_t(y) * w + x] != expected(x, y, w, h);
      // A failed capture counts as every pixel wrong, so the loop tries again.
      if (shot.empty()) mismatches = w * h;
    }
    if (mismatches) SDL_Delay(50);
  }
  EXPECT_EQ(mismatches, 0);
  if (!shot.empty()) {
    // These are spot checks: (0, 0) lies on the white border, (w/4, h/4) in the red quadrant and
    // (3w/4, 3h/4) in the yellow one.
    EXPECT_EQ(shot[0], 0xFFFFFFu);
    EXPECT_EQ(shot[size_t(h / 4) * w + w / 4], 0xFF0000u);
    EXPECT_EQ(shot[size_t(h * 3 / 4) * w + w * 3 / 4], 0xFFFF00u);
  }
  XCloseDisplay(display);
  rt->closeGraphics(g);
  closeRuntime(rt);
}

}  // namespace
