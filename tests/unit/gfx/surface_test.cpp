/*
 * Tests gxSurface creation and its pixel operations: which descriptions it refuses, where surfaces
 * are placed and how they draw on the video-memory budget, and how lock, fill, blt and flip
 * behave. It also covers mip chains, cube faces and attached surfaces, reference counting across a
 * complex, the sync hook with its version counter, and surfaces that wrap caller memory. Helpers
 * build plain descriptions and read or write raw pixels straight through memory() and pitch(),
 * bypassing any format conversion.
 */
#include "platform/gfx/surface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/gxpixelformat.h"

namespace {

// Sets exactly the caps, width, height and pixel format flags. Offscreen-plain caps without a
// memory flag end up in video memory, as PlacementAndVideoMemory shows.
SurfaceDesc plainDesc(int32_t w, int32_t h, const PixelFormatDesc& f,
                      uint32_t caps = CAPS_OFFSCREENPLAIN) {
  SurfaceDesc d;
  d.flags = SD_CAPS | SD_WIDTH | SD_HEIGHT | SD_PIXELFORMAT;
  d.width = w;
  d.height = h;
  d.format = f;
  d.caps = caps;
  return d;
}

// A surface released at the end of the test.
struct Surf {
  // Owned surface. It may be null when creation fails, and the destructor allows that.
  gxSurface* s;
  explicit Surf(gxSurface* surface) : s(surface) {}
  ~Surf() {
    if (s) s->release();
  }
  gxSurface* operator->() const { return s; }
  // Lets a Surf be passed wherever a gxSurface* is expected, for example as a blt source, without
  // giving up ownership.
  operator gxSurface*() const { return s; }
};

// Reads the raw stored value of pixel (x, y), with no conversion. Its byte count comes from the
// format's bit count and its row offset from the surface's pitch.
uint32_t rawAt(gxSurface* s, int x, int y) {
  int bpp = int(s->format().bitCount) / 8;
  uint32_t v = 0;
  std::memcpy(&v, s->memory() + size_t(y) * s->pitch() + size_t(x) * bpp, size_t(bpp));
  return v;
}
// Writes only bytesPerPixel bytes, so the neighbouring pixels are untouched.
void setRaw(gxSurface* s, int x, int y, uint32_t v) {
  int bpp = int(s->format().bitCount) / 8;
  std::memcpy(s->memory() + size_t(y) * s->pitch() + size_t(x) * bpp, &v, size_t(bpp));
}

TEST(Surface, CreationRefusesBadDescriptions) {
  EXPECT_EQ(gxSurface::create(plainDesc(0, 10, FORMAT_R5G6B5)), nullptr);
  EXPECT_EQ(gxSurface::create(plainDesc(10, -1, FORMAT_R5G6B5)), nullptr);
  // A single side one past MAX_SURFACE_SIDE is refused, while the next case refuses sides at the
  // limit whose total byte size is too large.
  EXPECT_EQ(gxSurface::create(plainDesc(MAX_SURFACE_SIDE + 1, 1, FORMAT_R5G6B5)), nullptr);
  // Too many bytes although each side is allowed.
  EXPECT_EQ(gxSurface::create(plainDesc(MAX_SURFACE_SIDE, MAX_SURFACE_SIDE, FORMAT_A8R8G8B8,
                                        CAPS_OFFSCREENPLAIN | CAPS_SYSTEMMEMORY)),
            nullptr);
  // An RGB layout surfaces are not made in; no format at all.
  EXPECT_EQ(gxSurface::create(plainDesc(4, 4, rgbFormat(32, 0xFF, 0xFF00, 0xFF0000))), nullptr);
  SurfaceDesc no_format = plainDesc(4, 4, FORMAT_R5G6B5);
  // Clearing the flag makes create ignore the format field, and the test expects it to refuse a
  // description with no format.
  no_format.flags &= ~SD_PIXELFORMAT;
  EXPECT_EQ(gxSurface::create(no_format), nullptr);
  // Contradicting caps.
  EXPECT_EQ(gxSurface::create(plainDesc(4, 4, FORMAT_R5G6B5, CAPS_SYSTEMMEMORY | CAPS_VIDEOMEMORY)),
            nullptr);
  // A z-buffer format with offscreen-plain caps is refused; ZBuffersAttachAndDetach makes one with
  // CAPS_ZBUFFER instead.
  EXPECT_EQ(gxSurface::create(plainDesc(4, 4, zBufferFormat(16))), nullptr);
  EXPECT_EQ(gxSurface::create(plainDesc(4, 4, compressedFormat(FOURCC_DXT1))), nullptr);
  // A compressed format is refused with plain caps, and this DXT2 one is refused even with texture
  // caps.
  EXPECT_EQ(gxSurface::create(
                plainDesc(4, 4, compressedFormat(fourCC('D', 'X', 'T', '2')), CAPS_TEXTURE)),
            nullptr);
}

TEST(Surface, PlacementAndVideoMemory) {
  uint64_t before = videoMemoryFree();
  {
    Surf video(gxSurface::create(plainDesc(100, 10, FORMAT_R5G6B5)));
    ASSERT_TRUE(video.s);
    EXPECT_TRUE(video->inVideoMemory());
    // Pitch is width × bytes per pixel with no padding here: 100 × 2 = 200, so the surface takes
    // 200 × 10 = 2000 bytes of the budget.
    EXPECT_EQ(video->pitch(), 200);
    EXPECT_EQ(videoMemoryFree(), before - 2000);
    Surf system(gxSurface::create(
        plainDesc(100, 10, FORMAT_R5G6B5, CAPS_OFFSCREENPLAIN | CAPS_SYSTEMMEMORY)));
    EXPECT_FALSE(system->inVideoMemory());
    // A system-memory surface leaves the video budget unchanged.
    EXPECT_EQ(videoMemoryFree(), before - 2000);
  }
  // Both surfaces are released at the end of the inner scope, and their 2000 bytes must be
  // returned.
  EXPECT_EQ(videoMemoryFree(), before);
}

TEST(Surface, VideoMemoryRunsOut) {
  std::vector<gxSurface*> made;
  // 1024 x 1024 x 4 bytes each: the budget ends after a number of them.
  for (int i = 0; i < 1000; ++i) {
    gxSurface* s = gxSurface::create(plainDesc(1024, 1024, FORMAT_X8R8G8B8));
    if (!s) break;
    made.push_back(s);
  }
  EXPECT_LT(made.size(), 1000u);
  // 4 << 20 is exactly one more surface's size, so less than that must remain when creation fails.
  EXPECT_LT(videoMemoryFree(), uint64_t(4) << 20);
  // System memory still works.
  Surf sys(gxSurface::create(
      plainDesc(1024, 1024, FORMAT_X8R8G8B8, CAPS_OFFSCREENPLAIN | CAPS_SYSTEMMEMORY)));
  EXPECT_TRUE(sys.s);
  for (gxSurface* s : made) s->release();
  EXPECT_EQ(videoMemoryFree(), videoMemoryTotal());
}

// While a surface is locked, a second lock, a fill, and a blt with it as either source or
// destination are all refused; after unlock they work again.
TEST(Surface, LockedSurfaceRefusesSecondLockAndBlits) {
  Surf a(gxSurface::create(plainDesc(8, 8, FORMAT_R5G6B5)));
  Surf b(gxSurface::create(plainDesc(8, 8, FORMAT_R5G6B5)));
  uint8_t* bits;
  int32_t pitch;
  ASSERT_TRUE(a->lock(&bits, &pitch));
  // 8 pixels × 2 bytes.
  EXPECT_EQ(pitch, 16);
  uint8_t* again;
  EXPECT_FALSE(a->lock(&again, &pitch));
  EXPECT_FALSE(a->fill(nullptr, 1));
  EXPECT_FALSE(b->blt(nullptr, a, nullptr));
  EXPECT_FALSE(a->blt(nullptr, b, nullptr));
  a->unlock();
  EXPECT_TRUE(a->fill(nullptr, 1));
  EXPECT_TRUE(b->blt(nullptr, a, nullptr));
}

// Fill stores the raw value cut to the pixel's size, not a converted colour: 0xD4 at 8 bits,
// 0xC3D4 at 16, 0xB2C3D4 at 24 and the whole value at 32. Pixels outside the rectangle stay zero.
TEST(Surface, FillStoresTheRawValuePerDepth) {
  const PixelFormatDesc formats[] = {FORMAT_R3G3B2, FORMAT_R5G6B5, FORMAT_R8G8B8, FORMAT_X8R8G8B8};
  for (const PixelFormatDesc& f : formats) {
    Surf s(gxSurface::create(plainDesc(5, 4, f)));
    ASSERT_TRUE(s.s);
    gxRect r{1, 1, 4, 3};
    ASSERT_TRUE(s->fill(&r, 0xA1B2C3D4));
    uint32_t mask = f.bitCount == 32 ? 0xFFFFFFFF : (1u << f.bitCount) - 1;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 5; ++x)
        EXPECT_EQ(rawAt(s, x, y), r.contains(x, y) ? 0xA1B2C3D4 & mask : 0u)
            << f.bitCount << " bits at " << x << "," << y;
  }
}

