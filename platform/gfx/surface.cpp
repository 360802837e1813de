/*
 * Builds and manages gxSurface trees and keeps a fixed video-memory budget. create checks a
 * SurfaceDesc, decides where it is placed, then builds the tree with makeOne: mip levels chained
 * one under another, the other cube faces under the first face, and a back buffer under a flipping
 * primary. It then points every part's root_ at the top. Only the root counts references; deleting
 * it deletes the owned children recursively and releases attached z-buffers. Video-memory surfaces
 * that allocate their own pixels add their size to a counter that the destructor subtracts again.
 * lock and flip call beforeAccess first and raise the version through touch.
 */
#include "platform/gfx/surface.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/gfx/gxpixelformat.h"

namespace {

// What a graphics card of the system's time would offer; surfaces outside
// system memory count against it.
constexpr uint64_t VIDEO_MEMORY_BYTES = uint64_t(256) << 20;
// The bytes of live video-memory surfaces that own their pixels.
uint64_t video_memory_used = 0;

// In face order; create always makes the face at index 0 and makes the others only when their bit
// is asked for.
const uint32_t cube_face_bits[6] = {CAPS2_CUBEMAP_POSITIVEX, CAPS2_CUBEMAP_NEGATIVEX,
                                    CAPS2_CUBEMAP_POSITIVEY, CAPS2_CUBEMAP_NEGATIVEY,
                                    CAPS2_CUBEMAP_POSITIVEZ, CAPS2_CUBEMAP_NEGATIVEZ};

// Bytes per 4x4 block: 8 for DXT1 and 16 for DXT3/DXT5. 0 marks a compressed format that is not
// supported.
int blockBytes(uint32_t four_cc) {
  if (four_cc == FOURCC_DXT1) return 8;
  if (four_cc == FOURCC_DXT3 || four_cc == FOURCC_DXT5) return 16;
  return 0;
}

// Bytes per row and number of rows of a store; false for formats surfaces
// cannot be made in.
bool storeLayout(const PixelFormatDesc& f, int32_t width, int32_t height, int32_t* pitch,
                 int32_t* rows) {
  // Example: DXT1 at 10x10 is 3 blocks of 8 bytes, so a pitch of 24 and 3 rows.
  if (f.flags & PF_FOURCC) {
    int block = blockBytes(f.fourCC);
    if (!block) return false;
    *pitch = (width + 3) / 4 * block;
    *rows = (height + 3) / 4;
    return true;
  }
  // Depth formats are checked by bit count alone; other formats must have pixel routines.
  if (f.flags & PF_ZBUFFER) {
    if (f.bitCount != 16 && f.bitCount != 24 && f.bitCount != 32) return false;
  } else {
    WritePixelFn w;
    ReadPixelFn r;
    if (!pixelRoutinesFor(f, &w, &r)) return false;
  }
  // Rows round up to 4 bytes: R8G8B8 at width 5 is 15 bytes, padded to 16.
  int bytes = int(f.bitCount) / 8;
  *pitch = (width * bytes + 3) & ~3;
  *rows = height;
  return true;
}

// Example: 256x64 halves its longest side down to 1, which gives 9 levels.
int fullMipCount(int32_t width, int32_t height) {
  int32_t side = width > height ? width : height;
  int levels = 1;
  while (side > 1) {
    side >>= 1;
    ++levels;
  }
  return levels;
}

}  // namespace

// Compares every field, so masks and the FourCC must match even where the flags do not use them.
bool operator==(const PixelFormatDesc& a, const PixelFormatDesc& b) {
  return a.flags == b.flags && a.fourCC == b.fourCC && a.bitCount == b.bitCount &&
         a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask &&
         a.alphaMask == b.alphaMask;
}

// Any other depth, 32 included, gives X8R8G8B8.
PixelFormatDesc displayFormatForDepth(int depth) {
  if (depth == 16) return FORMAT_R5G6B5;
  if (depth == 24) return FORMAT_R8G8B8;
  return FORMAT_X8R8G8B8;
}

