#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/gxruntime.h"
#include "tests/support/recording_debugger.h"

namespace {

class Display : public testing::Test {
 protected:
  RecordingDebugger debugger;
  gxRuntime* rt = nullptr;
  void SetUp() override {
    rt = openRuntime(nullptr, "", &debugger);
    ASSERT_TRUE(rt);
  }
  void TearDown() override { closeRuntime(rt); }

  // What the window shows at a window position, as 0xRRGGBB.
  uint32_t shown(int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(rt->window);
    if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0xDEADBEEF;
    uint32_t px;
    std::memcpy(&px,
                static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch +
                    size_t(x) * s->format->BytesPerPixel,
                4);
    uint8_t r, g, b;
    SDL_GetRGB(px, s->format, &r, &g, &b);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | b;
  }
  void windowSize(int* w, int* h) { SDL_GetWindowSize(rt->window, w, h); }
};

TEST_F(Display, DriversAndModes) {
  EXPECT_EQ(rt->countGraphicsDrivers(), 1);
  EXPECT_EQ(rt->countGraphicsDrivers(), 1);
  std::string name;
  bool has3d;
  rt->graphicsDriverInfo(0, &name, &has3d);
  EXPECT_FALSE(name.empty());
  EXPECT_TRUE(has3d);
  int n = rt->countGraphicsModes(0);
  bool seen[3][2] = {};
  const int sizes[3][2] = {{640, 480}, {800, 600}, {1024, 768}};
  for (int i = 0; i < n; ++i) {
    int32_t w, h, d;
    bool m3d;
    rt->graphicsModeInfo(0, i, &w, &h, &d, &m3d);
    EXPECT_TRUE(d == 16 || d == 32);
    EXPECT_TRUE(m3d);
    for (int s = 0; s < 3; ++s)
      if (w == sizes[s][0] && h == sizes[s][1]) seen[s][d == 32] = true;
  }
  for (auto& s : seen) EXPECT_TRUE(s[0] && s[1]);
  // Out of range: nothing, never outside the lists.
  EXPECT_EQ(rt->countGraphicsModes(5), 0);
  int32_t w = -1, h, d;
  rt->graphicsModeInfo(0, n, &w, &h, &d, &has3d);
  EXPECT_EQ(w, 0);
  rt->graphicsDriverInfo(-1, &name, &has3d);
  EXPECT_TRUE(name.empty());
}

// A window of 800 x 600 asked at 16 bits gets the desktop's format; what is
// drawn and flipped is what the window shows.
TEST_F(Display, WindowedModeShowsTheBuffer) {
  gxGraphics* g = rt->openGraphics(800, 600, 16, 3, GFXMODE_WINDOWED);
  ASSERT_TRUE(g);
  EXPECT_EQ(gfx_mode, GFX_WINDOW);
  EXPECT_EQ(rt->openGraphics(800, 600, 16, 0, GFXMODE_WINDOWED), nullptr);  // already open
  EXPECT_EQ(g->getFrontCanvas(), g->getFrontCanvas());
  EXPECT_EQ(g->getFrontCanvas()->getSurface(), g->getBackCanvas()->getSurface());
  EXPECT_EQ(g->getBackCanvas()->getDepth(), 32);
  int w, h;
  windowSize(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  gxCanvas* back = g->getBackCanvas();
  back->setColor(0xFF0000);
  back->rect(10, 10, 100, 50, true);
  back->setColor(0x00FF00);
  back->plot(799, 599);
  g->flip(false);
  EXPECT_EQ(shown(10, 10), 0xFF0000u);
  EXPECT_EQ(shown(109, 59), 0xFF0000u);
  EXPECT_EQ(shown(110, 60), 0u);
  EXPECT_EQ(shown(799, 599), 0x00FF00u);
  rt->closeGraphics(g);
  EXPECT_EQ(gfx_mode, GFX_NONE);
  EXPECT_EQ(rt->graphics, nullptr);
}

// Full screen at 16 bits: a flip chain of 5-6-5 surfaces, presented scaled
// to the desktop with the channels expanded to the full range.
TEST_F(Display, FullScreenFlipsAndConverts) {
  int ww, wh;
  windowSize(&ww, &wh);
  gxGraphics* g = rt->openGraphics(800, 600, 16, 0, 0);
  ASSERT_TRUE(g);
  EXPECT_EQ(gfx_mode, GFX_FULLSCREEN);
  // The window changes of the mode switch do not suspend the program.
  EXPECT_TRUE(rt->idle());
  EXPECT_EQ(debugger.count("stop"), 0);
  gxCanvas* front = g->getFrontCanvas();
  gxCanvas* back = g->getBackCanvas();
  EXPECT_NE(front->getSurface(), back->getSurface());
  EXPECT_EQ(back->getDepth(), 16);
  EXPECT_TRUE(front->getSurface()->format() == FORMAT_R5G6B5);
  back->setColor(0xFFFFFF);
  back->rect(0, 0, 400, 600, true);
  back->setColor(0x0000FF);
  back->rect(400, 0, 400, 600, true);
  g->flip(false);
  // The old front (black) is now the back buffer.
  EXPECT_EQ(back->getPixel(10, 10), 0xFF000000u);
  EXPECT_EQ(front->getPixel(10, 10), 0xFFF8FCF8u);
  int dw, dh;
  windowSize(&dw, &dh);
  SDL_Surface* screen = SDL_GetWindowSurface(rt->window);
  ASSERT_TRUE(screen);
  // 800 x 600 fitted into the desktop, its shape kept.
  int64_t fw = screen->w, fh = int64_t(600) * screen->w / 800;
  if (fh > screen->h) {
    fh = screen->h;
    fw = int64_t(800) * screen->h / 600;
  }
  int ox = int(screen->w - fw) / 2, oy = int(screen->h - fh) / 2;
  EXPECT_EQ(shown(ox + int(fw / 4), oy + int(fh / 2)), 0xFFFFFFu);
  EXPECT_EQ(shown(ox + int(fw * 3 / 4), oy + int(fh / 2)), 0x0000FFu);

  // A gamma ramp applies when the front buffer is shown.
  for (int i = 0; i < 256; ++i) g->setGamma(i, i, i, float(i) / 2, float(i), float(i));
  g->updateGamma(false);
  EXPECT_EQ(shown(ox + int(fw / 4), oy + int(fh / 2)), 0x7FFFFFu);

  // A flip with a locked buffer is refused and logged.
  back->lock();
  g->flip(false);
  back->unlock();
  EXPECT_EQ(debugger.count("log: Flip Failed! Return code:430"), 1);

  // Waiting for the vertical blank flips too.
  uint32_t before = front->getSurface()->version();
  g->flip(true);
  EXPECT_NE(front->getSurface()->version(), before);
  rt->closeGraphics(g);
  EXPECT_EQ(gfx_mode, GFX_NONE);
  windowSize(&dw, &dh);
  EXPECT_EQ(dw, ww);
  EXPECT_EQ(dh, wh);
}

// Centred on the desktop; one larger than the desktop keeps its top edge on
// screen and hangs off to the left.
TEST_F(Display, WindowsAreCentred) {
  SDL_DisplayMode desktop;
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
  gxGraphics* g = rt->openGraphics(200, 100, 0, 0, GFXMODE_WINDOWED);
  ASSERT_TRUE(g);
  int x, y;
  SDL_GetWindowPosition(rt->window, &x, &y);
  EXPECT_EQ(x, (desktop.w - 200) / 2);
  EXPECT_EQ(y, (desktop.h - 100) / 2);
  rt->closeGraphics(g);
  g = rt->openGraphics(desktop.w + 200, desktop.h + 100, 0, 0, GFXMODE_WINDOWED);
  ASSERT_TRUE(g);
  SDL_GetWindowPosition(rt->window, &x, &y);
  EXPECT_EQ(x, -100);
  EXPECT_EQ(y, 0);
  rt->closeGraphics(g);
}

TEST_F(Display, FullScreenDepths) {
  struct Case {
    int32_t depth, flags, expect;
  };
  const Case cases[] = {{0, 0, 16}, {0, GFXMODE_3D, 32}, {24, 0, 24}, {32, 0, 32}};
  for (const Case& c : cases) {
    gxGraphics* g = rt->openGraphics(640, 480, c.depth, 0, c.flags);
    ASSERT_TRUE(g) << c.depth;
    EXPECT_EQ(g->getBackCanvas()->getDepth(), c.expect) << c.depth;
    rt->closeGraphics(g);
  }
  EXPECT_EQ(rt->openGraphics(640, 480, 8, 0, 0), nullptr);
  EXPECT_EQ(rt->openGraphics(640, 480, 16, 1, 0), nullptr);  // no such driver
  EXPECT_EQ(rt->openGraphics(0, 480, 16, 0, 0), nullptr);
  EXPECT_EQ(gfx_mode, GFX_NONE);
  EXPECT_EQ(rt->currDriver, nullptr);
}

TEST_F(Display, MousePositionsMapToGraphics) {
  gxGraphics* g = rt->openGraphics(320, 200, 0, 0, GFXMODE_WINDOWED);
  ASSERT_TRUE(g);
  int32_t x, y;
  ASSERT_TRUE(rt->graphicsPoint(100, 50, &x, &y));
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
  rt->graphicsPoint(-5, 900, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 199);
  rt->closeGraphics(g);
  EXPECT_FALSE(rt->graphicsPoint(1, 1, &x, &y));

  // The scaled window keeps the window's size (here 320 x 200) and stretches.
  g = rt->openGraphics(640, 400, 0, 0, GFXMODE_WINDOWED | GFXMODE_SCALED);
  ASSERT_TRUE(g);
  EXPECT_EQ(gfx_mode, GFX_SCALED_WINDOW);
  int w, h;
  windowSize(&w, &h);
  EXPECT_EQ(w, 320);
  rt->graphicsPoint(160, 100, &x, &y);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 200);
  rt->graphicsPoint(400, 300, &x, &y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 399);
  g->getFrontCanvas()->setColor(0x00FF00);
  g->getFrontCanvas()->rect(320, 200, 320, 200, true);
  rt->paint();
  EXPECT_EQ(shown(200, 150), 0x00FF00u);
  EXPECT_EQ(shown(100, 50), 0u);
  rt->closeGraphics(g);
}

// Drawing straight into the front buffer of a window reaches the window
// within about 100 ms, without any flip, as the pump runs.
TEST_F(Display, RepaintCheckShowsFrontBufferDrawing) {
  gxGraphics* g = rt->openGraphics(200, 100, 0, 0, GFXMODE_WINDOWED);
  ASSERT_TRUE(g);
  rt->idle();
  g->getFrontCanvas()->setColor(0x123456);
  g->getFrontCanvas()->rect(0, 0, 10, 10, true);
  uint32_t start = monotonicMilliseconds();
  while (shown(5, 5) != 0x123456u && monotonicMilliseconds() - start < 3000) rt->delay(20);
  EXPECT_EQ(shown(5, 5), 0x123456u);
  rt->closeGraphics(g);
}

TEST_F(Display, SuspendBacksUpAndResumeRestores) {
  gxGraphics* g = rt->openGraphics(64, 64, 16, 0, 0);
  ASSERT_TRUE(g);
  gxCanvas* img = g->createCanvas(8, 8, 0);
  img->setPixel(1, 1, 0xFF0000);
  rt->backupGraphics();
  img->getSurface()->fill(nullptr, 0);
  rt->restoreGraphics();
  EXPECT_EQ(img->getPixel(1, 1), 0xFFF80000u);
  rt->closeGraphics(g);
}

}  // namespace
