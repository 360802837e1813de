#pragma once
#include <algorithm>
#include <cstdint>

// A half-open rectangle: x0 <= x < x1, y0 <= y < y1.
struct gxRect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  int32_t width() const { return x1 - x0; }
  int32_t height() const { return y1 - y0; }
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  bool contains(int32_t x, int32_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  bool operator==(const gxRect&) const = default;
};

// The overlap of two rectangles; false (and `out` empty) when there is none.
inline bool intersect(const gxRect& a, const gxRect& b, gxRect* out) {
  gxRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  if (r.empty()) {
    *out = gxRect{};
    return false;
  }
  *out = r;
  return true;
}
