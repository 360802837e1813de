#include "platform/input/mouse_mapping.h"

#include <cstdint>

#include "core/util/float_int.h"

namespace {
int32_t clampTo(int64_t v, int32_t size) {
  if (v >= size) v = int64_t(size) - 1;
  if (v < 0) v = 0;
  return int32_t(v);
}

// p (relative to the view's origin) scaled from `from` to `to` pixels; C
// division truncates toward zero, as the clamping after it expects.
int64_t scaleDown(int64_t p, int32_t to, int32_t from) { return from > 0 ? p * to / from : 0; }

int32_t saturated(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

int64_t scaleUp(int64_t p, int32_t to, int32_t from) {
  if (from <= 0) return 0;
  int64_t n = p * to;
  return n >= 0 ? (n + from - 1) / from : n / from;
}
}  // namespace

void windowToGraphics(int32_t window_x, int32_t window_y, const GraphicsView& view, int32_t* x,
                      int32_t* y) {
  *x = clampTo(scaleDown(int64_t(window_x) - view.viewX, view.width, view.viewWidth), view.width);
  *y = clampTo(scaleDown(int64_t(window_y) - view.viewY, view.height, view.viewHeight),
               view.height);
}

void graphicsToWindow(int32_t x, int32_t y, const GraphicsView& view, int32_t* window_x,
                      int32_t* window_y) {
  *window_x = saturated(view.viewX + scaleUp(x, view.viewWidth, view.width));
  *window_y = saturated(view.viewY + scaleUp(y, view.viewHeight, view.height));
}

namespace {
// Clamped before the conversion, so that a sum beyond the integers still
// lands on the edge it went past.
float movedBy(float position, int32_t delta, int32_t size) {
  float p = position + float(delta);
  if (!(p > 0.0f)) return 0.0f;
  if (p >= float(size)) return float(size > 0 ? size - 1 : 0);
  return float(truncToInt(p));
}
}  // namespace

void moveByMotion(float* axes, int32_t dx, int32_t dy, const GraphicsView& view) {
  axes[0] = movedBy(axes[0], dx, view.width);
  axes[1] = movedBy(axes[1], dy, view.height);
}
