// Between window positions and graphics pixels. The graphics of `width` by
// `height` pixels appear in the rectangle `view` of the window: the whole
// client area of a window (of the same size, or any size when scaled) and
// the scaled picture on a full screen.
#pragma once
#include <cstdint>

struct GraphicsView {
  int32_t width = 0, height = 0;  // the graphics
  int32_t viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;  // where they appear
};

// A window position to the graphics pixel under it (truncating), clamped to
// 0 ... width - 1 and 0 ... height - 1, so a captured mouse outside the
// window reads as the nearest edge.
void windowToGraphics(int32_t window_x, int32_t window_y, const GraphicsView& view, int32_t* x,
                      int32_t* y);

// The window position for a graphics pixel: the first window pixel that maps
// back to it, so moving the cursor there reads back the same position.
void graphicsToWindow(int32_t x, int32_t y, const GraphicsView& view, int32_t* window_x,
                      int32_t* window_y);

// Relative device motion added to a mouse position held in axes 0 and 1,
// truncated and clamped to the graphics.
void moveByMotion(float* axes, int32_t dx, int32_t dy, const GraphicsView& view);
