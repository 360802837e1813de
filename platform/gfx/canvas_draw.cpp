// Canvas drawing: clears, points, lines, rectangles, ovals, blits and text.
// Fills and copies go through the surface's blits; lines and single pixels
// through the pixel format's routines inside one lock.
#include <cmath>
#include <cstdlib>

#include "core/util/float_int.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxfont.h"

namespace {

// A rectangle of 64-bit corners (coordinates plus origins may leave the
// 32-bit range) clipped to bounds.
gxRect clipped(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const gxRect& bounds) {
  // Each corner is clamped to int32 bounds before narrowing, so the casts stay in range.
  gxRect r{int32_t(std::max<int64_t>(x0, bounds.x0)), int32_t(std::max<int64_t>(y0, bounds.y0)),
           int32_t(std::min<int64_t>(x1, bounds.x1)), int32_t(std::min<int64_t>(y1, bounds.y1))};
  if (r.empty()) return gxRect{};
  return r;
}

bool overlaps(int64_t x0, int64_t y0, int64_t x1, int64_t y1, const gxRect& bounds) {
  // Also fails when width or height is zero or negative.
  return x0 < bounds.x1 && x1 > bounds.x0 && y0 < bounds.y1 && y1 > bounds.y0 && x0 < x1 && y0 < y1;
}

int32_t floorToInt(float f) { return truncToInt(std::floor(f)); }

}  // namespace

void gxCanvas::cls() {
  if (!viewport.empty()) fillRect(viewport, clsPixel);
  damage(viewport);
}

void gxCanvas::plot(int32_t x, int32_t y) {
  int64_t px = int64_t(x) + originX, py = int64_t(y) + originY;
  // Checked in 64 bits against the half-open viewport, so adding the origin can't overflow.
  if (px < viewport.x0 || px >= viewport.x1 || py < viewport.y0 || py >= viewport.y1) return;
  gxRect r{int32_t(px), int32_t(py), int32_t(px) + 1, int32_t(py) + 1};
  fillRect(r, colorPixel);
  damage(r);
}

void gxCanvas::line(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
  if (viewport.empty()) return;
  int64_t x0 = int64_t(ax) + originX, y0 = int64_t(ay) + originY;
  int64_t x1 = int64_t(bx) + originX, y1 = int64_t(by) + originY;
  // Right and bottom are made inclusive because line ends are pixels that get drawn.
  const int64_t left = viewport.x0, right = viewport.x1 - 1;
  const int64_t top = viewport.y0, bottom = viewport.y1 - 1;
  auto outcode = [&](int64_t x, int64_t y) {
    // Bits: 1 below, 2 above, 4 right, 8 left.
    int code = y > bottom ? 1 : y < top ? 2 : 0;
    code |= x > right ? 4 : x < left ? 8 : 0;
    return code;
  };

  // Outcode clipping against the inclusive bounds; every step puts one end
  // on a bound, so a few steps settle it.
  for (int step = 0;; ++step) {
    int c0 = outcode(x0, y0), c1 = outcode(x1, y1);
    if (!c0 && !c1) break;
    // Both ends past the same side means nothing is visible; the step cap ends a clip that integer
    // rounding keeps from settling.
    if ((c0 & c1) || step >= 8) return;
    int64_t dx = x1 - x0, dy = y1 - y0;
    bool first = c0 != 0;
    int code = first ? c0 : c1;
    // The lowest set bit is clipped first, so vertical bounds go before horizontal ones.
    int bit = code & 1 ? 1 : code & 2 ? 2 : code & 4 ? 4 : 8;
    if (bit <= 2) {
      if (dy == 0) return;
      int64_t bound = bit == 1 ? bottom : top;
      if (first) {
        // From (0,-10) to (10,10) with top 0: x0 += 10*10/20 = 5, y0 = 0.
        x0 += (bound - y0) * dx / dy;
        y0 = bound;
      } else {
        // End 1 is recomputed from end 0 with the same slope.
        x1 = x0 + (bound - y0) * dx / dy;
        y1 = bound;
      }
    } else {
      if (dx == 0) return;
      int64_t bound = bit == 4 ? right : left;
      if (first) {
        y0 += (bound - x0) * dy / dx;
        x0 = bound;
      } else {
        y1 = y0 + (bound - x0) * dy / dx;
        x1 = bound;
      }
    }
  }

  // Clipping has already kept every put() inside the viewport.
  if (!format.hasRoutines() || !lock()) return;
  const uint32_t argb = color;
  // Each pixel counts as a change; the count is raised once for them all.
  int32_t written = 0;
  auto put = [&](int64_t x, int64_t y) {
    format.write(lockBits + size_t(y) * lockPitch + size_t(x) * format.bytesPerPixel, argb);
    ++written;
  };
  if (x0 == x1 && y0 == y1) {
    put(x0, y0);
  } else {
    int64_t dx = x1 - x0, dy = y1 - y0;
    int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    int64_t adx = std::llabs(dx), ady = std::llabs(dy);
    // Bresenham: the major axis steps every pixel; when adx equals ady the line counts as y-major.
    bool x_major = adx > ady;
    int64_t major = x_major ? adx : ady, minor = x_major ? ady : adx;
    // For (0,0) to (4,2): e starts at -4 and gains 4 per step, giving
    // (0,0),(1,1),(2,1),(3,2),(4,2).
    int64_t x = x0, y = y0, e = -major;
    for (int64_t i = 0; i <= major; ++i) {
      put(x, y);
      if (x_major) {
        x += sx;
      } else {
        y += sy;
      }
      e += 2 * minor;
      if (e >= 0) {
        if (x_major) {
          y += sy;
        } else {
          x += sx;
        }
        e -= 2 * major;
      }
    }
  }
  modified.fetch_add(written, std::memory_order_relaxed);
  unlock();
}