uint64_t videoMemoryTotal() { return VIDEO_MEMORY_BYTES; }
uint64_t videoMemoryFree() { return VIDEO_MEMORY_BYTES - video_memory_used; }

// With caller memory, the pitch must be at least the store's own and the surface does not own the
// pixels. Its own pixels are zeroed by calloc, and only those count against video memory.
gxSurface* gxSurface::makeOne(int32_t width, int32_t height, const PixelFormatDesc& format,
                              uint32_t caps, uint32_t caps2, void* memory, int32_t pitch) {
  int32_t store_pitch, rows;
  if (!storeLayout(format, width, height, &store_pitch, &rows)) return nullptr;
  if (memory) {
    if (pitch < store_pitch) return nullptr;
    store_pitch = pitch;
  }
  size_t bytes = size_t(store_pitch) * size_t(rows);
  // 512 MiB at most, so 16384x16384 at 32 bits (1 GiB) is refused.
  if (bytes > MAX_SURFACE_BYTES) return nullptr;
  bool video = caps & CAPS_VIDEOMEMORY;
  // Checked per part, so a chain can fail partway through; create then deletes what was already
  // made.
  if (video && !memory && bytes > videoMemoryFree()) return nullptr;

  uint8_t* bits = static_cast<uint8_t*>(memory);
  if (!bits) {
    bits = static_cast<uint8_t*>(std::calloc(bytes ? bytes : 1, 1));
    if (!bits) return nullptr;
  }
  gxSurface* s = new (std::nothrow) gxSurface();
  if (!s) {
    if (!memory) std::free(bits);
    return nullptr;
  }
  s->root_ = s;
  s->width_ = width;
  s->height_ = height;
  s->pitch_ = store_pitch;
  s->rows_ = rows;
  s->format_ = format;
  s->caps_ = caps;
  s->caps2_ = caps2;
  s->bits_ = bits;
  s->ownsBits_ = memory == nullptr;
  if (video && s->ownsBits_) video_memory_used += bytes;
  return s;
}

