// A graphics object without a runtime or window, on one offscreen surface
// of the given format (as in a window), for tests of what is made on it.
#pragma once
#include <cstring>
#include <memory>

#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/gfx/surface.h"

inline std::unique_ptr<gxGraphics> makeGraphics(const PixelFormatDesc& format, int32_t w = 64,
                                                int32_t h = 48) {
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
  d.width = w;
  d.height = h;
  d.format = format;
  d.caps = CAPS_OFFSCREENPLAIN;
  gxSurface* s = gxSurface::create(d);
  s->addRef();
  return std::make_unique<gxGraphics>(nullptr, s, s, false);
}

// Raw pixel value of a surface.
inline uint32_t rawPixel(gxSurface* s, int x, int y) {
  int bpp = int(s->format().bitCount) / 8;
  uint32_t v = 0;
  std::memcpy(&v, s->memory() + size_t(y) * s->pitch() + size_t(x) * bpp, size_t(bpp));
  return v;
}