void gxCanvas::rect(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) {
  int64_t x0 = int64_t(x) + originX, y0 = int64_t(y) + originY;
  // A negative w or h makes overlaps() reject the box.
  int64_t x1 = x0 + w, y1 = y0 + h;
  if (!overlaps(x0, y0, x1, y1, viewport)) return;
  gxRect r = clipped(x0, y0, x1, y1, viewport);
  if (solid) {
    fillRect(r, colorPixel);
  } else {
    // The outline is four one-pixel strips, clipped separately; corners are filled twice.
    const gxRect strips[4] = {
        clipped(x0, y0, x1, y0 + 1, viewport), clipped(x0, y0, x0 + 1, y1, viewport),
        clipped(x1 - 1, y0, x1, y1, viewport), clipped(x0, y1 - 1, x1, y1, viewport)};
    for (const gxRect& s : strips)
      if (!s.empty()) fillRect(s, colorPixel);
  }
  // Damage covers the whole clipped box even for an outline.
  damage(r);
}

void gxCanvas::oval(int32_t x, int32_t y, int32_t w, int32_t h, bool solid) {
  int64_t bx0 = int64_t(x) + originX, by0 = int64_t(y) + originY;
  int64_t bx1 = bx0 + w, by1 = by0 + h;
  if (!overlaps(bx0, by0, bx1, by1, viewport)) return;
  const gxRect rc = clipped(bx0, by0, bx1, by1, viewport);

  // Single precision throughout: the spans depend on it.
  const float h2 = float(h) * 0.5f;
  // overlaps() has already required w and h above zero, so ratio is finite.
  const float ratio = float(w) / float(h);
  const float cx = float(w) * 0.5f + float(bx0) + 0.5f;
  const float cy = float(by0) + h2 - 0.5f;
  const float rr = h2 * h2;
  auto edges = [&](float dy, int32_t* l, int32_t* r) {
    // Half-width at offset dy stretches the circle of radius h/2 by w/h: w=20, h=10, dy=3 gives
    // sqrt(25-9)*2 = 8.
    float half = std::sqrt(rr - dy * dy) * ratio;
    *l = floorToInt(cx - half);
    *r = floorToInt(cx + half);
  };
  auto fillSpan = [&](int64_t l, int64_t row, int64_t r) {
    gxRect s = clipped(l, row, r, row + 1, viewport);
    if (!s.empty()) fillRect(s, colorPixel);
  };

  if (solid) {
    float dy = float(rc.y0) - cy;
    for (int32_t row = rc.y0; row < rc.y1; ++row, dy += 1.0f) {
      int32_t l, r;
      edges(dy, &l, &r);
      // Only non-empty spans that reach the viewport, clamped to its columns.
      if (l < r && l < viewport.x1 && r > viewport.x0)
        fillSpan(std::max(l, viewport.x0), row, std::min(r, viewport.x1));
    }
  } else {
    // Two halves, each row's run joined to the previous row's edge. A row
    // hidden above (below) the viewport supplies the first previous edges.
    const int32_t ym = floorToInt(cy);
    const int32_t xm = truncToInt(cx);
    int32_t prev_l = xm, prev_r = xm;
    // If the box's top is clipped away, one hidden row above seeds prev_l and prev_r; fillSpan
    // drops that row.
    int32_t row = rc.y0 > by0 ? rc.y0 - 1 : rc.y0;
    float dy = float(row) - cy;
    for (; row <= ym && row < rc.y1; ++row, dy += 1.0f) {
      int32_t l, r;
      edges(dy, &l, &r);
      // Joins this row's edge to the previous row's, at least one pixel wide, so steep parts of
      // the outline have no gaps; the right run mirrors it.
      fillSpan(l, row, std::max(prev_l, l + 1));
      fillSpan(std::min(prev_r, r - 1), row, r);
      prev_l = l;
      prev_r = r;
    }
    prev_l = prev_r = xm;
    // The lower half runs upward from the bottom toward ym in the same way.
    row = rc.y1 < by1 ? rc.y1 : rc.y1 - 1;
    dy = float(row) - cy;
    for (; row > ym && row >= rc.y0; --row, dy -= 1.0f) {
      int32_t l, r;
      edges(dy, &l, &r);
      fillSpan(l, row, std::max(prev_l, l + 1));
      fillSpan(std::min(prev_r, r - 1), row, r);
      prev_l = l;
      prev_r = r;
    }
  }
  damage(rc);
}

