#include "platform/runtime/presenter.h"

#include <cstring>

#include "platform/gfx/gxpixelformat.h"
#include "platform/gfx/surface.h"

namespace {

SDL_Surface* staging = nullptr;  // XRGB8888 copy of the last surface shown

// Channel bits of a mask.
int bitsOf(uint32_t mask) { return __builtin_popcount(mask); }

// Table from a channel's byte as the read routine gives it (its bits on top,
// zeros below) to the displayed byte: the bits repeated downward, so that a
// 5-bit 31 shows as 255, then through the gamma table.
void channelTable(int bits, const uint16_t* gamma, uint8_t out[256]) {
  for (int v = 0; v < 256; ++v) {
    int full = v;
    if (bits > 0 && bits < 8) {
      full = 0;
      for (int shift = 0; shift < 8; shift += bits) full |= v >> shift;
      full &= 0xFF;
    }
    out[v] = gamma ? uint8_t(gamma[full] >> 8) : uint8_t(full);
  }
}

bool ensureStaging(int w, int h) {
  if (staging && staging->w == w && staging->h == h) return true;
  if (staging) SDL_FreeSurface(staging);
  staging = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  return staging != nullptr;
}

// The surface's pixels as an SDL surface: wrapped when they already are
// XRGB8888 and no gamma applies, else converted into the staging surface.
SDL_Surface* pictureOf(gxSurface* s, bool* wrapped) {
  gxPixelFormat format(s->format());
  const uint16_t* gamma = s->gammaRamp();
  *wrapped = false;
  if (!format.hasRoutines()) return nullptr;
  s->beforeAccess();
  if (!gamma && format.depth == 32 && format.redMask == 0xFF0000 && format.greenMask == 0xFF00 &&
      format.blueMask == 0xFF) {
    *wrapped = true;
    return SDL_CreateRGBSurfaceWithFormatFrom(s->memory(), s->width(), s->height(), 32, s->pitch(),
                                              SDL_PIXELFORMAT_RGB888);
  }
  if (!ensureStaging(s->width(), s->height())) return nullptr;
  uint8_t red[256], green[256], blue[256];
  channelTable(bitsOf(format.redMask), gamma, red);
  channelTable(bitsOf(format.greenMask), gamma ? gamma + 256 : nullptr, green);
  channelTable(bitsOf(format.blueMask), gamma ? gamma + 512 : nullptr, blue);
  const ReadPixelFn read = format.read;
  const int bpp = format.bytesPerPixel;
  for (int y = 0; y < s->height(); ++y) {
    const uint8_t* src = s->memory() + size_t(y) * s->pitch();
    uint32_t* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(staging->pixels) +
                                                size_t(y) * staging->pitch);
    for (int x = 0; x < s->width(); ++x) {
      uint32_t argb = read(src + size_t(x) * bpp);
      dst[x] = uint32_t(red[(argb >> 16) & 0xFF]) << 16 | uint32_t(green[(argb >> 8) & 0xFF]) << 8 |
               blue[argb & 0xFF];
    }
  }
  return staging;
}

}  // namespace

SDL_Rect presentArea(int w, int h, int ww, int wh, PresentScale scale) {
  switch (scale) {
    case PRESENT_STRETCH:
      return SDL_Rect{0, 0, ww, wh};
    case PRESENT_FIT: {
      if (w <= 0 || h <= 0) return SDL_Rect{0, 0, ww, wh};
      // The larger scale that fits both sides, in whole pixels.
      int64_t fw = ww, fh = int64_t(h) * ww / w;
      if (fh > wh) {
        fh = wh;
        fw = int64_t(w) * wh / h;
      }
      return SDL_Rect{int((ww - fw) / 2), int((wh - fh) / 2), int(fw), int(fh)};
    }
    default:
      return SDL_Rect{0, 0, w, h};
  }
}

bool presentSurface(SDL_Window* window, gxSurface* s, PresentScale scale) {
  SDL_Surface* target = SDL_GetWindowSurface(window);
  if (!target || !s) return false;
  bool wrapped;
  SDL_Surface* picture = pictureOf(s, &wrapped);
  if (!picture) return false;
  SDL_Rect area = presentArea(s->width(), s->height(), target->w, target->h, scale);
  if (scale == PRESENT_FIT && (area.w != target->w || area.h != target->h))
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  if (area.w == picture->w && area.h == picture->h) {
    SDL_BlitSurface(picture, nullptr, target, &area);
  } else {
    SDL_BlitScaled(picture, nullptr, target, &area);
  }
  if (wrapped) SDL_FreeSurface(picture);
  return SDL_UpdateWindowSurface(window) == 0;
}

void presenterShutdown() {
  if (staging) SDL_FreeSurface(staging);
  staging = nullptr;
}
