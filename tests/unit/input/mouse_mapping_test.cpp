/*
 * Tests the mapping between window pixels and graphics pixels through a GraphicsView, which gives
 * the graphics size and the window rectangle they are shown in. windowToGraphics must scale,
 * truncate and clamp into the graphics. graphicsToWindow must land on a pixel that reads back
 * through windowToGraphics and must saturate rather than wrap. moveByMotion must add relative
 * motion to float axes and keep them inside the graphics.
 */
#include <gtest/gtest.h>

#include "platform/input/mouse_mapping.h"

namespace {

// width and height are the graphics size; viewX, viewY, viewWidth and viewHeight are the rectangle
// in window pixels that shows them.
GraphicsView view(int w, int h, int vx, int vy, int vw, int vh) {
  GraphicsView v;
  v.width = w;
  v.height = h;
  v.viewX = vx;
  v.viewY = vy;
  v.viewWidth = vw;
  v.viewHeight = vh;
  return v;
}

// One windowToGraphics check: a label for failures, the view, the window position and the expected
// graphics position.
struct Case {
  const char* what;
  GraphicsView view;
  int wx, wy;
  int x, y;
};

const GraphicsView window_640 = view(640, 480, 0, 0, 640, 480);
const GraphicsView scaled_up = view(400, 300, 0, 0, 800, 600);     // the window made larger
const GraphicsView scaled_down = view(800, 600, 0, 0, 400, 300);   // and smaller
// Neither axis scales by a whole factor, so results come out fractional and must be truncated: 999
// * 800 / 1000 = 799.2 gives 799.
const GraphicsView odd_scale = view(800, 600, 0, 0, 1000, 700);
// 800 x 600 on a 1920 x 1080 screen, bordered left and right.
const GraphicsView full_screen = view(800, 600, 240, 0, 1440, 1080);

// Worked examples: scaled up, 401 * 400 / 800 = 200.5 gives 200. Full screen, (960 - 240) * 800 /
// 1440 = 400, and the left border's y is 500 * 600 / 1080 = 277.7, giving 277. In the last case,
// 2147483647 * 800 does not fit in 32 bits, yet the result must still clamp to 799.
const Case cases[] = {
    {"window: identity", window_640, 123, 45, 123, 45},
    {"window: last pixel", window_640, 639, 479, 639, 479},
    {"window: beyond the client area clamps", window_640, 700, 500, 639, 479},
    {"window: left of and above it clamps", window_640, -30, -1, 0, 0},
    {"scaled up: halves", scaled_up, 401, 299, 200, 149},
    {"scaled up: last window pixel", scaled_up, 799, 599, 399, 299},
    {"scaled up: beyond clamps to the edge", scaled_up, 900, 700, 399, 299},
    {"scaled up: negative clamps to 0", scaled_up, -1, -50, 0, 0},
    {"scaled down: doubles", scaled_down, 100, 150, 200, 300},
    {"scaled down: last pixel", scaled_down, 399, 299, 798, 598},
    {"odd scale truncates", odd_scale, 999, 699, 799, 599},
    {"odd scale: first pixels", odd_scale, 1, 1, 0, 0},
    {"full screen: first picture pixel", full_screen, 240, 0, 0, 0},
    {"full screen: last picture pixel", full_screen, 1679, 1079, 799, 599},
    {"full screen: middle", full_screen, 960, 540, 400, 300},
    {"full screen: left border clamps", full_screen, 100, 500, 0, 277},
    {"full screen: right border clamps", full_screen, 1919, 0, 799, 0},
    {"huge positions do not overflow", scaled_down, 2147483647, -2147483647 - 1, 799, 0},
};

TEST(MouseMapping, WindowToGraphics) {
  for (const Case& c : cases) {
    // Starting from -99 makes any output the function leaves unset show up as a failure.
    int x = -99, y = -99;
    windowToGraphics(c.wx, c.wy, c.view, &x, &y);
    EXPECT_EQ(x, c.x) << c.what;
    EXPECT_EQ(y, c.y) << c.what;
  }
}

TEST(MouseMapping, EmptyViewGivesTheOrigin) {
  int x = -1, y = -1;
  // A view of zero width and height has no scale to apply; the expected result is the origin.
  windowToGraphics(50, 50, view(640, 480, 0, 0, 0, 0), &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

// Moving the cursor to a graphics pixel reads back that pixel whenever the
// view is at least as large as the graphics.
TEST(MouseMapping, GraphicsToWindowReadsBack) {
  // scaled_down is left out: a view smaller than the graphics cannot reach every graphics pixel.
  for (const GraphicsView& v : {window_640, scaled_up, odd_scale, full_screen}) {
    for (int gx = 0; gx < v.width; ++gx) {
      int wx, wy, x, y;
      // Each column is visited once, with row gx % height to spread the rows as well; for
      // window_640, column 500 pairs with row 20.
      graphicsToWindow(gx, gx % v.height, v, &wx, &wy);
      windowToGraphics(wx, wy, v, &x, &y);
      ASSERT_EQ(x, gx) << v.width << " in " << v.viewWidth;
      ASSERT_EQ(y, gx % v.height) << v.height << " in " << v.viewHeight;
    }
  }
}

TEST(MouseMapping, GraphicsToWindowScalesAndOffsets) {
  int wx, wy;
  // 100 * 800 / 400 = 200 and 50 * 600 / 300 = 100.
  graphicsToWindow(100, 50, scaled_up, &wx, &wy);
  EXPECT_EQ(wx, 200);
  EXPECT_EQ(wy, 100);
  graphicsToWindow(0, 0, full_screen, &wx, &wy);
  EXPECT_EQ(wx, 240);
  EXPECT_EQ(wy, 0);
  // -10 * 1440 / 800 = -18 from the view's left edge at 240. The y product is far past the int
  // range and must saturate at 2147483647 rather than wrap.
  graphicsToWindow(-10, 2147483647, full_screen, &wx, &wy);
  EXPECT_EQ(wx, 240 - 18);
  EXPECT_EQ(wy, 2147483647);
}

TEST(MouseMapping, RelativeMotionIsClampedToTheGraphics) {
  // The axes are float positions updated in place; only the first two are checked here.
  float axes[3] = {100.0f, 100.0f, 0.0f};
  // Motion is added as it is: 100 + 5 = 105 and 100 - 7 = 93.
  moveByMotion(axes, 5, -7, window_640);
  EXPECT_EQ(axes[0], 105.0f);
  EXPECT_EQ(axes[1], 93.0f);
  moveByMotion(axes, 100000, -100000, window_640);
  EXPECT_EQ(axes[0], 639.0f);
  EXPECT_EQ(axes[1], 0.0f);
  // However far the device moves, x stays within the graphics.
  for (int i = 0; i < 10; ++i) moveByMotion(axes, 2147483647, 2147483647, window_640);
  EXPECT_EQ(axes[0], 639.0f);
  EXPECT_EQ(axes[1], 479.0f);
  // The most negative motion must clamp to 0 rather than overflow.
  moveByMotion(axes, -2147483647 - 1, 0, window_640);
  EXPECT_EQ(axes[0], 0.0f);
}

}  // namespace
