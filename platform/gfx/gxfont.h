// A bitmap font: its characters lie in a glyph sheet, white on black, and
// strings are drawn by copying their cells. The sheet is rasterised by the
// font loader; this is the drawing side.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class gxGraphics;
class gxCanvas;

class gxFont {
 public:
  // Takes the sheet (a canvas of the graphics object) and the per-character
  // cells: positions as x << 16 | y, widths in pixels, for codes first to
  // end - 1.
  gxFont(gxGraphics* graphics, gxCanvas* sheet, int32_t max_width, int32_t height, int32_t first,
         int32_t end, int32_t default_char, std::vector<uint32_t> positions,
         std::vector<int32_t> widths);
  ~gxFont();
  gxFont(const gxFont&) = delete;
  gxFont& operator=(const gxFont&) = delete;

  int32_t handleId = 0;

  // Codes outside the font's range measure and draw as its default character.
  int32_t charWidth(int32_t code) const;
  int32_t getWidth(const std::string& text) const;
  int32_t getHeight() const { return height; }
  int32_t getMaxWidth() const { return maxWidth; }
  bool isPrintable(int32_t code) const { return code >= first && code < end; }
  int32_t getFirstChar() const { return first; }
  int32_t getEndChar() const { return end; }
  int32_t getDefaultChar() const { return defaultChar; }
  // The glyph sheet, and where a code's cell lies in it (x << 16 | y).
  gxCanvas* getSheet() const { return sheet; }
  uint32_t charPosition(int32_t code) const;
  // Draws the string with its top-left corner at (x, y) of the destination
  // (whose origin and viewport apply), in an ARGB colour.
  void render(gxCanvas* dest, uint32_t argb, int32_t x, int32_t y, const std::string& text);

 private:
  int32_t cell(int32_t code) const;

  gxGraphics* graphics;
  gxCanvas* sheet;
  gxCanvas* scratch = nullptr;
  int32_t maxWidth, height, first, end, defaultChar;
  std::vector<uint32_t> positions;
  std::vector<int32_t> widths;
};
