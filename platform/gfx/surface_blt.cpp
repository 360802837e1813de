// Colour fills and rectangle copies between surfaces.
#include <emmintrin.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/gfx/gxpixelformat.h"
#include "platform/gfx/surface.h"

namespace {

// Reads one pixel of BPP bytes as an unsigned value; memcpy allows unaligned addresses, and 3-byte
// pixels are assembled low byte first, so bytes 0x11, 0x22, 0x33 give 0x332211.
template <int BPP>
inline uint32_t loadRaw(const uint8_t* p) {
  if constexpr (BPP == 1) {
    return p[0];
  } else if constexpr (BPP == 2) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
  } else if constexpr (BPP == 3) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  } else {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
}

// Writes the low BPP bytes of v in the layout loadRaw reads; higher bits are dropped.
template <int BPP>
inline void storeRaw(uint8_t* p, uint32_t v) {
  if constexpr (BPP == 1) {
    p[0] = uint8_t(v);
  } else if constexpr (BPP == 2) {
    uint16_t w = uint16_t(v);
    std::memcpy(p, &w, 2);
  } else if constexpr (BPP == 3) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
  } else {
    std::memcpy(p, &v, 4);
  }
}

// Pixels of one rectangle of a store.
struct Area {
  uint8_t* bits;  // the rectangle's first pixel
  int32_t pitch;
  int32_t width, height;
};

// Only row 0 is written pixel by pixel and every later row is copied from it, so the per-pixel
// work happens once.
template <int BPP>
void fillArea(const Area& a, uint32_t value) {
  uint8_t* row = a.bits;
  // Build the first row, then copy it down.
  if constexpr (BPP == 2) {
    uint16_t* p = reinterpret_cast<uint16_t*>(row);
    for (int32_t x = 0; x < a.width; ++x) p[x] = uint16_t(value);
  } else if constexpr (BPP == 4) {
    uint32_t* p = reinterpret_cast<uint32_t*>(row);
    for (int32_t x = 0; x < a.width; ++x) p[x] = value;
  } else if constexpr (BPP == 1) {
    // At 1 byte per pixel only the low byte of the value is used.
    std::memset(row, int(value & 0xFF), size_t(a.width));
  } else {
    for (int32_t x = 0; x < a.width; ++x) storeRaw<BPP>(row + x * BPP, value);
  }
  size_t bytes = size_t(a.width) * BPP;
  for (int32_t y = 1; y < a.height; ++y) std::memcpy(row + size_t(y) * a.pitch, row, bytes);
}

// Column of the source for each destination column (nearest sampling).
std::vector<int32_t> sampleColumns(int32_t src_w, int32_t dst_w) {
  std::vector<int32_t> xs(static_cast<size_t>(dst_w));
  for (int32_t j = 0; j < dst_w; ++j) xs[size_t(j)] = int32_t(int64_t(j) * src_w / dst_w);
  return xs;
}

// One keyed row of 16- or 32-bit pixels, 16 bytes at a time: a compare and
// a select, no branch per pixel. The rows never overlap (overlapping keyed
// copies read from a copy).
template <class Px>
void keyedRow(Px* d, const Px* s, int32_t n, Px key) {
  // Pixels per 16-byte register: 8 for 16-bit, 4 for 32-bit.
  constexpr int32_t PER = int32_t(16 / sizeof(Px));
  const __m128i k = sizeof(Px) == 2 ? _mm_set1_epi16(int16_t(key)) : _mm_set1_epi32(int32_t(key));
  int32_t x = 0;
  for (; x + PER <= n; x += PER) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    // Lanes equal to the key become all ones, the rest zero.
    __m128i same = sizeof(Px) == 2 ? _mm_cmpeq_epi16(v, k) : _mm_cmpeq_epi32(v, k);
    // Key lanes keep the old destination pixel and the others take the source pixel, which is why
    // the destination block is loaded first.
    __m128i out = _mm_or_si128(_mm_and_si128(same, old), _mm_andnot_si128(same, v));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), out);
  }
  for (; x < n; ++x)
    if (s[x] != key) d[x] = s[x];
}

