/*
 * Lists the device's texture formats and picks one for each kind of texture. chooseTextureFormats
 * measures each offered format's alpha and colour bits by counting mask bits, then runs search per
 * kind and set, storing the result at kind * 2 + set, which matches the TEXFMT slots because the
 * Kind order follows them; with no result, or a display deeper than 32 bits, the slot takes the
 * display format.
 */
#include "platform/gfx/texture_formats.h"

#include <bit>

std::vector<PixelFormatDesc> deviceTextureFormats() {
  return {FORMAT_R5G6B5,
          FORMAT_X1R5G5B5,
          FORMAT_A1R5G5B5,
          FORMAT_A4R4G4B4,
          FORMAT_X8R8G8B8,
          FORMAT_A8R8G8B8,
          compressedFormat(FOURCC_DXT1),
          compressedFormat(FOURCC_DXT3),
          compressedFormat(FOURCC_DXT5)};
}

namespace {

struct Offered {
  // Points into the offered vector and is valid only while it lives.
  const PixelFormatDesc* format;
  int bits, alphaBits, colorBits;
};

enum Kind { COLOR, ALPHA, COLOR_ALPHA, MASKED };

// Searches for one kind: passes with a bit-count limit from the display depth
// up by 8 while it stays within 32, keeping the best candidate throughout.
// The first set stops after the first pass that found anything.
const PixelFormatDesc* search(const std::vector<Offered>& formats, Kind kind, int depth,
                              bool first_set) {
  const Offered* best = nullptr;
  const Offered* fallback = nullptr;  // 16-bit with 8 alpha bits (colour and alpha only)
  for (int limit = depth; limit <= 32; limit += 8) {
    for (const Offered& f : formats) {
      bool candidate = false;
      int score = 0;
      switch (kind) {
        case COLOR:
          candidate = f.colorBits > 0 && f.bits <= limit;
          score = f.colorBits;
          break;
        case ALPHA:
          candidate = f.alphaBits > 0 && f.bits <= limit;
          score = f.alphaBits;
          break;
        case COLOR_ALPHA:
          // Every 16-bit format with 8 alpha bits is held back, the last one seen kept, and used
          // only when no other candidate exists.
          if (f.bits == 16 && f.alphaBits == 8) {
            fallback = &f;
            continue;
          }
          candidate = f.alphaBits > 0 && f.colorBits > 0 && f.bits <= limit;
          score = f.alphaBits;
          break;
        case MASKED:
          // Masked ignores the bit limit.
          candidate = f.alphaBits > 0 && f.colorBits > 0;
          score = f.colorBits;
          break;
      }
      if (!candidate) continue;
      int best_score = 0;
      if (best)
        best_score = kind == ALPHA || kind == COLOR_ALPHA ? best->alphaBits : best->colorBits;
      // Higher score wins, ties going to fewer bits.
      if (!best || score > best_score || (score == best_score && f.bits < best->bits)) best = &f;
    }
    // E.g. at display depth 16 the first set only looks at formats up to 16 bits, while the second
    // set goes on to passes at 24 and 32 and can take a deeper format.
    if (first_set && best) break;
  }
  if (best) return best->format;
  if (fallback) return fallback->format;
  return nullptr;
}

}  // namespace

void chooseTextureFormats(const std::vector<PixelFormatDesc>& offered,
                          const PixelFormatDesc& display, PixelFormatDesc chosen[TEXFMT_COUNT]) {
  int depth = int(display.bitCount);
  std::vector<Offered> formats;
  for (const PixelFormatDesc& f : offered) {
    int alpha = (f.flags & PF_ALPHAPIXELS) ? std::popcount(f.alphaMask) : 0;
    int color = (f.flags & PF_RGB) ? std::popcount(f.redMask | f.greenMask | f.blueMask) : 0;
    formats.push_back({&f, int(f.bitCount), alpha, color});
  }
  const Kind kinds[4] = {COLOR, ALPHA, COLOR_ALPHA, MASKED};
  for (int k = 0; k < 4; ++k) {
    for (int set = 0; set < 2; ++set) {
      const PixelFormatDesc* f = depth > 32 ? nullptr : search(formats, kinds[k], depth, set == 0);
      chosen[k * 2 + set] = f ? *f : display;
    }
  }
}