TEST(Surface, RectanglesOutsideAreRefusedWhole) {
  Surf s(gxSurface::create(plainDesc(8, 8, FORMAT_X8R8G8B8)));
  Surf src(gxSurface::create(plainDesc(4, 4, FORMAT_X8R8G8B8)));
  // In order: a negative left, a right past the 8-wide surface, both edges past the end, zero
  // width, and left greater than right.
  const gxRect bad[] = {{-1, 0, 2, 2}, {0, 0, 9, 1}, {7, 7, 9, 9}, {3, 3, 3, 5}, {4, 2, 2, 4}};
  for (const gxRect& r : bad) {
    EXPECT_FALSE(s->fill(&r, 0xFFFFFFFF));
    EXPECT_FALSE(s->blt(&r, src, nullptr));
  }
  // This source rectangle reaches past the 4 × 4 source.
  const gxRect src_bad{2, 2, 5, 4};
  EXPECT_FALSE(s->blt(nullptr, src, &src_bad));
  // No pixel changed, so nothing was clipped and partly drawn. The check relies on a new surface's
  // pixels being zero.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(rawAt(s, x, y), 0u);
}

TEST(Surface, CopiesWithAndWithoutColourKey) {
  Surf src(gxSurface::create(plainDesc(3, 1, FORMAT_R5G6B5)));
  Surf dst(gxSurface::create(plainDesc(3, 1, FORMAT_R5G6B5)));
  setRaw(src, 0, 0, 0x1234);
  setRaw(src, 1, 0, 0xF81F);  // the key
  setRaw(src, 2, 0, 0x0001);
  dst->fill(nullptr, 0x7777);
  // The key is matched against the raw source pixel, and a matching pixel leaves the destination's
  // 0x7777. Without a key the same pixel is copied.
  ASSERT_TRUE(dst->blt(nullptr, src, nullptr, true, 0xF81F));
  EXPECT_EQ(rawAt(dst, 0, 0), 0x1234u);
  EXPECT_EQ(rawAt(dst, 1, 0), 0x7777u);
  EXPECT_EQ(rawAt(dst, 2, 0), 0x0001u);
  ASSERT_TRUE(dst->blt(nullptr, src, nullptr));
  EXPECT_EQ(rawAt(dst, 1, 0), 0xF81Fu);
}