// Same format: raw pixels, stretched and keyed as asked.
template <int BPP>
void copyRaw(const Area& d, const Area& s, bool keyed, uint32_t key) {
  if (d.width == s.width && d.height == s.height) {
    if (!keyed) {
      size_t bytes = size_t(d.width) * BPP;
      for (int32_t y = 0; y < d.height; ++y)
        std::memmove(d.bits + size_t(y) * d.pitch, s.bits + size_t(y) * s.pitch, bytes);
      return;
    }
    if constexpr (BPP == 2 || BPP == 4) {
      using Px = std::conditional_t<BPP == 2, uint16_t, uint32_t>;
      for (int32_t y = 0; y < d.height; ++y)
        keyedRow(reinterpret_cast<Px*>(d.bits + size_t(y) * d.pitch),
                 reinterpret_cast<const Px*>(s.bits + size_t(y) * s.pitch), d.width, Px(key));
      return;
    }
    // 1- and 3-byte pixels compare the raw value with the key, which copyRect has masked to the
    // pixel size.
    for (int32_t y = 0; y < d.height; ++y) {
      uint8_t* dp = d.bits + size_t(y) * d.pitch;
      const uint8_t* sp = s.bits + size_t(y) * s.pitch;
      for (int32_t x = 0; x < d.width; ++x) {
        uint32_t v = loadRaw<BPP>(sp + x * BPP);
        if (v != key) storeRaw<BPP>(dp + x * BPP, v);
      }
    }
    return;
  }
  std::vector<int32_t> xs = sampleColumns(s.width, d.width);
  for (int32_t y = 0; y < d.height; ++y) {
    uint8_t* dp = d.bits + size_t(y) * d.pitch;
    // Source rows use the same truncation as columns: source height 2 and destination height 4
    // read rows 0, 0, 1, 1.
    const uint8_t* sp = s.bits + size_t(int64_t(y) * s.height / d.height) * s.pitch;
    for (int32_t x = 0; x < d.width; ++x) {
      uint32_t v = loadRaw<BPP>(sp + xs[size_t(x)] * BPP);
      if (!keyed || v != key) storeRaw<BPP>(dp + x * BPP, v);
    }
  }
}

// Different formats: through ARGB with the formats' routines.
template <int SBPP>
void copyConverted(const Area& d, int dbpp, WritePixelFn write, const Area& s, ReadPixelFn read,
                   bool keyed, uint32_t key) {
  // Samples like copyRaw's stretch path, but the key is tested against the raw source pixel before
  // conversion; other pixels go from the source read to ARGB to the destination write.
  std::vector<int32_t> xs = sampleColumns(s.width, d.width);
  for (int32_t y = 0; y < d.height; ++y) {
    uint8_t* dp = d.bits + size_t(y) * d.pitch;
    const uint8_t* sp = s.bits + size_t(int64_t(y) * s.height / d.height) * s.pitch;
    for (int32_t x = 0; x < d.width; ++x) {
      const uint8_t* p = sp + xs[size_t(x)] * SBPP;
      if (keyed && loadRaw<SBPP>(p) == key) continue;
      write(dp + x * dbpp, read(p));
    }
  }
}

bool insideSurface(const gxRect& r, const gxSurface& s) {
  // Whole-rectangle containment with x1 and y1 exclusive; a rectangle partly outside is rejected,
  // not clipped.
  return !r.empty() && r.x0 >= 0 && r.y0 >= 0 && r.x1 <= s.width() && r.y1 <= s.height();
}

bool hasPixels(const gxSurface& s) { return (s.format().flags & PF_RGB) && !s.compressed(); }

// All-ones for 4 bytes avoids a 32-bit shift; 2 bytes give 0xFFFF, 3 give 0xFFFFFF.
uint32_t depthMask(int bpp) { return bpp >= 4 ? 0xFFFFFFFFu : (1u << (bpp * 8)) - 1; }

}  // namespace

// A null dest fills the whole surface; returns false without writing when locked, compressed or
// the rectangle is not fully inside. Depths other than 1 to 3 bytes are filled as 4.
bool gxSurface::fill(const gxRect* dest, uint32_t value) {
  gxRect r = dest ? *dest : gxRect{0, 0, width_, height_};
  if (locked_ || compressed() || !insideSurface(r, *this)) return false;
  beforeAccess();
  int bpp = int(format_.bitCount) / 8;
  Area a{bits_ + size_t(r.y0) * pitch_ + size_t(r.x0) * bpp, pitch_, r.width(), r.height()};
  switch (bpp) {
    case 1:
      fillArea<1>(a, value);
      break;
    case 2:
      fillArea<2>(a, value);
      break;
    case 3:
      fillArea<3>(a, value);
      break;
    default:
      fillArea<4>(a, value);
      break;
  }
  touch();
  return true;
}