// Width, height and format are required. Without SD_CAPS the caps default to an offscreen plain
// surface.
gxSurface* gxSurface::create(const SurfaceDesc& d) {
  if (!(d.flags & SD_WIDTH) || !(d.flags & SD_HEIGHT) || !(d.flags & SD_PIXELFORMAT))
    return nullptr;
  if (d.width < 1 || d.height < 1 || d.width > MAX_SURFACE_SIDE || d.height > MAX_SURFACE_SIDE)
    return nullptr;
  uint32_t caps = (d.flags & SD_CAPS) ? d.caps : CAPS_OFFSCREENPLAIN;
  uint32_t caps2 = (d.flags & SD_CAPS) ? d.caps2 : 0;
  const PixelFormatDesc& format = d.format;

  // Caps that cannot go together.
  if ((caps & CAPS_SYSTEMMEMORY) && (caps & CAPS_VIDEOMEMORY)) return nullptr;
  bool zbuffer = format.flags & PF_ZBUFFER;
  // A depth format and CAPS_ZBUFFER must come together or not at all.
  if (zbuffer != bool(caps & CAPS_ZBUFFER)) return nullptr;
  if ((format.flags & PF_FOURCC) && !(caps & CAPS_TEXTURE)) return nullptr;
  // A mip chain is built only when both CAPS_MIPMAP and CAPS_COMPLEX are set.
  bool mipmapped = (caps & CAPS_MIPMAP) && (caps & CAPS_COMPLEX);
  bool cube = caps2 & CAPS2_CUBEMAP;
  bool flipping = (caps & CAPS_PRIMARYSURFACE) && (d.flags & SD_BACKBUFFERCOUNT);
  if ((mipmapped || cube) && !(caps & CAPS_TEXTURE)) return nullptr;
  if (cube && (d.width != d.height || !(caps2 & CAPS2_CUBEMAP_POSITIVEX))) return nullptr;
  if (flipping && (d.backBufferCount != 1 || !(caps & CAPS_FLIP))) return nullptr;
  bool wraps = d.flags & SD_MEMORY;
  // Wrapped memory is only allowed for a single plain surface with an explicit pitch.
  if (wraps && (!d.memory || !(d.flags & SD_PITCH) || mipmapped || cube || flipping))
    return nullptr;

  int levels = 1;
  if (mipmapped) {
    int full = fullMipCount(d.width, d.height);
    levels = full;
    if (d.flags & SD_MIPMAPCOUNT) {
      // For 256x64 (9 levels), a count of 10 is refused.
      if (d.mipMapCount < 1 || d.mipMapCount > uint32_t(full)) return nullptr;
      levels = int(d.mipMapCount);
    }
  }

  // Placement: managed textures and system-memory surfaces live in system
  // memory; everything else takes video memory.
  bool system = (caps & CAPS_SYSTEMMEMORY) || (caps2 & CAPS2_TEXTUREMANAGE) || wraps;
  // Placement is forced into the caps, so inVideoMemory and makeOne's budget check see the final
  // choice.
  if (system) {
    caps = (caps & ~CAPS_VIDEOMEMORY) | CAPS_SYSTEMMEMORY;
  } else {
    caps |= CAPS_VIDEOMEMORY;
  }
  // Strips the face and sublevel bits so that each chain carries exactly the bit it is given.
  uint32_t face_caps2 = caps2 & ~(CAPS2_CUBEMAP_ALLFACES | CAPS2_MIPMAPSUBLEVEL);

  // A face (or plain surface) with its mip chain hanging below it.
  auto makeChain = [&](uint32_t top_caps2) -> gxSurface* {
    // Level i is the size shifted right by i, floored at 1: 256x64 at level 7 is 2x0, which
    // becomes 2x1. Levels lose the front and primary caps and gain the texture and mip caps.
    gxSurface* top =
        makeOne(d.width, d.height, format, caps, top_caps2, wraps ? d.memory : nullptr, d.pitch);
    if (!top) return nullptr;
    gxSurface* parent = top;
    for (int i = 1; i < levels; ++i) {
      int32_t w = d.width >> i, h = d.height >> i;
      uint32_t level_caps = (caps & ~(CAPS_FRONTBUFFER | CAPS_PRIMARYSURFACE)) | CAPS_TEXTURE |
                            CAPS_MIPMAP | CAPS_COMPLEX;
      gxSurface* level = makeOne(w ? w : 1, h ? h : 1, format, level_caps,
                                 top_caps2 | CAPS2_MIPMAPSUBLEVEL, nullptr, 0);
      if (!level) {
        // Deleting the top also frees the levels already linked under it.
        delete top;
        return nullptr;
      }
      level->root_ = top;
      parent->children_.push_back(level);
      parent = level;
    }
    return top;
  };

  gxSurface* root;
  // The +X face is the root, and the other requested faces hang under it as children.
  if (cube) {
    root = makeChain(face_caps2 | CAPS2_CUBEMAP_POSITIVEX);
    if (!root) return nullptr;
    for (int face = 1; face < 6; ++face) {
      if (!(caps2 & cube_face_bits[face])) continue;
      gxSurface* f = makeChain(face_caps2 | cube_face_bits[face]);
      if (!f) {
        delete root;
        return nullptr;
      }
      root->children_.push_back(f);
    }
  } else {
    root = makeChain(caps2);
    if (!root) return nullptr;
  }
  if (flipping) {
    root->caps_ |= CAPS_FRONTBUFFER;
    uint32_t back_caps = (caps & ~(CAPS_PRIMARYSURFACE | CAPS_FRONTBUFFER)) | CAPS_BACKBUFFER;
    gxSurface* back = makeOne(d.width, d.height, format, back_caps, caps2, nullptr, 0);
    if (!back) {
      delete root;
      return nullptr;
    }
    root->children_.push_back(back);
  }
  // Every part shares the root's references.
  std::vector<gxSurface*> todo(root->children_);
  // Walks every descendant, not just direct children, so that addRef and release on any part reach
  // the one counter.
  while (!todo.empty()) {
    gxSurface* s = todo.back();
    todo.pop_back();
    s->root_ = root;
    todo.insert(todo.end(), s->children_.begin(), s->children_.end());
  }
  root->refs_ = 1;
  return root;
}