// Sizes differ, so blt stretches. The expected table matches source x = x × 2 / 4 and y = y × 3 /
// 2... rather y = y × 2 / 3, rounded down, so destination rows 0, 1 and 2 come from source rows 0,
// 0 and 1.
TEST(Surface, StretchSamplesNearest) {
  Surf src(gxSurface::create(plainDesc(2, 2, FORMAT_X8R8G8B8)));
  Surf dst(gxSurface::create(plainDesc(4, 3, FORMAT_X8R8G8B8)));
  setRaw(src, 0, 0, 1);
  setRaw(src, 1, 0, 2);
  setRaw(src, 0, 1, 3);
  setRaw(src, 1, 1, 4);
  ASSERT_TRUE(dst->blt(nullptr, src, nullptr));
  const uint32_t expect[3][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(rawAt(dst, x, y), expect[y][x]);
}

TEST(Surface, CopiesConvertBetweenFormats) {
  Surf src(gxSurface::create(plainDesc(2, 1, FORMAT_X8R8G8B8)));
  Surf dst(gxSurface::create(plainDesc(2, 1, FORMAT_R5G6B5)));
  setRaw(src, 0, 0, 0x00FF0000);
  // 0x00FF0000 converts to 0xF800. The keyed pixel is skipped, so its destination keeps the zero
  // of a new surface.
  setRaw(src, 1, 0, 0x00123456);  // the key, compared in the source's format
  ASSERT_TRUE(dst->blt(nullptr, src, nullptr, true, 0x00123456));
  EXPECT_EQ(rawAt(dst, 0, 0), 0xF800u);
  EXPECT_EQ(rawAt(dst, 1, 0), 0u);
}

// Scrolling a buffer up and down by one row, and sideways, within itself.
TEST(Surface, OverlappingCopiesWithinOneSurface) {
  // No pixel equals 0xFFFF (the values run 1 to 34), so the keyed pass copies everything as well;
  // both the keyed and plain paths must handle overlap.
  for (bool keyed : {false, true}) {
    Surf s(gxSurface::create(plainDesc(4, 4, FORMAT_X8R8G8B8)));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) setRaw(s, x, y, uint32_t(10 * y + x + 1));
    gxRect up_src{0, 1, 4, 4}, up_dst{0, 0, 4, 3};
    // Moving rows 1 to 3 onto rows 0 to 2 only works if each source row is read before it is
    // overwritten.
    ASSERT_TRUE(s->blt(&up_dst, s, &up_src, keyed, 0xFFFF));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(rawAt(s, x, y), uint32_t(10 * (y + 1) + x + 1));
    gxRect down_src{0, 0, 4, 3}, down_dst{0, 1, 4, 4};
    // Moving down must take the rows in the opposite order from moving up, or row 1 would be
    // copied into every row below it.
    ASSERT_TRUE(s->blt(&down_dst, s, &down_src, keyed, 0xFFFF));
    for (int y = 1; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(rawAt(s, x, y), uint32_t(10 * y + x + 1));
    gxRect right_src{0, 0, 3, 1}, right_dst{1, 0, 4, 1};
    uint32_t row[4];
    // The row is saved first because the copy overwrites the source pixels it is checked against.
    for (int x = 0; x < 4; ++x) row[x] = rawAt(s, x, 0);
    ASSERT_TRUE(s->blt(&right_dst, s, &right_src, keyed, 0xFFFF));
    for (int x = 1; x < 4; ++x) EXPECT_EQ(rawAt(s, x, 0), row[x - 1]);
  }
}

// A managed texture is placed outside video memory. Each mip level halves each side down to a
// minimum of 1, so 8 × 2 gives four levels and the fifth lookup returns null.
TEST(Surface, MipChainsAndCubeFaces) {
  SurfaceDesc d = plainDesc(8, 2, FORMAT_R5G6B5, CAPS_TEXTURE | CAPS_MIPMAP | CAPS_COMPLEX);
  d.caps2 = CAPS2_TEXTUREMANAGE;
  Surf tex(gxSurface::create(d));
  ASSERT_TRUE(tex.s);
  EXPECT_FALSE(tex->inVideoMemory());
  int sizes[][2] = {{8, 2}, {4, 1}, {2, 1}, {1, 1}};
  gxSurface* level = tex;
  for (auto& size : sizes) {
    ASSERT_TRUE(level);
    EXPECT_EQ(level->width(), size[0]);
    EXPECT_EQ(level->height(), size[1]);
    level = level->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL);
  }
  EXPECT_EQ(level, nullptr);

  // With a mip count of 2 the chain is the top level plus one sublevel.
  d.flags |= SD_MIPMAPCOUNT;
  d.mipMapCount = 2;
  Surf two(gxSurface::create(d));
  ASSERT_TRUE(two.s);
  ASSERT_TRUE(two->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL));
  EXPECT_FALSE(two->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL)
                   ->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL));
  // 8 × 2 has four levels, so asking for five is refused.
  d.mipMapCount = 5;  // more levels than 8 x 2 has
  EXPECT_EQ(gxSurface::create(d), nullptr);

  SurfaceDesc c = plainDesc(4, 4, FORMAT_X8R8G8B8, CAPS_TEXTURE | CAPS_COMPLEX);
  c.caps2 = CAPS2_CUBEMAP | CAPS2_CUBEMAP_ALLFACES;
  Surf cube(gxSurface::create(c));
  ASSERT_TRUE(cube.s);
  // Each listed face must be its own 4 × 4 surface, distinct from the one create returned.
  for (uint32_t face : {CAPS2_CUBEMAP_NEGATIVEX, CAPS2_CUBEMAP_POSITIVEY, CAPS2_CUBEMAP_NEGATIVEY,
                        CAPS2_CUBEMAP_POSITIVEZ, CAPS2_CUBEMAP_NEGATIVEZ}) {
    gxSurface* f = cube->attached(0, CAPS2_CUBEMAP | face);
    ASSERT_TRUE(f);
    EXPECT_NE(f, cube.s);
    EXPECT_EQ(f->width(), 4);
  }
  c.width = 8;  // cube faces are square
  EXPECT_EQ(gxSurface::create(c), nullptr);
}

