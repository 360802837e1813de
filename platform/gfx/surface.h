// Surfaces in memory: the pixel stores every canvas, texture, buffer and
// depth buffer lives in. A surface has a pixel format, caps that say what it
// is (offscreen, texture, primary, z-buffer...), and may carry attached
// surfaces: the back buffer of a flip chain, the levels of a mip chain, the
// faces of a cube map, a z-buffer. Surfaces are never lost.
//
// Flag and caps values are those the DDS file format stores, so a DDS header
// reads straight into a description.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gfx/gxrect.h"

// Pixel format flags.
constexpr uint32_t PF_ALPHAPIXELS = 0x1;  // the alpha mask is valid
constexpr uint32_t PF_FOURCC = 0x4;       // a compressed format named by its FourCC
constexpr uint32_t PF_RGB = 0x40;         // masks are valid
constexpr uint32_t PF_ZBUFFER = 0x400;    // a depth format; the bit count is the depth

constexpr uint32_t fourCC(char a, char b, char c, char d) {
  return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
         uint32_t(uint8_t(d)) << 24;
}
constexpr uint32_t FOURCC_DXT1 = fourCC('D', 'X', 'T', '1');
constexpr uint32_t FOURCC_DXT3 = fourCC('D', 'X', 'T', '3');
constexpr uint32_t FOURCC_DXT5 = fourCC('D', 'X', 'T', '5');

struct PixelFormatDesc {
  uint32_t flags = 0;
  uint32_t fourCC = 0;
  uint32_t bitCount = 0;  // bits per pixel; the depth of a z-buffer format
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  uint32_t alphaMask = 0;
};
bool operator==(const PixelFormatDesc& a, const PixelFormatDesc& b);

constexpr PixelFormatDesc rgbFormat(uint32_t bits, uint32_t r, uint32_t g, uint32_t b,
                                    uint32_t a = 0) {
  PixelFormatDesc f;
  f.flags = PF_RGB | (a ? PF_ALPHAPIXELS : 0u);
  f.bitCount = bits;
  f.redMask = r;
  f.greenMask = g;
  f.blueMask = b;
  f.alphaMask = a;
  return f;
}
constexpr PixelFormatDesc compressedFormat(uint32_t four_cc) {
  PixelFormatDesc f;
  f.flags = PF_FOURCC;
  f.fourCC = four_cc;
  return f;
}
constexpr PixelFormatDesc zBufferFormat(uint32_t depth) {
  PixelFormatDesc f;
  f.flags = PF_ZBUFFER;
  f.bitCount = depth;
  return f;
}

// The formats surfaces can be made in.
constexpr PixelFormatDesc FORMAT_R5G6B5 = rgbFormat(16, 0xF800, 0x07E0, 0x001F);
constexpr PixelFormatDesc FORMAT_X1R5G5B5 = rgbFormat(16, 0x7C00, 0x03E0, 0x001F);
constexpr PixelFormatDesc FORMAT_A1R5G5B5 = rgbFormat(16, 0x7C00, 0x03E0, 0x001F, 0x8000);
constexpr PixelFormatDesc FORMAT_A4R4G4B4 = rgbFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
constexpr PixelFormatDesc FORMAT_X4R4G4B4 = rgbFormat(16, 0x0F00, 0x00F0, 0x000F);
constexpr PixelFormatDesc FORMAT_R3G3B2 = rgbFormat(8, 0xE0, 0x1C, 0x03);
constexpr PixelFormatDesc FORMAT_R8G8B8 = rgbFormat(24, 0xFF0000, 0xFF00, 0xFF);
constexpr PixelFormatDesc FORMAT_X8R8G8B8 = rgbFormat(32, 0xFF0000, 0xFF00, 0xFF);
constexpr PixelFormatDesc FORMAT_A8R8G8B8 = rgbFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u);
// The 8-8-8 RGB format of a display of that depth (16 gives 5-6-5).
PixelFormatDesc displayFormatForDepth(int depth);