// Children are owned and deleted recursively; z-buffers are only referenced, so they are released.
gxSurface::~gxSurface() {
  for (gxSurface* child : children_) delete child;
  for (gxSurface* z : zbuffers_) z->release();
  if (ownsBits_) {
    if (caps_ & CAPS_VIDEOMEMORY) video_memory_used -= byteSize();
    std::free(bits_);
  }
}

void gxSurface::addRef() { ++root_->refs_; }

void gxSurface::release() {
  gxSurface* root = root_;
  // When the last reference goes, the whole tree is freed, and pointers to any of its parts become
  // invalid.
  if (--root->refs_ == 0) delete root;
}

// Memory, mip count and back-buffer count are not included.
SurfaceDesc gxSurface::describe() const {
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PITCH | SD_PIXELFORMAT;
  d.width = width_;
  d.height = height_;
  d.pitch = pitch_;
  d.format = format_;
  d.caps = caps_;
  d.caps2 = caps2_;
  return d;
}

// beforeAccess runs before the pointer is handed out, so a copy held elsewhere is written back
// first. unlock raises the version even if nothing was written.
bool gxSurface::lock(uint8_t** bits, int32_t* pitch) {
  if (locked_) return false;
  beforeAccess();
  locked_ = true;
  *bits = bits_;
  *pitch = pitch_;
  return true;
}

void gxSurface::unlock() {
  if (!locked_) return;
  locked_ = false;
  touch();
}

// Looks only at direct children, so attached(CAPS_MIPMAP) on the top gives level 1, and level 2
// has to be asked of level 1.
gxSurface* gxSurface::attached(uint32_t caps, uint32_t caps2) const {
  for (gxSurface* s : children_) {
    if ((s->caps_ & caps) == caps && (s->caps2_ & caps2) == caps2) return s;
  }
  for (gxSurface* s : zbuffers_) {
    if ((s->caps_ & caps) == caps && (s->caps2_ & caps2) == caps2) return s;
  }
  return nullptr;
}

// Only a z-buffer of the same size that is not already attached is accepted.
bool gxSurface::addAttached(gxSurface* z) {
  if (!z || !(z->caps_ & CAPS_ZBUFFER) || z->width_ != width_ || z->height_ != height_)
    return false;
  for (gxSurface* s : zbuffers_)
    if (s == z) return false;
  z->addRef();
  zbuffers_.push_back(z);
  return true;
}

// Only detaches z-buffers; owned children are never removed here.
bool gxSurface::deleteAttached(gxSurface* z) {
  for (size_t i = 0; i < zbuffers_.size(); ++i) {
    if (zbuffers_[i] == z) {
      zbuffers_.erase(zbuffers_.begin() + long(i));
      z->release();
      return true;
    }
  }
  return false;
}

// Swaps only the pixel pointers, which both buffers own and which have the same size. Both must be
// unlocked, and both get touched.
bool gxSurface::flip() {
  if (!(caps_ & CAPS_FLIP) || !(caps_ & CAPS_FRONTBUFFER)) return false;
  gxSurface* back = attached(CAPS_BACKBUFFER);
  if (!back || locked_ || back->locked_) return false;
  beforeAccess();
  back->beforeAccess();
  std::swap(bits_, back->bits_);
  touch();
  back->touch();
  return true;
}

// Copies 768 entries, 256 for each of the three channels.
void gxSurface::setGammaRamp(const uint16_t* ramp) {
  if (!ramp) {
    gamma_.clear();
    return;
  }
  gamma_.assign(ramp, ramp + 3 * 256);
}
