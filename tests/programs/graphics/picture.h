// Pictures the graphics tests expect, as 0xRRGGBB pixels, and the files made
// of them: 24-bit BMP (what SaveBuffer and SaveImage write, and fixtures the
// programs load) and DDS.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
  int w, h;
  std::vector<uint32_t> px;

  Picture(int width, int height, uint32_t colour = 0)
      : w(width), h(height), px(size_t(width) * height, colour) {}
  uint32_t& at(int x, int y) { return px[size_t(y) * w + x]; }
  uint32_t at(int x, int y) const { return px[size_t(y) * w + x]; }
  // A filled rectangle, clipped to the picture.
  void rect(int x, int y, int rw, int rh, uint32_t colour) {
    for (int j = std::max(y, 0); j < std::min(y + rh, h); ++j)
      for (int i = std::max(x, 0); i < std::min(x + rw, w); ++i) at(i, j) = colour;
  }
  // (sx, sy, rw, rh) of another picture (or this one) at (dx, dy).
  void copy(const Picture& from, int sx, int sy, int rw, int rh, int dx, int dy) {
    Picture src = from;
    for (int j = 0; j < rh; ++j)
      for (int i = 0; i < rw; ++i) at(dx + i, dy + j) = src.at(sx + i, sy + j);
  }
};

inline void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(uint8_t(v >> (8 * i)));
}

inline std::string bmpFile(const Picture& p) {
  const uint32_t row = (3 * uint32_t(p.w) + 3) & ~3u;
  std::string b(54 + size_t(row) * p.h, '\0');
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, uint32_t(b.size()));
  put32(b, 10, 54);
  put32(b, 14, 40);
  put32(b, 18, uint32_t(p.w));
  put32(b, 22, uint32_t(p.h));
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < p.h; ++y) {
    size_t at = 54 + size_t(p.h - 1 - y) * row;
    for (int x = 0; x < p.w; ++x) {
      uint32_t c = p.at(x, y);
      b[at + 3 * x] = char(uint8_t(c));
      b[at + 3 * x + 1] = char(uint8_t(c >> 8));
      b[at + 3 * x + 2] = char(uint8_t(c >> 16));
    }
  }
  return b;
}

// The saved bytes are exactly the expected picture's file; otherwise the
// first pixel that differs.
inline testing::AssertionResult sameFile(const std::string& bytes, const Picture& expected) {
  const std::string want = bmpFile(expected);
  if (bytes == want) return testing::AssertionSuccess();
  if (bytes.size() != want.size() || bytes.compare(0, 54, want, 0, 54) != 0)
    return testing::AssertionFailure()
           << "header or size differs: " << bytes.size() << " bytes, expected " << want.size();
  const size_t row = (3 * size_t(expected.w) + 3) & ~size_t(3);
  for (size_t i = 54; i < want.size(); ++i) {
    if (bytes[i] == want[i]) continue;
    size_t y = expected.h - 1 - (i - 54) / row, x = ((i - 54) % row) / 3;
    auto colour = [&](const std::string& b) {
      size_t at = 54 + (expected.h - 1 - y) * row + 3 * x;
      char text[16];
      std::snprintf(text, sizeof text, "%02X%02X%02X", uint8_t(b[at + 2]), uint8_t(b[at + 1]),
                    uint8_t(b[at]));
      return std::string(text);
    };
    return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << colour(bytes)
                                       << ", expected " << colour(want);
  }
  return testing::AssertionFailure();
}

// A DDS file of DXT1 blocks (given in file order) for a w x h image.
inline std::string ddsFile(int w, int h, const std::vector<uint8_t>& blocks) {
  std::string b(128, '\0');
  b.replace(0, 4, "DDS ");
  put32(b, 4, 124);
  put32(b, 8, 0x1007);
  put32(b, 12, uint32_t(h));
  put32(b, 16, uint32_t(w));
  put32(b, 76, 32);
  put32(b, 80, 0x4);  // FourCC
  b.replace(84, 4, "DXT1");
  put32(b, 108, 0x1000);  // texture
  b.append(blocks.begin(), blocks.end());
  return b;
}
