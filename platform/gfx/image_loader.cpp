// Image files decoded by FreeImage into a 32-bit ARGB bitmap, given the
// alpha the canvas flags ask for, and copied (stretched to a texture size,
// turned the right way up) into a surface made for those flags.
#include <FreeImage.h>

#include <cstring>

#include "platform/gfx/canvas_flags.h"
#include "platform/gfx/gfx_file.h"
#include "platform/gfx/surface_utils.h"

namespace {

// FreeImage reads through our stream.
unsigned ioRead(void* buffer, unsigned size, unsigned count, fi_handle h) {
  return unsigned(std::fread(buffer, size, count, static_cast<FILE*>(h)));
}
unsigned ioWrite(void*, unsigned, unsigned, fi_handle) { return 0; }
int ioSeek(fi_handle h, long offset, int origin) {
  return std::fseek(static_cast<FILE*>(h), offset, origin);
}
long ioTell(fi_handle h) { return std::ftell(static_cast<FILE*>(h)); }

FreeImageIO stream_io = {ioRead, ioWrite, ioSeek, ioTell};

bool sideAcceptable(uint64_t side) { return side >= 1 && side <= uint64_t(MAX_SURFACE_SIDE); }
// Sides and the 32-bit bitmap they make must fit a surface.
bool sizeFits(uint64_t w, uint64_t h) {
  return sideAcceptable(w) && sideAcceptable(h) && w * h * 4 <= MAX_SURFACE_BYTES;
}

// Images larger than any surface are refused before their pixels are
// decoded, where the format lets us read the header alone (DDS, which the
// decoder cannot read that way, by its own header).
bool sizeAcceptable(FREE_IMAGE_FORMAT type, FILE* file) {
  long start = std::ftell(file);
  if (type == FIF_DDS) {
    uint8_t h[20];
    bool read = std::fread(h, 1, sizeof h, file) == sizeof h;
    std::fseek(file, start, SEEK_SET);
    uint32_t height, width;
    std::memcpy(&height, h + 12, 4);
    std::memcpy(&width, h + 16, 4);
    return read && sizeFits(width, height);
  }
  if (!FreeImage_FIFSupportsNoPixels(type)) return true;
  FIBITMAP* header = FreeImage_LoadFromHandle(type, &stream_io, file, FIF_LOAD_NOPIXELS);
  std::fseek(file, start, SEEK_SET);
  if (!header) return false;
  unsigned w = FreeImage_GetWidth(header), h = FreeImage_GetHeight(header);
  FreeImage_Unload(header);
  return sizeFits(w, h);
}

// A 32-bit bitmap of the image, or null.
FIBITMAP* to32Bits(FIBITMAP* image) {
  if (FreeImage_GetImageType(image) != FIT_BITMAP) {
    FIBITMAP* standard = FreeImage_ConvertToStandardType(image, TRUE);
    FreeImage_Unload(image);
    if (!standard) return nullptr;
    image = standard;
  }
  if (FreeImage_GetBPP(image) != 32) {
    FIBITMAP* converted = FreeImage_ConvertTo32Bits(image);
    FreeImage_Unload(image);
    image = converted;
  }
  return image;
}

// The alpha the flags ask for, written into the bitmap (rows bottom up).
void applyAlphaRules(FIBITMAP* image, uint32_t flags, bool has_alpha) {
  const bool alpha = flags & CANVAS_TEX_ALPHA;
  if (alpha && !(flags & CANVAS_TEX_MASK) && has_alpha) return;
  const unsigned w = FreeImage_GetWidth(image), h = FreeImage_GetHeight(image);
  for (unsigned y = 0; y < h; ++y) {
    uint8_t* row = FreeImage_GetScanLine(image, int(y));
    for (unsigned x = 0; x < w; ++x) {
      uint32_t p;
      std::memcpy(&p, row + x * 4, 4);
      uint32_t rgb = p & 0xFFFFFF;
      if (!alpha) {
        p = rgb | 0xFF000000u;
      } else if (flags & CANVAS_TEX_MASK) {
        p = rgb | (rgb ? 0xFF000000u : 0);
      } else {
        uint32_t a = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
        p = ((flags & CANVAS_TEX_RGB) ? rgb : 0xFFFFFFu) | a << 24;
      }
      std::memcpy(row + x * 4, &p, 4);
    }
  }
}

bool namesDDS(const std::string& name) {
  size_t at = name.find(".dds");
  return at != std::string::npos && at + 4 == name.size();
}

}  // namespace

gxSurface* loadSurfaceStream(FILE* file, const std::string& name, uint32_t flags,
                             gxGraphics* graphics) {
  if (namesDDS(name)) {
    gxSurface* blocks = loadDDSStream(file);
    if (!blocks || (flags & CANVAS_TEXTURE)) return blocks;
    // Only textures draw from compressed blocks; images and buffers are
    // read and written pixel by pixel.
    gxSurface* plain = createSurface(blocks->width(), blocks->height(), flags, graphics);
    if (plain && !decompressSurface(blocks, plain)) {
      plain->release();
      plain = nullptr;
    }
    blocks->release();
    return plain;
  }

  FreeImage_Initialise(FALSE);
  FREE_IMAGE_FORMAT type = FreeImage_GetFileTypeFromHandle(&stream_io, file, 0);
  std::fseek(file, 0, SEEK_SET);
  if (type == FIF_UNKNOWN) {
    size_t dot = name.find('.');
    if (dot == std::string::npos) return nullptr;
    type = FreeImage_GetFIFFromFilename(name.substr(dot + 1).c_str());
    if (type == FIF_UNKNOWN) return nullptr;
  }
  if (!FreeImage_FIFSupportsReading(type) || !sizeAcceptable(type, file)) return nullptr;
  FIBITMAP* image = FreeImage_LoadFromHandle(type, &stream_io, file, 0);
  if (!image) return nullptr;
  const bool has_alpha = FreeImage_GetBPP(image) == 32 || FreeImage_IsTransparent(image);
  image = to32Bits(image);
  if (!image) return nullptr;
  const int32_t w = int32_t(FreeImage_GetWidth(image)), h = int32_t(FreeImage_GetHeight(image));

  // The bitmap's own pixels, wrapped without a copy (bottom row first).
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PITCH | SD_MEMORY | SD_PIXELFORMAT;
  d.width = w;
  d.height = h;
  d.pitch = int32_t(FreeImage_GetPitch(image));
  d.memory = FreeImage_GetBits(image);
  d.caps = CAPS_OFFSCREENPLAIN | CAPS_SYSTEMMEMORY;
  d.format = FORMAT_A8R8G8B8;
  gxSurface* temp = gxSurface::create(d);
  if (!temp) {
    FreeImage_Unload(image);
    return nullptr;
  }
  applyAlphaRules(image, flags, has_alpha);
  gxSurface* result = createSurface(w, h, flags, graphics);
  if (result) copySurface(result, 0, 0, result->width(), result->height(), temp, 0, h - 1, w, -h);
  temp->release();
  FreeImage_Unload(image);
  return result;
}

gxSurface* loadSurface(const std::string& name, uint32_t flags, gxGraphics* graphics) {
  FILE* file = openGfxFile(name);
  if (!file) return nullptr;
  gxSurface* s = loadSurfaceStream(file, name, flags, graphics);
  std::fclose(file);
  return s;
}
