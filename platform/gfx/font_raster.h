// Rasterising a font face with FreeType into the monochrome glyphs of a
// bitmap font, with the metrics of its cells.
//
// The metric rules, all in integers, with E = the face's Windows ascent plus
// descent (OS/2 usWinAscent + usWinDescent; the horizontal header's when
// there is no OS/2 table) and U = units per em:
// - a positive height h is the cell height; the em is h * U / E pixels,
//   rounded to whole pixels (ppem). A negative height is the em itself and
//   the cell is |h| * E / U, rounded. 0 asks for the default height, 12.
// - ascent = winAscent * height / E, rounded; the baseline lies that many
//   rows below the cell's top.
// - a character's advance is its advance width in font units * ppem / U,
//   rounded (half up), one more for synthesised bold.
// - byte codes follow the ANSI page; the range is 32 to 255; code 127 (no
//   character there) is the default character and draws the face's missing
//   glyph, as do codes the face has no glyph for.
// - glyphs are hinted for monochrome and rendered without antialiasing;
//   synthesised italic shears the outline, synthesised bold draws the ink
//   again one pixel to the right.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/gfx/font_face.h"

struct FT_LibraryRec_;
struct FT_FaceRec_;

// The ink of one glyph, relative to its pen position on the baseline.
struct GlyphInk {
  int32_t left = 0;   // columns from the pen position to the first ink column
  int32_t top = 0;    // rows from the top ink row up to the baseline
  int32_t width = 0;  // 0 for a glyph without ink
  int32_t rows = 0;
  std::vector<uint8_t> pixels;  // width * rows, 1 where there is ink
};

class FontRasteriser {
 public:
  static constexpr int32_t FIRST_CHAR = 32;
  static constexpr int32_t LAST_CHAR = 255;
  static constexpr int32_t DEFAULT_CHAR = 127;
  static constexpr int32_t DEFAULT_HEIGHT = 12;

  FontRasteriser() = default;
  ~FontRasteriser();
  FontRasteriser(const FontRasteriser&) = delete;
  FontRasteriser& operator=(const FontRasteriser&) = delete;

  // Opens the face for a requested height; false when the face cannot be
  // read or the height gives no usable size.
  bool open(const FontFace& face, int32_t requested_height);

  int32_t height = 0;  // cell height
  int32_t ascent = 0;
  int32_t ppem = 0;
  // Rows of the underline from the cell's top, and its thickness.
  int32_t underlineTop = 0, underlineThickness = 1;

  // Advance of a byte code in pixels.
  int32_t advance(uint8_t code) const { return advances[code]; }
  // Renders a byte code's glyph; false when FreeType cannot.
  bool render(uint8_t code, GlyphInk* ink);

 private:
  uint32_t glyphIndex(uint8_t code) const;

  FT_LibraryRec_* library = nullptr;
  FT_FaceRec_* face = nullptr;
  bool synthBold = false, synthItalic = false;
  bool symbolMap = false;
  int32_t advances[256] = {};
};
