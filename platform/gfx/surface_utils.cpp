/*
 * Makes surfaces for canvas flags, fits texture sizes to a device, fills mip chains and copies
 * stretched rectangles with format conversion. createSurface takes its format from the graphics
 * object's chosen texture formats or its display format, sizes textures with adjustTexSize, and
 * retries a failed video-memory plain surface in system memory. buildMipMaps and copySurface work
 * through locks, reading and writing pixels in ARGB through each format's read and write routines.
 */
#include "platform/gfx/surface_utils.h"

#include <cstring>
#include <vector>

#include "platform/gfx/canvas_flags.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/gfx/gxpixelformat.h"

namespace {

// The chosen texture format for a flag word, or null when the flags ask for
// none: masked, else colour and alpha, else colour, else alpha; the second
// set with CANVAS_TEX_HICOLOR.
const PixelFormatDesc* textureFormatFor(uint32_t flags, const gxGraphics* g) {
  int slot;
  if (flags & CANVAS_TEX_MASK) {
    slot = TEXFMT_MASKED;
  } else if ((flags & CANVAS_TEX_RGB) && (flags & CANVAS_TEX_ALPHA)) {
    slot = TEXFMT_COLOR_ALPHA;
  } else if (flags & CANVAS_TEX_RGB) {
    slot = TEXFMT_COLOR;
  } else if (flags & CANVAS_TEX_ALPHA) {
    slot = TEXFMT_ALPHA;
  } else {
    return nullptr;
  }
  // HICOLOR moves to the second of the kind's two adjacent slots, e.g. colour and alpha read slot
  // 5 instead of 4.
  return &g->textureFormats[slot + ((flags & CANVAS_TEX_HICOLOR) ? 1 : 0)];
}

// Smallest power of two at least n, stopping at 2^30: 100 gives 128, and zero or negative gives 1.
int32_t powerOfTwoAtLeast(int32_t n) {
  int32_t p = 1;
  while (p < n && p < (1 << 30)) p <<= 1;
  return p;
}

// Per-byte averages of ARGB values, rounding down, without carries between
// bytes.
inline uint32_t average2(uint32_t a, uint32_t b) {
  return ((a >> 1) & 0x7F7F7F7Fu) + ((b >> 1) & 0x7F7F7F7Fu) +
         ((((a & 0x01010101u) + (b & 0x01010101u)) >> 1) & 0x01010101u);
}
// The same with quarters: four 255 bytes give 63 * 4 + (12 >> 2) = 255, never past a byte.
inline uint32_t average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return ((a >> 2) & 0x3F3F3F3Fu) + ((b >> 2) & 0x3F3F3F3Fu) + ((c >> 2) & 0x3F3F3F3Fu) +
         ((d >> 2) & 0x3F3F3F3Fu) +
         ((((a & 0x03030303u) + (b & 0x03030303u) + (c & 0x03030303u) + (d & 0x03030303u)) >> 2) &
          0x03030303u);
}

}  // namespace

gxSurface* createSurface(int32_t width, int32_t height, uint32_t flags, gxGraphics* g) {
  SurfaceDesc d;
  d.flags = SD_CAPS;
  if (width) {
    d.flags |= SD_WIDTH;
    d.width = width;
  }
  if (height) {
    d.flags |= SD_HEIGHT;
    d.height = height;
  }
  const PixelFormatDesc* format = textureFormatFor(flags, g);
  d.format = format ? *format : g->displayFormat;
  d.flags |= SD_PIXELFORMAT;

  if (flags & CANVAS_TEXTURE) {
    d.caps = CAPS_TEXTURE;
    // Without VIDMEM the texture is managed, and only managed textures get a mip chain.
    if (!(flags & CANVAS_TEX_VIDMEM)) {
      d.caps2 = CAPS2_TEXTUREMANAGE;
      if (flags & CANVAS_TEX_MIPMAP) d.caps |= CAPS_MIPMAP | CAPS_COMPLEX;
    }
    if (flags & CANVAS_TEX_CUBE) {
      d.caps |= CAPS_COMPLEX;
      d.caps2 |= CAPS2_CUBEMAP | CAPS2_CUBEMAP_ALLFACES;
    }
    adjustTexSize(&d.width, &d.height, g->deviceCaps);
  } else if (flags & CANVAS_HIGHCOLOR) {
    d.caps = CAPS_OFFSCREENPLAIN | CAPS_SYSTEMMEMORY;
    // HIGHCOLOR overrides any texture format chosen above with A8R8G8B8.
    d.format = FORMAT_A8R8G8B8;
  } else if (flags & CANVAS_NONDISPLAY) {
    d.caps = CAPS_OFFSCREENPLAIN | CAPS_SYSTEMMEMORY;
  } else {
    d.caps = CAPS_OFFSCREENPLAIN;
  }

  gxSurface* s = gxSurface::create(d);
  // Only a plain offscreen surface not already in system memory gets a second try there.
  if (!s && (d.caps & CAPS_OFFSCREENPLAIN) && !(d.caps & CAPS_SYSTEMMEMORY)) {
    d.caps |= CAPS_SYSTEMMEMORY;
    s = gxSurface::create(d);
  }
  return s;
}

