/*
 * Converts colours between 32-bit ARGB and pixel values packed under four channel masks, each
 * channel keeping at most its top eight bits. Packing shifts the ARGB byte down by argbShift and
 * then up to the mask's lowest bit; unpacking reverses that, and fill supplies 0xFF for absent
 * channels. gxPixelFormat holds these shifts as run-time fields for any RGB format. routine_table
 * lists PixelCodec instances with constant masks for nine formats, matched exactly by depth and
 * masks.
 */
#include "platform/gfx/gxpixelformat.h"

#include <cstring>

namespace {

// Position of the lowest set bit (0 for 0).
constexpr int lowBit(uint32_t m) { return m ? __builtin_ctz(m) : 0; }
// Length of the run of set bits starting at the lowest one, at most 8 (wider
// channels keep their top 8 bits).
constexpr int runLength(uint32_t m) {
  if (!m) return 0;
  uint32_t run = m >> lowBit(m);
  // An all-ones run is special-cased because ctz of zero is undefined; otherwise the first clear
  // bit above the run ends it, so 0x07E0 shifts to 0x3F and gives run length 6.
  int n = run == 0xFFFFFFFFu ? 32 : __builtin_ctz(~run);
  return n > 8 ? 8 : n;
}
// Shift from the channel's ARGB byte (at `pos`) down to its packed bits.
constexpr int argbShift(uint32_t m, int pos) { return m ? pos + 8 - runLength(m) : pos; }

// Red 0xFF into mask 0xF800: argbShift is 16 + 8 - 5 = 19, 0x00FF0000 >> 19 = 0x1F, and shifting
// left by 11 gives 0xF800.
constexpr uint32_t packChannel(uint32_t argb, uint32_t m, int pos) {
  return ((argb >> argbShift(m, pos)) << lowBit(m)) & m;
}
// The bits return to the top of the ARGB byte with the low bits zero, so 0xF800 unpacks to red
// 0xF8, not 0xFF.
constexpr uint32_t unpackChannel(uint32_t pixel, uint32_t m, int pos) {
  return ((pixel & m) >> lowBit(m)) << argbShift(m, pos);
}
// A missing channel, such as alpha in R5G6B5, unpacks as 0xFF, so such pixels read as opaque.
constexpr uint32_t fillFor(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a ? 0 : 0xFF000000u) | (r ? 0 : 0x00FF0000u) | (g ? 0 : 0x0000FF00u) |
         (b ? 0 : 0x000000FFu);
}

// One format's routines. Every shift and mask is a constant, so each routine
// compiles to a handful of instructions with no test of the format.
template <int Depth, uint32_t A, uint32_t R, uint32_t G, uint32_t B>
struct PixelCodec {
  static constexpr uint32_t pack(uint32_t argb) {
    return packChannel(argb, A, 24) | packChannel(argb, R, 16) | packChannel(argb, G, 8) |
           packChannel(argb, B, 0);
  }
  static constexpr uint32_t unpack(uint32_t p) {
    return unpackChannel(p, A, 24) | unpackChannel(p, R, 16) | unpackChannel(p, G, 8) |
           unpackChannel(p, B, 0) | fillFor(A, R, G, B);
  }
  static void write(void* address, uint32_t argb) {
    uint32_t v = pack(argb);
    uint8_t* p = static_cast<uint8_t*>(address);
    // 16- and 32-bit pixels are copied in host byte order. 24-bit pixels are written one byte at a
    // time, low byte first, since there is no 3-byte integer. Any other depth writes one byte.
    if constexpr (Depth == 16) {
      uint16_t w = uint16_t(v);
      std::memcpy(p, &w, 2);
    } else if constexpr (Depth == 24) {
      p[0] = uint8_t(v);
      p[1] = uint8_t(v >> 8);
      p[2] = uint8_t(v >> 16);
    } else if constexpr (Depth == 32) {
      std::memcpy(p, &v, 4);
    } else {
      p[0] = uint8_t(v);
    }
  }
  static uint32_t read(const void* address) {
    const uint8_t* p = static_cast<const uint8_t*>(address);
    uint32_t v;
    if constexpr (Depth == 16) {
      uint16_t w;
      std::memcpy(&w, p, 2);
      v = w;
    } else if constexpr (Depth == 24) {
      v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    } else if constexpr (Depth == 32) {
      std::memcpy(&v, p, 4);
    } else {
      v = p[0];
    }
    return unpack(v);
  }
};

