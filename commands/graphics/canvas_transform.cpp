/*
 * Builds a transformed copy of a canvas. The source's four corners, taken relative to its handle,
 * are mapped through the matrix to find the new canvas's bounding box. Each destination pixel
 * centre is then mapped back through the inverse matrix to a source point, which is sampled
 * bilinearly or at the nearest pixel. Both canvases stay locked for the whole per-pixel loop.
 */
#include "commands/graphics/canvas_transform.h"

#include <algorithm>
#include <cmath>

#include "commands/graphics/graphics_state.h"
#include "core/util/float_int.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"

namespace {

// Every product, sum and quotient below is a float: the sizes and samples
// depend on single precision.
uint32_t bilinear(gxCanvas* s, float sx, float sy) {
  // Pixel centres lie at .5, so subtracting 0.5 makes (x0, y0) the top-left of the four nearest
  // centres and (fx, fy) their weights: sx = 3.2 gives u = 2.7, x0 = 2, fx = 0.7.
  const float u = sx - 0.5f, v = sy - 0.5f;
  const float fu = std::floor(u), fv = std::floor(v);
  const int32_t x0 = truncToInt(fu), y0 = truncToInt(fv);
  const float fx = u - fu, fy = v - fv;
  const uint32_t p00 = s->getPixel(x0, y0), p10 = s->getPixel(x0 + 1, y0);
  const uint32_t p11 = s->getPixel(x0 + 1, y0 + 1), p01 = s->getPixel(x0, y0 + 1);
  const float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy);
  const float w11 = fx * fy, w01 = (1.0f - fx) * fy;
  // Only red, green and blue are blended.
  uint32_t argb = 0;  // alpha 0
  for (int shift = 0; shift <= 16; shift += 8) {
    const float c = float((p00 >> shift) & 255) * w00 + float((p10 >> shift) & 255) * w10 +
                    float((p11 >> shift) & 255) * w11 + float((p01 >> shift) & 255) * w01 + 0.5f;
    argb |= (uint32_t(truncToInt(c)) & 255) << shift;
  }
  return argb;
}

}  // namespace

gxCanvas* tformCanvas(gxCanvas* src, const float m[4], int32_t hx, int32_t hy) {
  const float det = m[0] * m[3] - m[1] * m[2];
  // The 2 x 2 inverse: swap the diagonal, negate the off-diagonal and divide by the determinant.
  const float inv = 1.0f / det;
  const float i0 = inv * m[3], i1 = -inv * m[1], i2 = -inv * m[2], i3 = inv * m[0];

  const float w = float(src->getWidth()), h = float(src->getHeight());
  const float fhx = float(hx), fhy = float(hy);
  const float cx[4] = {-fhx, w - fhx, w - fhx, -fhx};
  const float cy[4] = {-fhy, -fhy, h - fhy, h - fhy};
  float lx = 0, ly = 0, rx = 0, ry = 0;
  for (int k = 0; k < 4; ++k) {
    const float x = m[0] * cx[k] + m[1] * cy[k];
    const float y = m[2] * cx[k] + m[3] * cy[k];
    // The first corner seeds the bounds; the later corners widen them.
    lx = k ? std::min(lx, x) : x;
    rx = k ? std::max(rx, x) : x;
    ly = k ? std::min(ly, y) : y;
    ry = k ? std::max(ry, y) : y;
  }
  // NaN and out-of-range corners convert to the integer minimum and give no
  // size a canvas can have.
  const int32_t min_x = truncToInt(std::floor(lx)), min_y = truncToInt(std::floor(ly));
  // The difference is taken in 64 bits so that two int32 bounds cannot overflow: ceil(rx) = 10 and
  // floor(lx) = -3 give width 13.
  const int64_t width = int64_t(truncToInt(std::ceil(rx))) - min_x;
  const int64_t height = int64_t(truncToInt(std::ceil(ry))) - min_y;
  if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return nullptr;
  gxCanvas* dest = src->getGraphics()->createCanvas(int32_t(width), int32_t(height), 0);
  if (!dest) return nullptr;
  // The mapped handle point, the origin, lands at column -min_x: min_x = -3 puts it at column 3.
  dest->setHandle(-min_x, -min_y);
  dest->setMask(src->getMask());

  // The flag is read once, so one call samples consistently.
  const bool filter = tform_filter;
  src->lock();
  dest->lock();
  float y = float(min_y) + 0.5f;
  for (int32_t r = 0; r < int32_t(height); ++r, y += 1.0f) {
    float x = float(min_x) + 0.5f;
    for (int32_t c = 0; c < int32_t(width); ++c, x += 1.0f) {
      // The inverse maps the pixel centre back, and adding the handle turns it into source pixel
      // coordinates.
      const float sx = i0 * x + i1 * y + fhx;
      const float sy = i2 * x + i3 * y + fhy;
      uint32_t argb;
      if (filter) {
        argb = bilinear(src, sx, sy);
      } else {
        // Floor picks the pixel that contains the point, negative points included.
        argb = src->getPixel(truncToInt(std::floor(sx)), truncToInt(std::floor(sy)));
      }
      dest->setPixel(c, r, argb);
    }
  }
  dest->unlock();
  src->unlock();
  return dest;
}
