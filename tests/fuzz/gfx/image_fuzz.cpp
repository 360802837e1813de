// Feeds arbitrary bytes to the DDS reader and the image loader, under every
// name form and canvas flag word that changes how they are read.
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/gfx/canvas_flags.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/gfx/surface_utils.h"

namespace {

gxGraphics* graphics() {
  static gxGraphics* g = [] {
    SurfaceDesc d;
    d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
    d.width = 64;
    d.height = 48;
    d.format = FORMAT_R5G6B5;
    d.caps = CAPS_OFFSCREENPLAIN;
    gxSurface* s = gxSurface::create(d);
    s->addRef();
    return new gxGraphics(nullptr, s, s, false);
  }();
  return g;
}

const char* const names[] = {"f.dds", "f.bmp", "f.png", "f.jpg", "f.tga", "f.pcx", "f.gif", "f"};
const uint32_t flag_words[] = {0,
                               CANVAS_TEX_ALPHA | CANVAS_HIGHCOLOR,
                               CANVAS_TEX_ALPHA | CANVAS_TEX_RGB | CANVAS_HIGHCOLOR,
                               CANVAS_TEX_ALPHA | CANVAS_TEX_MASK,
                               CANVAS_TEXTURE | CANVAS_TEX_MIPMAP,
                               CANVAS_NONDISPLAY};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* name = names[data[0] % (sizeof names / sizeof *names)];
  uint32_t flags = flag_words[(data[0] >> 3) % (sizeof flag_words / sizeof *flag_words)];
  FILE* file = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
  if (!file) return 0;
  gxSurface* s = loadSurfaceStream(file, name, flags, graphics());
  std::fclose(file);
  if (s) {
    // The first and last byte of every row must be there.
    volatile uint8_t sum = 0;
    const size_t rows = s->byteSize() / size_t(s->pitch());
    for (size_t y = 0; y < rows; ++y) {
      const uint8_t* row = s->memory() + y * size_t(s->pitch());
      sum += row[0];
      sum += row[s->pitch() - 1];
    }
    s->release();
  }
  return 0;
}
