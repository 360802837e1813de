/*
 * Writes a canvas to disk as a 24-bit BMP: a 54-byte header of little-endian fields, then the rows
 * from the bottom up, each padded to four bytes. Pixels are read through the canvas's pixel format
 * while it is locked and stored as blue, green, red.
 */
#include "commands/graphics/bmp_writer.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/gfx/gxcanvas.h"
#include "platform/runtime/path_resolver.h"

namespace {

// Low byte first, as BMP fields are stored; bits above 16 are dropped.
void put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
  put16(p, v);
  put16(p + 2, v >> 16);
}

}  // namespace

bool saveCanvasBMP(gxCanvas* canvas, const std::string& file) {
  const gxPixelFormat& format = canvas->getPixelFormat();
  if (!format.hasRoutines()) return false;
  const uint32_t width = uint32_t(canvas->getWidth()), height = uint32_t(canvas->getHeight());
  // Three bytes a pixel, rounded up to a multiple of four: width 5 gives 15, padded to 16.
  const uint32_t row_bytes = (3 * width + 3) & ~3u;

  // Bytes not set below stay zero: no compression and no palette.
  uint8_t header[54] = {'B', 'M'};
  put32(header + 2, height * row_bytes + 54);
  put32(header + 10, 54);
  put32(header + 14, 40);
  put32(header + 18, width);
  // A positive height means the rows are stored bottom-up.
  put32(header + 22, height);
  put16(header + 26, 1);
  put16(header + 28, 24);

  // The path is resolved and the canvas locked before the file is opened, so these failures create
  // no file.
  const std::string path = resolveForCreating(file);
  if (path.empty()) return false;
  if (!canvas->lock()) return false;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) {
    canvas->unlock();
    return false;
  }
  bool ok = std::fwrite(header, 1, sizeof header, out) == sizeof header;
  std::vector<uint8_t> row(row_bytes, 0);
  const int32_t bytes = format.bytesPerPixel;
  for (int32_t y = int32_t(height) - 1; ok && y >= 0; --y) {
    const uint8_t* pixels = canvas->lockBits + size_t(y) * size_t(canvas->lockPitch);
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t argb = format.read(pixels + size_t(x) * size_t(bytes));
      // The low byte of ARGB is blue; alpha is dropped.
      row[3 * x] = uint8_t(argb);
      row[3 * x + 1] = uint8_t(argb >> 8);
      row[3 * x + 2] = uint8_t(argb >> 16);
    }
    ok = std::fwrite(row.data(), 1, row.size(), out) == row.size();
  }
  canvas->unlock();
  // Closing can fail while flushing buffered data, so its result counts too.
  ok = std::fclose(out) == 0 && ok;
  return ok;
}