// The back buffer's own reference is taken before the front is released; the test expects it to
// keep the complex alive.
TEST(Surface, ReferencesKeepTheWholeComplexAlive) {
  SurfaceDesc d = plainDesc(4, 4, FORMAT_R5G6B5, CAPS_PRIMARYSURFACE | CAPS_FLIP | CAPS_COMPLEX);
  d.flags |= SD_BACKBUFFERCOUNT;
  d.backBufferCount = 1;
  gxSurface* front = gxSurface::create(d);
  ASSERT_TRUE(front);
  gxSurface* back = front->attached(CAPS_BACKBUFFER);
  ASSERT_TRUE(back);
  back->addRef();
  front->release();
  // The back buffer's reference keeps it usable.
  EXPECT_TRUE(back->fill(nullptr, 0x1234));
  back->release();
}

TEST(Surface, FlipSwapsFrontAndBackPixels) {
  SurfaceDesc d = plainDesc(2, 2, FORMAT_R5G6B5, CAPS_PRIMARYSURFACE | CAPS_FLIP | CAPS_COMPLEX);
  d.flags |= SD_BACKBUFFERCOUNT;
  d.backBufferCount = 1;
  Surf front(gxSurface::create(d));
  gxSurface* back = front->attached(CAPS_BACKBUFFER);
  front->fill(nullptr, 0x1111);
  back->fill(nullptr, 0x2222);
  uint32_t front_version = front->version(), back_version = back->version();
  // Flip must swap what memory() shows for the front and back, and bump both versions so a sync
  // hook sees the change.
  ASSERT_TRUE(front->flip());
  EXPECT_EQ(rawAt(front, 1, 1), 0x2222u);
  EXPECT_EQ(rawAt(back, 1, 1), 0x1111u);
  EXPECT_NE(front->version(), front_version);
  EXPECT_NE(back->version(), back_version);
  EXPECT_FALSE(back->flip());  // only the front flips
  uint8_t* bits;
  int32_t pitch;
  // While the back buffer is locked, the front refuses to flip.
  back->lock(&bits, &pitch);
  EXPECT_FALSE(front->flip());
  back->unlock();
}