// Null rectangles mean whole surfaces, and the source may be this surface. All checks happen here,
// since copyRect does none of its own.
bool gxSurface::blt(const gxRect* dest, gxSurface* source, const gxRect* src_rect, bool keyed,
                    uint32_t key) {
  if (!source) return false;
  gxRect d = dest ? *dest : gxRect{0, 0, width_, height_};
  gxRect s = src_rect ? *src_rect : gxRect{0, 0, source->width_, source->height_};
  if (locked_ || source->locked_) return false;
  if (!hasPixels(*this) || !hasPixels(*source)) return false;
  if (!insideSurface(d, *this) || !insideSurface(s, *source)) return false;
  return copyRect(d, source, s, keyed, key);
}

// Builds byte views of both rectangles, deals with overlap inside one store, then copies raw
// pixels for equal formats or converts through ARGB for different ones.
bool gxSurface::copyRect(const gxRect& d, gxSurface* source, const gxRect& s, bool keyed,
                         uint32_t key) {
  beforeAccess();
  if (source != this) source->beforeAccess();
  int dbpp = int(format_.bitCount) / 8;
  int sbpp = int(source->format_.bitCount) / 8;
  Area da{bits_ + size_t(d.y0) * pitch_ + size_t(d.x0) * dbpp, pitch_, d.width(), d.height()};
  Area sa{source->bits_ + size_t(s.y0) * source->pitch_ + size_t(s.x0) * sbpp, source->pitch_,
          s.width(), s.height()};
  bool same_format = format_ == source->format_;
  // Plain means a same-size unkeyed copy between identical formats, the only case that moves rows
  // in place.
  bool plain = same_format && !keyed && d.width() == s.width() && d.height() == s.height();

  // Within one store the rectangles may overlap (scrolling). A plain copy
  // runs rows in the safe order; anything else reads from a copy.
  std::vector<uint8_t> scratch;
  gxRect overlap;
  // Compares stores, not objects, so two surface objects over the same bits count as one.
  if (source->bits_ == bits_ && intersect(d, s, &overlap)) {
    // Destination below the source: rows go bottom up so none is overwritten before it is read;
    // with source y0 0 and destination y0 1, a top-down pass would overwrite source row 1 first.
    // Other overlapping plain copies go top down in copyRaw.
    if (plain && d.y0 > s.y0) {
      size_t bytes = size_t(d.width()) * dbpp;
      for (int32_t y = d.height() - 1; y >= 0; --y)
        std::memmove(da.bits + size_t(y) * da.pitch, sa.bits + size_t(y) * sa.pitch, bytes);
      touch();
      return true;
    }
    // The source rectangle is copied into scratch with tightly packed rows, and sa now points
    // there.
    if (!plain) {
      int32_t row_bytes = sa.width * sbpp;
      scratch.resize(size_t(row_bytes) * size_t(sa.height));
      for (int32_t y = 0; y < sa.height; ++y)
        std::memcpy(scratch.data() + size_t(y) * row_bytes, sa.bits + size_t(y) * sa.pitch,
                    size_t(row_bytes));
      sa.bits = scratch.data();
      sa.pitch = row_bytes;
    }
  }

  // Bits above the source depth are cleared, so a key of 0x1F001F still matches a 16-bit pixel
  // 0x001F.
  key &= depthMask(sbpp);
  if (same_format) {
    switch (dbpp) {
      case 1:
        copyRaw<1>(da, sa, keyed, key);
        break;
      case 2:
        copyRaw<2>(da, sa, keyed, key);
        break;
      case 3:
        copyRaw<3>(da, sa, keyed, key);
        break;
      default:
        copyRaw<4>(da, sa, keyed, key);
        break;
    }
  } else {
    WritePixelFn write;
    ReadPixelFn read, unused_read;
    WritePixelFn unused_write;
    // If either format lacks routines, false is returned with nothing written.
    if (!pixelRoutinesFor(format_, &write, &unused_read) ||
        !pixelRoutinesFor(source->format_, &unused_write, &read))
      return false;
    // Dispatches on the source depth because copyConverted reads raw source pixels for the key
    // test.
    switch (sbpp) {
      case 1:
        copyConverted<1>(da, dbpp, write, sa, read, keyed, key);
        break;
      case 2:
        copyConverted<2>(da, dbpp, write, sa, read, keyed, key);
        break;
      case 3:
        copyConverted<3>(da, dbpp, write, sa, read, keyed, key);
        break;
      default:
        copyConverted<4>(da, dbpp, write, sa, read, keyed, key);
        break;
    }
  }
  touch();
  return true;
}