void gxCanvas::blit(int32_t x, int32_t y, gxCanvas* src, int32_t sx, int32_t sy, int32_t w,
                    int32_t h, bool solid) {
  if (w <= 0 || h <= 0) return;
  // The source's handle shifts where it lands.
  int64_t dx0 = int64_t(x) + originX - src->handleX, dy0 = int64_t(y) + originY - src->handleY;
  int64_t dx1 = dx0 + w, dy1 = dy0 + h;
  int64_t sx0 = sx, sy0 = sy, sx1 = sx0 + w, sy1 = sy0 + h;
  // Clip the destination to the viewport and the source to its canvas,
  // moving the same edges of the other rectangle alike.
  auto clipPair = [](int64_t& a0, int64_t& a1, int64_t& b0, int64_t& b1, int64_t lo, int64_t hi) {
    if (a0 < lo) {
      b0 += lo - a0;
      a0 = lo;
    }
    if (a1 > hi) {
      b1 -= a1 - hi;
      a1 = hi;
    }
  };
  // Destination, then source: clipping one moves the other's matching edges, so both keep the same
  // size; dx0 = -3 against x0 = 0 makes dx0 = 0 and sx0 += 3.
  clipPair(dx0, dx1, sx0, sx1, viewport.x0, viewport.x1);
  clipPair(dy0, dy1, sy0, sy1, viewport.y0, viewport.y1);
  if (dx0 >= dx1 || dy0 >= dy1) return;
  clipPair(sx0, sx1, dx0, dx1, src->canvasRect.x0, src->canvasRect.x1);
  clipPair(sy0, sy1, dy0, dy1, src->canvasRect.y0, src->canvasRect.y1);
  if (sx0 >= sx1 || sy0 >= sy1) return;
  gxRect d{int32_t(dx0), int32_t(dy0), int32_t(dx1), int32_t(dy1)};
  gxRect s{int32_t(sx0), int32_t(sy0), int32_t(sx1), int32_t(sy1)};
  // Non-solid blits are keyed on the source's maskPixel.
  surface->blt(&d, src->surface, &s, !solid, src->maskPixel);
  damage(d);
}

void gxCanvas::text(int32_t x, int32_t y, const std::string& str) {
  if (!font || str.empty()) return;
  int64_t tx = int64_t(x) + originX, ty = int64_t(y) + originY;
  // Rows are rejected by font height, and a start past the right edge draws nothing.
  if (ty >= viewport.y1 || ty + font->getHeight() <= viewport.y0 || tx >= viewport.x1) return;
  size_t begin = 0;
  int64_t draw_x = x;
  // Characters wholly left of the viewport are skipped; tx and draw_x advance together.
  while (begin < str.size()) {
    int32_t w = font->charWidth(uint8_t(str[begin]));
    if (tx + w > viewport.x0) break;
    tx += w;
    draw_x += w;
    ++begin;
  }
  if (begin == str.size()) return;
  size_t end = begin;
  // Takes characters until one starts past the right edge; the last may be partly cut.
  while (end < str.size() && tx < viewport.x1) {
    tx += font->charWidth(uint8_t(str[end]));
    ++end;
  }
  // draw_x is built in 64 bits; nothing is drawn if it leaves the int32 range.
  if (draw_x != int32_t(draw_x)) return;
  font->render(this, format.toARGB(colorPixel), int32_t(draw_x), y, str.substr(begin, end - begin));
}
