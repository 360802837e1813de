// 1-bit collision masks: one bit per pixel, set where the colour differs
// from the mask colour in red, green or blue. The leftmost pixel of each
// group of 32 is a word's top bit; each row has one spare word so the
// shifting test may read one past a row's last used word.
#include "platform/gfx/gxcanvas.h"

namespace {

// Columns k to 31 of a word; columns 0 to k of a word.
constexpr uint32_t leftEdge(int k) { return 0xFFFFFFFFu >> k; }
constexpr uint32_t rightEdge(int k) { return 0xFFFFFFFFu << (31 - k); }

}  // namespace

void gxCanvas::makeMask() {
  if (hasMask()) return;
  mask.assign(size_t(canvasRect.y1) * size_t(maskWords), 0);
  updateBitMask(canvasRect);
}

void gxCanvas::updateBitMask(const gxRect& changed) {
  gxRect r;
  if (!hasMask() || !intersect(changed, canvasRect, &r)) return;
  const int32_t width = canvasRect.x1;
  const int32_t g0 = r.x0 & ~31, g1 = (r.x1 + 31) & ~31;
  if (!format.hasRoutines()) {
    // No way to read the pixels: the whole box counts as solid.
    for (int32_t row = r.y0; row < r.y1; ++row)
      for (int32_t g = g0; g < g1; g += 32) mask[size_t(row) * maskWords + g / 32] = ~0u;
    return;
  }
  if (!lock()) return;
  const uint32_t key = format.toARGB(maskPixel) & 0xFFFFFF;
  const int bpp = format.bytesPerPixel;
  for (int32_t row = r.y0; row < r.y1; ++row) {
    const uint8_t* pixels = lockBits + size_t(row) * lockPitch;
    uint32_t* words = mask.data() + size_t(row) * maskWords;
    for (int32_t g = g0; g < g1; g += 32) {
      // Columns past the width are never read; their bits stay 0.
      const int32_t n = std::min(g + 32, width) - g;
      uint32_t word = 0;
      for (int32_t c = g; c < g + n; ++c) {
        uint32_t solid = (format.read(pixels + size_t(c) * bpp) & 0xFFFFFF) != key;
        word = word << 1 | solid;
      }
      if (n < 32) word <<= 32 - n;
      words[g / 32] = word;
    }
  }
  unlock();
}

bool gxCanvas::collide(int32_t x, int32_t y, gxCanvas* other, int32_t ox, int32_t oy, bool solid) {
  const int64_t a = int64_t(x) - handleX, b = int64_t(y) - handleY;
  const int64_t c = int64_t(ox) - other->handleX, d = int64_t(oy) - other->handleY;
  const int64_t w = getWidth(), h = getHeight(), ow = other->getWidth(), oh = other->getHeight();
  if (a + w <= c || a >= c + ow || b + h <= d || b >= d + oh) return false;
  if (solid) return true;
  makeMask();
  other->makeMask();

  // L is the one further left; R is shifted onto L's word grid.
  gxCanvas* L = this;
  gxCanvas* R = other;
  int64_t xl = a, yl = b, xr = c, yr = d;
  if (c < a) {
    std::swap(L, R);
    std::swap(xl, xr);
    std::swap(yl, yr);
  }
  const int64_t right = std::min(xl + L->getWidth(), xr + R->getWidth());
  const int64_t row0 = std::max(yl, yr);
  const int64_t row1 = std::min(yl + L->getHeight(), yr + R->getHeight());
  const int64_t o = xr - xl;
  const int shift = int(o % 32);
  const int64_t first = o / 32;
  const int64_t last = (right - xl - 1) / 32;
  const uint32_t edge = rightEdge(int((right - xl - 1) % 32));
  for (int64_t row = row0; row < row1; ++row) {
    const uint32_t* lw = L->maskRow(int32_t(row - yl)) + first;
    const uint32_t* rw = R->maskRow(int32_t(row - yr));
    uint32_t carry = 0;
    int64_t j = 0;
    for (; first + j < last; ++j) {
      if (lw[j] & (carry | (rw[j] >> shift))) return true;
      carry = shift ? rw[j] << (32 - shift) : 0;
    }
    if (lw[j] & (carry | (rw[j] >> shift)) & edge) return true;
  }
  return false;
}

bool gxCanvas::rectCollide(int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh,
                           bool solid) {
  const int64_t a = int64_t(x) - handleX, b = int64_t(y) - handleY;
  const int64_t w = getWidth(), h = getHeight();
  const int64_t rx0 = rx, ry0 = ry, rx1 = rx0 + rw, ry1 = ry0 + rh;
  if (rx0 >= a + w || a >= rx1 || ry0 >= b + h || b >= ry1) return false;
  if (solid) return true;
  makeMask();
  const int64_t c0 = std::max(rx0, a) - a, c1 = std::min(rx1, a + w) - a;
  const int64_t r0 = std::max(ry0, b) - b, r1 = std::min(ry1, b + h) - b;
  const int64_t first = c0 / 32, last = (c1 - 1) / 32;
  uint32_t left = leftEdge(int(c0 % 32));
  const uint32_t right = rightEdge(int((c1 - 1) % 32));
  if (first == last) left &= right;
  for (int64_t row = r0; row < r1; ++row) {
    const uint32_t* words = maskRow(int32_t(row));
    if (words[first] & left) return true;
    for (int64_t k = first + 1; k < last; ++k)
      if (words[k]) return true;
    if (last > first && (words[last] & right)) return true;
  }
  return false;
}