TEST(Surface, ZBuffersAttachAndDetach) {
  Surf target(
      gxSurface::create(plainDesc(4, 4, FORMAT_X8R8G8B8, CAPS_OFFSCREENPLAIN | CAPS_3DDEVICE)));
  gxSurface* z = gxSurface::create(plainDesc(4, 4, zBufferFormat(16), CAPS_ZBUFFER));
  ASSERT_TRUE(z);
  Surf wrong_size(gxSurface::create(plainDesc(2, 2, zBufferFormat(16), CAPS_ZBUFFER)));
  // A z-buffer must match the target's size to attach.
  EXPECT_FALSE(target->addAttached(wrong_size));
  EXPECT_TRUE(target->addAttached(z));
  EXPECT_EQ(target->attached(CAPS_ZBUFFER), z);
  z->release();  // the attachment keeps it
  EXPECT_EQ(target->attached(CAPS_ZBUFFER)->width(), 4);
  // After the z-buffer is detached, no attachment of that kind remains.
  EXPECT_TRUE(target->deleteAttached(target->attached(CAPS_ZBUFFER)));
  EXPECT_EQ(target->attached(CAPS_ZBUFFER), nullptr);
}

// The seam for a copy of the pixels kept elsewhere: told before every CPU
// access, and the version tells it whether the pixels changed.
TEST(Surface, SyncIsToldBeforeEveryAccess) {
  struct Counter : gxSurfaceSync {
    int calls = 0;
    // Counts calls into the hook, whose only job here is to be told before each access.
    void beforeAccess(gxSurface*) override { ++calls; }
  } counter;
  Surf s(gxSurface::create(plainDesc(4, 4, FORMAT_X8R8G8B8)));
  Surf other(gxSurface::create(plainDesc(4, 4, FORMAT_X8R8G8B8)));
  s->setSync(&counter);
  uint32_t v = s->version();
  s->fill(nullptr, 1);
  // A fill counts once and raises the version; reading as a blt source counts once as well.
  EXPECT_EQ(counter.calls, 1);
  EXPECT_GT(s->version(), v);
  other->blt(nullptr, s, nullptr);  // read as a source
  EXPECT_EQ(counter.calls, 2);
  v = s->version();
  uint8_t* bits;
  int32_t pitch;
  s->lock(&bits, &pitch);
  s->unlock();
  // A lock and unlock pair counts as one access and raises the version.
  EXPECT_EQ(counter.calls, 3);
  EXPECT_GT(s->version(), v);
}

TEST(Surface, WrapsCallerMemoryWithItsPitch) {
  std::vector<uint32_t> pixels(3 * 5, 0);
  SurfaceDesc d = plainDesc(2, 3, FORMAT_A8R8G8B8, CAPS_OFFSCREENPLAIN | CAPS_SYSTEMMEMORY);
  d.flags |= SD_MEMORY | SD_PITCH;
  d.memory = pixels.data();
  // 5 pixels × 4 bytes, wider than the 8-byte row, so rows sit 5 elements apart in pixels.
  d.pitch = 5 * 4;
  Surf s(gxSurface::create(d));
  ASSERT_TRUE(s.s);
  gxRect r{1, 2, 2, 3};
  s->fill(&r, 0xABCDEF01);
  // Pixel (1, 2) is at element 2 × 5 + 1 = 11 because rows follow the caller's pitch.
  EXPECT_EQ(pixels[2 * 5 + 1], 0xABCDEF01u);
  d.pitch = 4;  // narrower than a row
  EXPECT_EQ(gxSurface::create(d), nullptr);
}

}  // namespace
