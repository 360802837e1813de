// Fonts on a headless graphics object, and the system font files the tests
// measure (Debian's fonts-liberation and fonts-dejavu-core).
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/gfx/gxfont.h"
#include "tests/unit/gfx/gfx_fixture.h"

constexpr const char* LIBERATION_MONO =
    "/usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf";

inline void copyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  ASSERT_TRUE(in) << from;
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// White pixels of a canvas rectangle.
inline int whitePixels(gxCanvas* c, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += (c->getPixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
  return n;
}
