// DXT1, DXT3 and DXT5 blocks decoded into an RGB surface, for images that are
// drawn and read pixel by pixel rather than used as textures.
#include <cstring>

#include "platform/gfx/gxpixelformat.h"
#include "platform/gfx/surface_utils.h"

namespace {

uint32_t expand565(uint32_t c) {
  uint32_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
  return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

// Per-channel (a * wa + b * wb) / (wa + wb) of two RGB colours.
uint32_t mix(uint32_t a, uint32_t b, uint32_t wa, uint32_t wb) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t v = (((a >> shift) & 255) * wa + ((b >> shift) & 255) * wb) / (wa + wb);
    out |= v << shift;
  }
  return out;
}

// The 16 ARGB colours of a colour block; DXT1's three-colour mode (first
// colour not above the second) has transparent black as its fourth.
void colourBlock(const uint8_t* b, bool dxt1, uint32_t out[16]) {
  const uint32_t c0 = uint32_t(b[0]) | uint32_t(b[1]) << 8, c1 = uint32_t(b[2]) | uint32_t(b[3])
                                                                                      << 8;
  uint32_t palette[4];
  palette[0] = expand565(c0) | 0xFF000000u;
  palette[1] = expand565(c1) | 0xFF000000u;
  if (!dxt1 || c0 > c1) {
    palette[2] = mix(palette[0], palette[1], 2, 1) | 0xFF000000u;
    palette[3] = mix(palette[0], palette[1], 1, 2) | 0xFF000000u;
  } else {
    palette[2] = mix(palette[0], palette[1], 1, 1) | 0xFF000000u;
    palette[3] = 0;
  }
  const uint32_t indices =
      uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
  for (int i = 0; i < 16; ++i) out[i] = palette[(indices >> (2 * i)) & 3];
}

// DXT3: sixteen 4-bit alphas.
void explicitAlpha(const uint8_t* b, uint32_t px[16]) {
  for (int i = 0; i < 16; ++i) {
    uint32_t a = (b[i / 2] >> (4 * (i & 1))) & 15;
    px[i] = (px[i] & 0xFFFFFF) | (a * 17) << 24;
  }
}

// DXT5: two end alphas and sixteen 3-bit indices between them.
void interpolatedAlpha(const uint8_t* b, uint32_t px[16]) {
  const uint32_t a0 = b[0], a1 = b[1];
  uint32_t alpha[8] = {a0, a1};
  if (a0 > a1) {
    for (uint32_t i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1) / 7;
  } else {
    for (uint32_t i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * a0 + i * a1) / 5;
    alpha[6] = 0;
    alpha[7] = 255;
  }
  uint64_t bits = 0;
  for (int i = 0; i < 6; ++i) bits |= uint64_t(b[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i) px[i] = (px[i] & 0xFFFFFF) | alpha[(bits >> (3 * i)) & 7] << 24;
}

}  // namespace

bool decompressSurface(gxSurface* src, gxSurface* dest) {
  const uint32_t four_cc = src->format().fourCC;
  const bool dxt1 = four_cc == FOURCC_DXT1;
  if (!src->compressed() || (!dxt1 && four_cc != FOURCC_DXT3 && four_cc != FOURCC_DXT5))
    return false;
  gxPixelFormat format(dest->format());
  if (!format.hasRoutines() || dest->width() != src->width() || dest->height() != src->height())
    return false;
  uint8_t *sbits, *dbits;
  int32_t spitch, dpitch;
  if (!src->lock(&sbits, &spitch)) return false;
  if (!dest->lock(&dbits, &dpitch)) {
    src->unlock();
    return false;
  }
  const int32_t w = src->width(), h = src->height();
  const int block_bytes = dxt1 ? 8 : 16;
  for (int32_t by = 0; by < h; by += 4) {
    const uint8_t* block = sbits + size_t(by / 4) * size_t(spitch);
    for (int32_t bx = 0; bx < w; bx += 4, block += block_bytes) {
      uint32_t px[16];
      colourBlock(dxt1 ? block : block + 8, dxt1, px);
      if (four_cc == FOURCC_DXT3) explicitAlpha(block, px);
      if (four_cc == FOURCC_DXT5) interpolatedAlpha(block, px);
      // Blocks at the right and bottom edges may reach past the image.
      for (int32_t y = 0; y < 4 && by + y < h; ++y) {
        uint8_t* row = dbits + size_t(by + y) * size_t(dpitch);
        for (int32_t x = 0; x < 4 && bx + x < w; ++x)
          format.write(row + size_t(bx + x) * size_t(format.bytesPerPixel), px[4 * y + x]);
      }
    }
  }
  dest->unlock();
  src->unlock();
  return true;
}