struct RoutineEntry {
  int depth;
  uint32_t a, r, g, b;
  WritePixelFn write;
  ReadPixelFn read;
};

#define CODEC(D, A, R, G, B) \
  { D, A, R, G, B, PixelCodec<D, A, R, G, B>::write, PixelCodec<D, A, R, G, B>::read }
const RoutineEntry routine_table[] = {
    CODEC(16, 0, 0xF800, 0x07E0, 0x001F),            // R5G6B5
    CODEC(16, 0, 0x7C00, 0x03E0, 0x001F),            // X1R5G5B5
    CODEC(16, 0x8000, 0x7C00, 0x03E0, 0x001F),       // A1R5G5B5
    CODEC(16, 0xF000, 0x0F00, 0x00F0, 0x000F),       // A4R4G4B4
    CODEC(16, 0, 0x0F00, 0x00F0, 0x000F),            // X4R4G4B4
    CODEC(8, 0, 0xE0, 0x1C, 0x03),                   // R3G3B2
    CODEC(24, 0, 0xFF0000, 0xFF00, 0xFF),            // R8G8B8
    CODEC(32, 0, 0xFF0000, 0xFF00, 0xFF),            // X8R8G8B8
    CODEC(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF),  // A8R8G8B8
};
#undef CODEC

}  // namespace

bool pixelRoutinesFor(const PixelFormatDesc& d, WritePixelFn* write, ReadPixelFn* read) {
  if (!(d.flags & PF_RGB)) return false;
  // The alpha mask counts only with PF_ALPHAPIXELS, so an X8R8G8B8 description with a stray alpha
  // mask still matches its entry.
  uint32_t alpha = (d.flags & PF_ALPHAPIXELS) ? d.alphaMask : 0;
  for (const RoutineEntry& e : routine_table) {
    // A match needs equal depth and all four masks equal; with no match the output pointers are
    // left untouched.
    if (int(d.bitCount) == e.depth && alpha == e.a && d.redMask == e.r && d.greenMask == e.g &&
        d.blueMask == e.b) {
      *write = e.write;
      *read = e.read;
      return true;
    }
  }
  return false;
}

void gxPixelFormat::setFormat(const PixelFormatDesc& d) {
  *this = gxPixelFormat{};
  if (!(d.flags & PF_RGB)) return;
  depth = int32_t(d.bitCount);
  bytesPerPixel = depth / 8;
  alphaMask = (d.flags & PF_ALPHAPIXELS) ? d.alphaMask : 0;
  redMask = d.redMask;
  greenMask = d.greenMask;
  blueMask = d.blueMask;
  fill = fillFor(alphaMask, redMask, greenMask, blueMask);
  // For each channel, the first shift moves between the ARGB byte and the top bits kept, and the
  // second is the mask's lowest bit; fromARGB and toARGB apply them in opposite order.
  alphaShifts[0] = uint8_t(argbShift(alphaMask, 24));
  alphaShifts[1] = uint8_t(lowBit(alphaMask));
  redShifts[0] = uint8_t(argbShift(redMask, 16));
  redShifts[1] = uint8_t(lowBit(redMask));
  greenShifts[0] = uint8_t(argbShift(greenMask, 8));
  greenShifts[1] = uint8_t(lowBit(greenMask));
  blueShifts[0] = uint8_t(argbShift(blueMask, 0));
  blueShifts[1] = uint8_t(lowBit(blueMask));
  // The result is ignored: with no matching entry, write and read stay null from the reset above,
  // and hasRoutines reports false.
  pixelRoutinesFor(d, &write, &read);
}

uint32_t gxPixelFormat::fromARGB(uint32_t argb) const {
  return (((argb >> alphaShifts[0]) << alphaShifts[1]) & alphaMask) |
         (((argb >> redShifts[0]) << redShifts[1]) & redMask) |
         (((argb >> greenShifts[0]) << greenShifts[1]) & greenMask) |
         (((argb >> blueShifts[0]) << blueShifts[1]) & blueMask);
}

uint32_t gxPixelFormat::toARGB(uint32_t pixel) const {
  return (((pixel & alphaMask) >> alphaShifts[1]) << alphaShifts[0]) |
         (((pixel & redMask) >> redShifts[1]) << redShifts[0]) |
         (((pixel & greenMask) >> greenShifts[1]) << greenShifts[0]) |
         (((pixel & blueMask) >> blueShifts[1]) << blueShifts[0]) | fill;
}
