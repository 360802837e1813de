// A surface's pixel format: converts between its packed pixel values and the
// 32-bit ARGB colours the rest of the system speaks (alpha in bits 24-31, red
// 16-23, green 8-15, blue 0-7).
//
// Two kinds of conversion with the same results: fromARGB/toARGB computed from
// the masks, for colours; and a read and a write routine specialised at
// compile time for the format, for per-pixel loops, chosen once when the
// format is set so that no loop tests the format per pixel.
#pragma once
#include <cstdint>

#include "platform/gfx/surface.h"

// Stores an ARGB colour at a pixel address; loads the pixel there as ARGB.
// No clipping and no locking: callers compute bits + y * pitch + x * bytes.
using WritePixelFn = void (*)(void* address, uint32_t argb);
using ReadPixelFn = uint32_t (*)(const void* address);

class gxPixelFormat {
 public:
  int32_t depth = 0;
  int32_t bytesPerPixel = 0;
  uint32_t alphaMask = 0, redMask = 0, greenMask = 0, blueMask = 0;
  uint32_t fill = 0;  // 0xFF in the ARGB byte of each absent channel
  uint8_t alphaShifts[2] = {}, redShifts[2] = {}, greenShifts[2] = {}, blueShifts[2] = {};
  WritePixelFn write = nullptr;  // null for formats without routines
  ReadPixelFn read = nullptr;

  gxPixelFormat() = default;
  explicit gxPixelFormat(const PixelFormatDesc& desc) { setFormat(desc); }

  // Rebuilds the format. A description without PF_RGB (compressed, depth)
  // clears every field: such a format converts nothing. RGB formats the
  // surfaces cannot be made in get the conversions but no routines.
  void setFormat(const PixelFormatDesc& desc);

  uint32_t fromARGB(uint32_t argb) const;
  uint32_t toARGB(uint32_t pixel) const;
  bool hasRoutines() const { return write != nullptr; }
};

// The specialised routines of a surface format, or false when it has none.
bool pixelRoutinesFor(const PixelFormatDesc& desc, WritePixelFn* write, ReadPixelFn* read);
