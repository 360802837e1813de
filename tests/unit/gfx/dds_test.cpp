/*
 * Tests the DDS loader by writing made-up files to the test temp directory and loading them,
 * either straight through loadDDS or through loadSurface with a graphics object. DDSFile lays out
 * a 128-byte header (4-byte magic plus the 124-byte header) followed by raw block data. pattern
 * fills that data so a misplaced block shows up in a byte comparison. load chains bytes, writeFile
 * and loadDDS. The tests cover block sizes, mip chains, cube faces, malformed files, the choice by
 * file name, and decoding into plain pixels for canvases that are not textures.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/canvas_flags.h"
#include "platform/gfx/surface_utils.h"
#include "tests/unit/gfx/gfx_fixture.h"

namespace {

// The defaults describe a valid 8x8 DXT1 texture, so each test changes only the fields it
// exercises.
struct DDSFile {
  uint32_t flags = 0x1007;  // caps, height, width, pixel format
  uint32_t width = 8, height = 8, mips = 0;
  uint32_t header_size = 124;
  uint32_t four_cc = FOURCC_DXT1;
  uint32_t caps = CAPS_TEXTURE, caps2 = 0;
  std::vector<uint8_t> data;  // the blocks
  const char* magic = "DDS ";

  // Height is written before width. Header fields that are not written stay zero, and the block
  // data follows at byte 128.
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> b(128, 0);
    std::memcpy(b.data(), magic, 4);
    auto put = [&](size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); };
    put(4, header_size);
    put(8, flags);
    put(12, height);
    put(16, width);
    put(28, mips);
    // 32 is the size of the pixel-format structure, which starts at byte 76.
    put(76, 32);
    put(80, PF_FOURCC);
    put(84, four_cc);
    put(108, caps);
    put(112, caps2);
    b.insert(b.end(), data.begin(), data.end());
    return b;
  }
};

// The step of 7 makes neighbouring bytes differ, and the values wrap modulo 256: seed 3 gives 3,
// 10, 17 and so on.
std::vector<uint8_t> pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 7);
  return v;
}

// Neither the open nor the write is checked, so a failed write shows up only as a failed load.
std::string writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// Calls that use the default name overwrite the same file, so each load has read it before the
// next write.
gxSurface* load(const DDSFile& file, const char* name = "t.dds") {
  return loadDDS(writeFile(name, file.bytes()), nullptr);
}

// The surface's own byteSize decides how many bytes are compared.
bool sameBytes(gxSurface* s, const uint8_t* expect) {
  return std::memcmp(s->memory(), expect, s->byteSize()) == 0;
}

TEST(DDS, LoadsEachFormatWithItsBlockSize) {
  struct Case {
    uint32_t four_cc;
    uint32_t w, h;
    size_t bytes;
  };
  // Size is ceil(w/4)*ceil(h/4) blocks, at 8 bytes each for DXT1 and 16 for DXT3 and DXT5. For
  // example, 5x3 DXT5 is 2x1 blocks, 32 bytes, and 1x1 DXT1 still takes one whole 8-byte block.
  const Case cases[] = {{FOURCC_DXT1, 8, 8, 32},
                        {FOURCC_DXT3, 8, 4, 32},
                        {FOURCC_DXT5, 5, 3, 32},
                        {FOURCC_DXT1, 1, 1, 8}};
  for (const Case& c : cases) {
    DDSFile f;
    f.four_cc = c.four_cc;
    f.width = c.w;
    f.height = c.h;
    f.data = pattern(c.bytes, 3);
    gxSurface* s = load(f);
    ASSERT_TRUE(s) << c.w << "x" << c.h;
    EXPECT_TRUE(s->compressed());
    EXPECT_EQ(s->format().fourCC, c.four_cc);
    EXPECT_EQ(s->byteSize(), c.bytes);
    EXPECT_TRUE(s->caps2() & CAPS2_TEXTUREMANAGE);
    EXPECT_TRUE(sameBytes(s, f.data.data()));
    s->release();
  }
}

TEST(DDS, ReadsEveryMipLevel) {
  DDSFile f;
  f.flags |= SD_MIPMAPCOUNT;
  f.caps |= CAPS_MIPMAP | CAPS_COMPLEX;
  f.mips = 4;  // 8x8, 4x4, 2x2, 1x1: 4 + 1 + 1 + 1 blocks
  // 7 DXT1 blocks of 8 bytes give 56 bytes.
  f.data = pattern(7 * 8, 1);
  gxSurface* s = load(f);
  ASSERT_TRUE(s);
  size_t offset = 0;
  int levels = 0;
  // Each level's bytes follow the previous level's in the file, so offset advances by each level's
  // size. The walk ends when attached finds no further sublevel.
  for (gxSurface* l = s; l; l = l->attached(CAPS_TEXTURE, CAPS2_MIPMAPSUBLEVEL)) {
    EXPECT_TRUE(sameBytes(l, f.data.data() + offset)) << "level " << levels;
    offset += l->byteSize();
    ++levels;
  }
  EXPECT_EQ(levels, 4);
  // Equality shows the four levels used the data exactly, with nothing skipped or left over.
  EXPECT_EQ(offset, f.data.size());
  s->release();
}

TEST(DDS, ReadsTheSixFacesOfACubeMap) {
  DDSFile f;
  f.four_cc = FOURCC_DXT5;
  f.width = f.height = 4;
  f.caps |= CAPS_COMPLEX;
  f.caps2 = CAPS2_CUBEMAP | CAPS2_CUBEMAP_ALLFACES;
  // A 4x4 DXT5 face is one 16-byte block, so six faces take 96 bytes.
  f.data = pattern(6 * 16, 9);
  gxSurface* s = load(f);
  ASSERT_TRUE(s);
  const uint32_t order[6] = {CAPS2_CUBEMAP_POSITIVEX, CAPS2_CUBEMAP_NEGATIVEX,
                             CAPS2_CUBEMAP_POSITIVEY, CAPS2_CUBEMAP_NEGATIVEY,
                             CAPS2_CUBEMAP_POSITIVEZ, CAPS2_CUBEMAP_NEGATIVEZ};
  for (int i = 0; i < 6; ++i) {
    // Face 0 (+X) is the returned surface itself. The others are looked up by the cube flag plus
    // their face flag, and their data must come in the file order +X, -X, +Y, -Y, +Z, -Z.
    gxSurface* face = i == 0 ? s : s->attached(0, CAPS2_CUBEMAP | order[i]);
    ASSERT_TRUE(face);
    EXPECT_TRUE(sameBytes(face, f.data.data() + 16 * i)) << "face " << i;
  }
  s->release();
}

// Whatever the header claims, a malformed file is refused cleanly.
TEST(DDS, RefusesMalformedFiles) {
  struct Case {
    const char* what;
    void (*spoil)(DDSFile&);
  };
  // Each spoil breaks one thing in an otherwise valid 8x8 DXT1 file with 32 bytes of data. Four
  // mips need 56 bytes, six 8x8 faces need 192, and 8x4 is not square.
  const Case cases[] = {
      {"magic", [](DDSFile& f) { f.magic = "DDS_"; }},
      {"header size", [](DDSFile& f) { f.header_size = 100; }},
      {"other FourCC", [](DDSFile& f) { f.four_cc = fourCC('D', 'X', 'T', '2'); }},
      {"no FourCC", [](DDSFile& f) { f.four_cc = 0; }},
      {"short data", [](DDSFile& f) { f.data.pop_back(); }},
      {"no data", [](DDSFile& f) { f.data.clear(); }},
      {"zero width", [](DDSFile& f) { f.width = 0; }},
      {"huge height", [](DDSFile& f) { f.height = 0x40000000; }},
      {"negative width", [](DDSFile& f) { f.width = 0xFFFFFFF0; }},
      {"too many mips",
       [](DDSFile& f) {
         f.flags |= SD_MIPMAPCOUNT;
         f.caps |= CAPS_MIPMAP | CAPS_COMPLEX;
         f.mips = 99;
       }},
      {"mips beyond data",
       [](DDSFile& f) {
         f.flags |= SD_MIPMAPCOUNT;
         f.caps |= CAPS_MIPMAP | CAPS_COMPLEX;
         f.mips = 4;
       }},
      {"cube without faces' data",
       [](DDSFile& f) {
         f.caps2 = CAPS2_CUBEMAP | CAPS2_CUBEMAP_ALLFACES;
         f.caps |= CAPS_COMPLEX;
       }},
      {"cube not square",
       [](DDSFile& f) {
         f.height = 4;
         f.caps2 = CAPS2_CUBEMAP | CAPS2_CUBEMAP_ALLFACES;
       }},
  };
  // f is fresh for each case, so one spoil never carries into the next.
  for (const Case& c : cases) {
    DDSFile f;
    f.data = pattern(32, 0);
    c.spoil(f);
    EXPECT_EQ(load(f), nullptr) << c.what;
  }
  // A header cut short.
  std::vector<uint8_t> cut = DDSFile().bytes();
  // Cut to 60 bytes, the file ends inside the header.
  cut.resize(60);
  EXPECT_EQ(loadDDS(writeFile("cut.dds", cut), nullptr), nullptr);
  EXPECT_EQ(loadDDS(testing::TempDir() + "missing.dds", nullptr), nullptr);
}

// Only a name whose first ".dds" ends it is read as DDS; other names go to
// the image decoder, which makes a plain (uncompressed) surface of it.
TEST(DDS, TakenOnlyForNamesEndingInLowerCaseDds) {
  // loadSurface needs a graphics object; this one is made without a window.
  auto g = makeGraphics(FORMAT_X8R8G8B8);
  DDSFile f;
  f.data = pattern(32, 0);
  std::vector<uint8_t> bytes = f.bytes();
  gxSurface* dds = loadSurface(writeFile("a.dds", bytes), CANVAS_TEXTURE, g.get());
  ASSERT_TRUE(dds);
  EXPECT_TRUE(dds->compressed());
  dds->release();
  // A null result passes here. Only a surface that does come back must be uncompressed.
  for (const char* name : {"b.DDS", "c.dds.dds"}) {
    gxSurface* s = loadSurface(writeFile(name, bytes), 0, g.get());
    if (s) {
      EXPECT_FALSE(s->compressed()) << name;
      s->release();
    }
  }
  // Windows separators name the same file.
  std::string path = writeFile("d.dds", bytes);
  // Every forward slash becomes a backslash.
  for (char& c : path)
    if (c == '/') c = '\\';
  gxSurface* back = loadSurface(path, 0, g.get());
  EXPECT_TRUE(back);
  if (back) back->release();
}

// Images and buffers are drawn and read pixel by pixel: a DDS file loaded for
// anything but a texture is decoded into plain pixels, alpha included where
// the format has it.
TEST(DDS, DecodedForCanvasesThatAreNoTextures) {
  auto le16 = [](std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  // Colour block: two 5-6-5 colours, then index i % 4 for pixel i.
  auto colours = [&](uint32_t c0, uint32_t c1) {
    std::vector<uint8_t> b;
    le16(b, c0);
    le16(b, c1);
    uint32_t indices = 0;
    // Two bits per pixel, packed little-endian, giving indices 0, 1, 2, 3 repeated.
    for (int i = 0; i < 16; ++i) indices |= uint32_t(i % 4) << (2 * i);
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(indices >> (8 * k)));
    return b;
  };
  auto join = [](std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  std::vector<uint8_t> dxt3_alpha;  // pixel i has alpha i * 17
  // Byte k holds pixel 2k's alpha in its low nibble and pixel 2k+1's in its high nibble. Nibble n
  // expands to n*17, so pixel 3 gets 0x33.
  for (int k = 0; k < 8; ++k) dxt3_alpha.push_back(uint8_t(2 * k | (2 * k + 1) << 4));
  auto dxt5_alpha = [](uint8_t a0, uint8_t a1) {  // pixel i takes alpha index i % 8
    std::vector<uint8_t> b = {a0, a1};
    uint64_t bits = 0;
    // Sixteen 3-bit indices fill 48 bits, which is 6 bytes.
    for (int i = 0; i < 16; ++i) bits |= uint64_t(i % 8) << (3 * i);
    for (int k = 0; k < 6; ++k) b.push_back(uint8_t(bits >> (8 * k)));
    return b;
  };
  const uint32_t red = 0xF800, blue = 0x001F;
  struct Case {
    const char* what;
    uint32_t four_cc;
    std::vector<uint8_t> block;
    uint32_t expect[8];  // pixels 0 to 7 of the first row pair
  };
  // Red (0xF800) above blue gives four colours, with index 2 as 2/3 c0 + 1/3 c1 (0xAA, 0x55).
  // Swapped, index 2 is the midpoint 0x7F and index 3 is clear. For DXT5, 255 over 0 gives index 2
  // = 6*255/7 = 0xDA. With 0 over 255, index 2 = 255/5 = 0x33, index 6 is 0 and index 7 is 255.
  const Case cases[] = {
      {"DXT1 four colours",
       FOURCC_DXT1,
       colours(red, blue),
       {0xFFFF0000, 0xFF0000FF, 0xFFAA0055, 0xFF5500AA, 0xFFFF0000, 0xFF0000FF, 0xFFAA0055,
        0xFF5500AA}},
      {"DXT1 three colours and clear",
       FOURCC_DXT1,
       colours(blue, red),
       {0xFF0000FF, 0xFFFF0000, 0xFF7F007F, 0x00000000, 0xFF0000FF, 0xFFFF0000, 0xFF7F007F,
        0x00000000}},
      {"DXT3",
       FOURCC_DXT3,
       join(dxt3_alpha, colours(0xFFFF, 0xFFFF)),
       {0x00FFFFFF, 0x11FFFFFF, 0x22FFFFFF, 0x33FFFFFF, 0x44FFFFFF, 0x55FFFFFF, 0x66FFFFFF,
        0x77FFFFFF}},
      {"DXT5 eight alphas",
       FOURCC_DXT5,
       join(dxt5_alpha(255, 0), colours(0xFFFF, 0xFFFF)),
       {0xFFFFFFFF, 0x00FFFFFF, 0xDAFFFFFF, 0xB6FFFFFF, 0x91FFFFFF, 0x6DFFFFFF, 0x48FFFFFF,
        0x24FFFFFF}},
      {"DXT5 six alphas",
       FOURCC_DXT5,
       join(dxt5_alpha(0, 255), colours(0xFFFF, 0xFFFF)),
       {0x00FFFFFF, 0xFFFFFFFF, 0x33FFFFFF, 0x66FFFFFF, 0x99FFFFFF, 0xCCFFFFFF, 0x00FFFFFF,
        0xFFFFFFFF}},
  };
  auto g = makeGraphics(FORMAT_X8R8G8B8);
  for (const Case& c : cases) {
    DDSFile f;
    f.four_cc = c.four_cc;
    f.width = f.height = 4;
    f.data = c.block;
    // CANVAS_HIGHCOLOR without CANVAS_TEXTURE asks for decoded pixels.
    gxSurface* s = loadSurface(writeFile("decode.dds", f.bytes()), CANVAS_HIGHCOLOR, g.get());
    ASSERT_TRUE(s) << c.what;
    EXPECT_FALSE(s->compressed());
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(rawPixel(s, i % 4, i / 4), c.expect[i]) << c.what << " pixel " << i;
    s->release();
  }
  // A size that is no multiple of 4 fills only its own pixels; without
  // alpha in the format the clear pixels are plain black.
  DDSFile f;
  // Width 5 takes two blocks across, which is why two colour blocks are joined.
  f.width = 5;
  f.height = 3;
  f.data = join(colours(blue, red), colours(blue, red));
  gxSurface* s = loadSurface(writeFile("odd.dds", f.bytes()), 0, g.get());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width(), 5);
  EXPECT_EQ(s->height(), 3);
  // Column 3 takes index 3, which is clear in three-colour mode, and the X8R8G8B8 surface stores
  // it as 0.
  EXPECT_EQ(rawPixel(s, 3, 0), 0u);
  // Column 4 is column 0 of the second block, with the same index and colours as column 0 of the
  // first.
  EXPECT_EQ(rawPixel(s, 4, 2), rawPixel(s, 0, 2));
  s->release();
}

}  // namespace