// Description flags: which fields of a SurfaceDesc are given.
constexpr uint32_t SD_CAPS = 0x1;
constexpr uint32_t SD_HEIGHT = 0x2;
constexpr uint32_t SD_WIDTH = 0x4;
constexpr uint32_t SD_PITCH = 0x8;
constexpr uint32_t SD_BACKBUFFERCOUNT = 0x20;
constexpr uint32_t SD_MEMORY = 0x800;  // wrap the given memory instead of allocating
constexpr uint32_t SD_PIXELFORMAT = 0x1000;
constexpr uint32_t SD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t SD_LINEARSIZE = 0x80000;

// Caps.
constexpr uint32_t CAPS_BACKBUFFER = 0x4;
constexpr uint32_t CAPS_COMPLEX = 0x8;
constexpr uint32_t CAPS_FLIP = 0x10;
constexpr uint32_t CAPS_FRONTBUFFER = 0x20;
constexpr uint32_t CAPS_OFFSCREENPLAIN = 0x40;
constexpr uint32_t CAPS_PRIMARYSURFACE = 0x200;
constexpr uint32_t CAPS_SYSTEMMEMORY = 0x800;
constexpr uint32_t CAPS_TEXTURE = 0x1000;
constexpr uint32_t CAPS_3DDEVICE = 0x2000;
constexpr uint32_t CAPS_VIDEOMEMORY = 0x4000;
constexpr uint32_t CAPS_ZBUFFER = 0x20000;
constexpr uint32_t CAPS_MIPMAP = 0x400000;

// Second caps word.
constexpr uint32_t CAPS2_TEXTUREMANAGE = 0x10;
constexpr uint32_t CAPS2_CUBEMAP = 0x200;
constexpr uint32_t CAPS2_CUBEMAP_POSITIVEX = 0x400;
constexpr uint32_t CAPS2_CUBEMAP_NEGATIVEX = 0x800;
constexpr uint32_t CAPS2_CUBEMAP_POSITIVEY = 0x1000;
constexpr uint32_t CAPS2_CUBEMAP_NEGATIVEY = 0x2000;
constexpr uint32_t CAPS2_CUBEMAP_POSITIVEZ = 0x4000;
constexpr uint32_t CAPS2_CUBEMAP_NEGATIVEZ = 0x8000;
constexpr uint32_t CAPS2_CUBEMAP_ALLFACES = 0xFC00;
constexpr uint32_t CAPS2_MIPMAPSUBLEVEL = 0x10000;

struct SurfaceDesc {
  uint32_t flags = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes per row (per row of 4x4 blocks when compressed)
  uint32_t backBufferCount = 0;
  uint32_t mipMapCount = 0;
  PixelFormatDesc format;
  uint32_t caps = 0;
  uint32_t caps2 = 0;
  void* memory = nullptr;  // with SD_MEMORY: pixels owned by the caller
};

// Largest side and largest pixel store a surface may have.
constexpr int32_t MAX_SURFACE_SIDE = 16384;
constexpr size_t MAX_SURFACE_BYTES = size_t(512) << 20;

class gxSurface;

// Told before the pixels of a surface are touched by the CPU (lock, blit,
// flip, presentation), so that a copy held elsewhere (a GL framebuffer) can
// be written back first.
struct gxSurfaceSync {
  virtual ~gxSurfaceSync() = default;
  virtual void beforeAccess(gxSurface* surface) = 0;
};

class gxSurface {
 public:
  // A new surface with one reference, or null: bad sizes, an unknown format,
  // caps that contradict each other, no memory.
  static gxSurface* create(const SurfaceDesc& desc);