// Steps run in order: powers of two, square, aspect limit, then minimum and maximum sizes, so the
// final clamps can undo earlier steps. Example: 200 by 10 becomes 256 by 16; with an aspect limit
// of 8 the ratio 16 grows the short side to 256 / 8 = 32.
void adjustTexSize(int32_t* width, int32_t* height, const gxDeviceCaps* dev) {
  int32_t w = powerOfTwoAtLeast(*width);
  int32_t h = powerOfTwoAtLeast(*height);
  if (dev) {
    if (dev->squareOnly) w = h = std::max(w, h);
    if (dev->maxTextureAspectRatio > 0) {
      int32_t big = std::max(w, h), small = std::min(w, h);
      if (big / small > dev->maxTextureAspectRatio) {
        int32_t grown = big / dev->maxTextureAspectRatio;
        if (w < h) {
          w = grown;
        } else {
          h = grown;
        }
      }
    }
    if (dev->minTextureWidth > 0 && w < dev->minTextureWidth) w = dev->minTextureWidth;
    if (dev->minTextureHeight > 0 && h < dev->minTextureHeight) h = dev->minTextureHeight;
    if (dev->maxTextureWidth > 0 && w > dev->maxTextureWidth) w = dev->maxTextureWidth;
    if (dev->maxTextureHeight > 0 && h > dev->maxTextureHeight) h = dev->maxTextureHeight;
  }
  *width = w;
  *height = h;
}

// Each attached sublevel is filled from the level above by averaging 2-by-2 blocks, then becomes
// the source for the next; only two levels are locked at a time, and any failure stops the walk
// with the remaining levels untouched. Non-texture or non-RGB surfaces are left alone.
void buildMipMaps(gxSurface* surface) {
  if (!surface || !(surface->caps() & CAPS_TEXTURE) || !(surface->format().flags & PF_RGB)) return;
  gxSurface* src = surface;
  while (gxSurface* level = src->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL)) {
    gxPixelFormat sf(src->format()), lf(level->format());
    uint8_t *sp, *lp;
    int32_t spitch, lpitch;
    if (!sf.hasRoutines() || !lf.hasRoutines() || !src->lock(&sp, &spitch)) return;
    if (!level->lock(&lp, &lpitch)) {
      src->unlock();
      return;
    }
    const int32_t sw = src->width(), sh = src->height();
    const int32_t sb = sf.bytesPerPixel, lb = lf.bytesPerPixel;
    auto at = [&](int32_t x, int32_t y) {
      // Odd sizes: never read past the source's last row or column.
      x = std::min(x, sw - 1);
      y = std::min(y, sh - 1);
      return sf.read(sp + size_t(y) * spitch + size_t(x) * sb);
    };
    for (int32_t i = 0; i < level->height(); ++i) {
      uint8_t* row = lp + size_t(i) * lpitch;
      for (int32_t j = 0; j < level->width(); ++j) {
        uint32_t argb;
        // A one-pixel-wide or one-pixel-high source averages pairs along its only direction.
        if (sw == 1) {
          argb = average2(at(0, 2 * i), at(0, 2 * i + 1));
        } else if (sh == 1) {
          argb = average2(at(2 * j, 0), at(2 * j + 1, 0));
        } else {
          argb = average4(at(2 * j, 2 * i), at(2 * j + 1, 2 * i), at(2 * j + 1, 2 * i + 1),
                          at(2 * j, 2 * i + 1));
        }
        lf.write(row + size_t(j) * lb, argb);
      }
    }
    level->unlock();
    src->unlock();
    src = level;
  }
}

void copySurface(gxSurface* dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh, gxSurface* source,
                 int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  if (!dest || !source || dw <= 0 || dh <= 0) return;
  // The destination rectangle and every source pixel sampled must lie inside.
  if (dx < 0 || dy < 0 || int64_t(dx) + dw > dest->width() || int64_t(dy) + dh > dest->height())
    return;
  // Sampling is monotonic in j, so checking the first and last sampled column and row covers every
  // pixel read; e.g. sx 10, sw -4 and dw 4 give last_x = 10 + 3 * -4 / 4 = 7.
  int64_t last_x = sx + int64_t(dw - 1) * sw / dw;
  int64_t last_y = sy + int64_t(dh - 1) * sh / dh;
  auto inside = [](int64_t v, int32_t size) { return v >= 0 && v < size; };
  if (!inside(sx, source->width()) || !inside(last_x, source->width()) ||
      !inside(sy, source->height()) || !inside(last_y, source->height()))
    return;

  gxPixelFormat sf(source->format()), df(dest->format());
  if (!sf.hasRoutines() || !df.hasRoutines()) return;
  uint8_t *sp, *dp;
  int32_t spitch, dpitch;
  std::vector<uint8_t> scratch;
  if (!source->lock(&sp, &spitch)) return;
  // Only the source lock is held: dp writes into the locked store while reads come from the
  // snapshot, and it is unlocked once.
  if (dest == source) {
    // One store read and written: read from a copy.
    scratch.assign(sp, sp + source->byteSize());
    dp = sp;
    dpitch = spitch;
    sp = scratch.data();
  } else if (!dest->lock(&dp, &dpitch)) {
    source->unlock();
    return;
  }
  const int32_t sb = sf.bytesPerPixel, db = df.bytesPerPixel;
  for (int32_t i = 0; i < dh; ++i) {
    const uint8_t* srow = sp + size_t(sy + int64_t(i) * sh / dh) * spitch;
    uint8_t* drow = dp + size_t(dy + i) * dpitch + size_t(dx) * db;
    for (int32_t j = 0; j < dw; ++j) {
      int64_t x = sx + int64_t(j) * sw / dw;
      df.write(drow + size_t(j) * db, sf.read(srow + size_t(x) * sb));
    }
  }
  source->unlock();
  if (dest != source) dest->unlock();
}
