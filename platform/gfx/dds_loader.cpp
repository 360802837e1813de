// DDS files of DXT1, DXT3 or DXT5 blocks, read into a managed texture of
// the same compressed format. The header is taken field by field; sizes and
// counts come only from the surface made for it, so nothing the file claims
// can make us read or write outside a buffer.
#include <cstring>

#include "platform/gfx/gfx_file.h"
#include "platform/gfx/surface_utils.h"

namespace {

constexpr size_t HEADER_SIZE = 124;

uint32_t le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads one surface's blocks straight into its memory.
bool readLevel(FILE* file, gxSurface* level) {
  uint8_t* bits;
  int32_t pitch;
  if (!level->lock(&bits, &pitch)) return false;
  bool ok = std::fread(bits, 1, level->byteSize(), file) == level->byteSize();
  level->unlock();
  return ok;
}

// A face (or the texture) and its mip levels, top level first.
bool readChain(FILE* file, gxSurface* top) {
  for (gxSurface* level = top; level;
       level = level->attached(CAPS_TEXTURE | CAPS_MIPMAP | CAPS_COMPLEX, CAPS2_MIPMAPSUBLEVEL)) {
    if (!readLevel(file, level)) return false;
  }
  return true;
}

}  // namespace

gxSurface* loadDDSStream(FILE* file) {
  uint8_t magic[4], h[HEADER_SIZE];
  if (std::fread(magic, 1, 4, file) != 4 || std::memcmp(magic, "DDS ", 4) != 0) return nullptr;
  if (std::fread(h, 1, HEADER_SIZE, file) != HEADER_SIZE) return nullptr;
  if (le32(h + 0) != HEADER_SIZE) return nullptr;
  const uint32_t flags = le32(h + 4);
  const uint32_t height = le32(h + 8);
  const uint32_t width = le32(h + 12);
  const uint32_t mip_count = le32(h + 24);
  const uint32_t four_cc = le32(h + 80);
  const uint32_t caps = le32(h + 104);
  const uint32_t caps2 = le32(h + 108);
  if (four_cc != FOURCC_DXT1 && four_cc != FOURCC_DXT3 && four_cc != FOURCC_DXT5) return nullptr;
  if (width < 1 || height < 1 || width > uint32_t(MAX_SURFACE_SIDE) ||
      height > uint32_t(MAX_SURFACE_SIDE))
    return nullptr;

  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
  d.width = int32_t(width);
  d.height = int32_t(height);
  d.format = compressedFormat(four_cc);
  d.caps = CAPS_TEXTURE | (caps & (CAPS_MIPMAP | CAPS_COMPLEX));
  d.caps2 = (caps2 & (CAPS2_CUBEMAP | CAPS2_CUBEMAP_ALLFACES)) | CAPS2_TEXTUREMANAGE;
  if ((d.caps & CAPS_MIPMAP) && (flags & SD_MIPMAPCOUNT)) {
    if (mip_count <= 1) {
      d.caps &= ~CAPS_MIPMAP;  // one level: no chain
    } else {
      d.flags |= SD_MIPMAPCOUNT;
      d.mipMapCount = mip_count;
    }
  }
  gxSurface* surface = gxSurface::create(d);
  if (!surface) return nullptr;

  // A cube map stores its faces in the order +X, -X, +Y, -Y, +Z, -Z, each
  // with its mip chain; +X is the surface itself.
  bool ok = readChain(file, surface);
  if (ok && (surface->caps2() & CAPS2_CUBEMAP)) {
    const uint32_t faces[5] = {CAPS2_CUBEMAP_NEGATIVEX, CAPS2_CUBEMAP_POSITIVEY,
                               CAPS2_CUBEMAP_NEGATIVEY, CAPS2_CUBEMAP_POSITIVEZ,
                               CAPS2_CUBEMAP_NEGATIVEZ};
    for (uint32_t face : faces) {
      gxSurface* f = surface->attached(0, CAPS2_CUBEMAP | face);
      if (f && !readChain(file, f)) {
        ok = false;
        break;
      }
    }
  }
  if (!ok) {
    surface->release();
    return nullptr;
  }
  return surface;
}

gxSurface* loadDDS(const std::string& name, gxGraphics*) {
  FILE* file = openGfxFile(name);
  if (!file) return nullptr;
  gxSurface* s = loadDDSStream(file);
  std::fclose(file);
  return s;
}