  // References count for the whole complex surface: a reference to one of its
  // attached surfaces keeps all of it alive.
  void addRef();
  void release();

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t pitch() const { return pitch_; }
  const PixelFormatDesc& format() const { return format_; }
  uint32_t caps() const { return caps_; }
  uint32_t caps2() const { return caps2_; }
  bool compressed() const { return format_.flags & PF_FOURCC; }
  bool inVideoMemory() const { return caps_ & CAPS_VIDEOMEMORY; }
  // The whole description, as a new surface would be asked for.
  SurfaceDesc describe() const;
  // Bytes of the pixel store.
  size_t byteSize() const { return size_t(pitch_) * size_t(rows_); }

  // Locking gives the pixel memory. A locked surface refuses a second lock
  // and every blit.
  bool lock(uint8_t** bits, int32_t* pitch);
  void unlock();
  bool locked() const { return locked_; }

  // The first attached surface whose caps include all of `caps` and `caps2`
  // (not a new reference), or null.
  gxSurface* attached(uint32_t caps, uint32_t caps2 = 0) const;
  // Attaches a z-buffer (keeping a reference to it); detaches it again.
  bool addAttached(gxSurface* zbuffer);
  bool deleteAttached(gxSurface* zbuffer);

  // Fills the rectangle (null: the whole surface) with a raw pixel value.
  bool fill(const gxRect* dest, uint32_t value);
  // Copies src_rect of the source onto dest (null: whole surfaces); sizes
  // that differ stretch with nearest sampling. With `keyed`, source pixels
  // equal to `key` are skipped. Formats may differ (converted through
  // ARGB); source and destination may be the same surface and overlap.
  // Rectangles that do not lie wholly inside their surface are refused.
  bool blt(const gxRect* dest, gxSurface* source, const gxRect* src_rect, bool keyed = false,
           uint32_t key = 0);
  // Swaps the pixels of a flip chain's front and back buffer.
  bool flip();

  // Raised by every change of the pixels; lets a copy held elsewhere tell
  // whether it is stale.
  uint32_t version() const { return version_; }
  void touch() { ++version_; }
  void setSync(gxSurfaceSync* sync) { sync_ = sync; }
  gxSurfaceSync* sync() const { return sync_; }
  // The pixels without locking, for the owner of the sync and for reading
  // the pixels out (presentation) after beforeAccess.
  uint8_t* memory() const { return bits_; }
  void beforeAccess() {
    if (sync_) sync_->beforeAccess(this);
  }

  // The gamma ramp applied when this surface is presented (primary surfaces);
  // null for identity.
  const uint16_t* gammaRamp() const { return gamma_.empty() ? nullptr : gamma_.data(); }
  void setGammaRamp(const uint16_t* ramp);  // 3 x 256 entries; null resets

  gxSurface(const gxSurface&) = delete;
  gxSurface& operator=(const gxSurface&) = delete;

 private:
  gxSurface() = default;
  ~gxSurface();
  static gxSurface* makeOne(int32_t width, int32_t height, const PixelFormatDesc& format,
                            uint32_t caps, uint32_t caps2, void* memory, int32_t pitch);
  bool copyRect(const gxRect& d, gxSurface* source, const gxRect& s, bool keyed, uint32_t key);

  gxSurface* root_ = nullptr;  // the surface that owns this one, or itself
  int refs_ = 0;               // kept by the root only
  int32_t width_ = 0, height_ = 0, pitch_ = 0, rows_ = 0;
  PixelFormatDesc format_;
  uint32_t caps_ = 0, caps2_ = 0;
  uint8_t* bits_ = nullptr;
  bool ownsBits_ = false;
  bool locked_ = false;
  uint32_t version_ = 0;
  gxSurfaceSync* sync_ = nullptr;
  std::vector<gxSurface*> children_;  // owned: mip level, cube faces, back buffer
  std::vector<gxSurface*> zbuffers_;  // referenced
  std::vector<uint16_t> gamma_;
};

// Video memory: surfaces outside system memory count against a fixed budget;
// when it is spent, such surfaces cannot be made.
uint64_t videoMemoryTotal();
uint64_t videoMemoryFree();
