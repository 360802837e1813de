/*
 * Opens one face with FreeType, derives the cell height, em size, ascent, underline and every
 * code's advance in integer arithmetic, then renders glyphs on request into one byte per pixel.
 * open must succeed before render, and a rasteriser opens only once. The destructor frees the face
 * before the library that owns it.
 */
#include "platform/gfx/font_raster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdlib>

#include "platform/gfx/font_charset.h"
#include "platform/gfx/surface.h"

namespace {

// a / b rounded half up, for a >= 0 and b > 0.
int64_t roundDiv(int64_t a, int64_t b) { return (2 * a + b) / (2 * b); }

}  // namespace

FontRasteriser::~FontRasteriser() {
  if (face) FT_Done_Face(face);
  if (library) FT_Done_FreeType(library);
}

bool FontRasteriser::open(const FontFace& request, int32_t requested_height) {
  // A second open fails, because a face is already held.
  if (face || FT_Init_FreeType(&library)) return false;
  if (FT_New_Face(library, request.path.c_str(), request.index, &face)) {
    // Cleared so that the destructor frees only the library.
    face = nullptr;
    return false;
  }
  // Returning here keeps the face, which the destructor then frees.
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
  synthBold = request.synthBold;
  synthItalic = request.synthItalic;
  // A face without a Unicode map falls back to the symbol map, where glyphIndex looks codes up at
  // 0xF000 plus the code.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE)) {
    if (FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL)) return false;
    symbolMap = true;
  }

  const int64_t units = face->units_per_EM;
  int64_t win_ascent = face->ascender, win_descent = -int64_t(face->descender);
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // A version of 0xFFFF is treated as no OS/2 table; its Windows metrics are used only when they
  // sum above zero.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    win_ascent = os2->usWinAscent;
    win_descent = os2->usWinDescent;
  }
  int64_t extent = win_ascent + win_descent;
  if (extent <= 0 || win_ascent < 0) return false;

  // For h = 16 with U = 2048 and E = 2400, em = (65536 + 2400) / 4800 = 14; for h = -14, cell =
  // (67200 + 2048) / 4096 = 16.
  int64_t h = requested_height == 0 ? DEFAULT_HEIGHT : requested_height;
  int64_t cell, em;
  if (h > 0) {
    cell = h;
    em = roundDiv(h * units, extent);
  } else {
    em = -h;
    cell = roundDiv(em * extent, units);
  }
  if (cell < 1 || cell > MAX_SURFACE_SIDE) return false;
  if (em < 1) em = 1;
  if (em > MAX_SURFACE_SIDE) return false;
  height = int32_t(cell);
  ppem = int32_t(em);
  // With winAscent 1900, cell 16 and E 2400, ascent = (60800 + 2400) / 4800 = 13, never more than
  // the cell.
  ascent = int32_t(std::min<int64_t>(roundDiv(win_ascent * cell, extent), cell));
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppem))) return false;

  // The underline's top edge lies the post table's position below the
  // baseline; it stays inside the cell.
  int64_t position = face->underline_position + face->underline_thickness / 2;
  int64_t thickness = face->underline_thickness;
  if (auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST))) {
    position = post->underlinePosition;
    thickness = post->underlineThickness;
  }
  thickness = std::max<int64_t>(thickness, 0);
  underlineThickness = int32_t(std::max<int64_t>(1, roundDiv(thickness * em, units)));
  underlineThickness = std::min(underlineThickness, height);
  // roundDiv needs a non-negative numerator, so the sign is taken out first; a negative position
  // (below the baseline) gives positive rows.
  int64_t below = position < 0 ? roundDiv(-position * em, units) : -roundDiv(position * em, units);
  int64_t top = ascent + below;
  // The underline is pushed up to fit the cell, then held at row 0 or below.
  if (top + underlineThickness > height) top = height - underlineThickness;
  underlineTop = int32_t(std::max<int64_t>(top, 0));

  // All 256 codes get an advance; control codes map to the missing glyph, and a failed lookup
  // leaves an advance of 0.
  for (int code = 0; code < 256; ++code) {
    FT_Fixed units_advance = 0;
    FT_Get_Advance(face, glyphIndex(uint8_t(code)), FT_LOAD_NO_SCALE, &units_advance);
    int64_t px = roundDiv(std::max<int64_t>(units_advance, 0) * em, units);
    advances[code] = int32_t(std::min<int64_t>(px, MAX_SURFACE_SIDE)) + (synthBold ? 1 : 0);
  }
  return true;
}

uint32_t FontRasteriser::glyphIndex(uint8_t code) const {
  // Code 127 always draws the face's missing glyph.
  if (code == DEFAULT_CHAR) return 0;
  if (symbolMap) {
    uint32_t g = FT_Get_Char_Index(face, 0xF000u + code);
    return g ? g : FT_Get_Char_Index(face, code);
  }
  uint32_t u = ansiToUnicode(code);
  return u ? FT_Get_Char_Index(face, u) : 0;
}

bool FontRasteriser::render(uint8_t code, GlyphInk* ink) {
  *ink = GlyphInk{};
  if (!face) return false;
  // Bitmap strikes are skipped so that the outline can be sheared.
  if (FT_Load_Glyph(face, glyphIndex(code), FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO)) return false;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
  if (synthItalic) {
    // About 12 degrees, leaning right from the baseline.
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) return false;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO) return false;
  // A glyph without ink, such as a space, succeeds with width 0.
  if (bm.width == 0 || bm.rows == 0) return true;

  const int32_t w = int32_t(bm.width), rows = int32_t(bm.rows);
  // The extra column keeps the bold copy's dst[x + 1] inside the row.
  const int32_t out_w = w + (synthBold ? 1 : 0);
  const int32_t stride = std::abs(bm.pitch);
  ink->left = slot->bitmap_left;
  ink->top = slot->bitmap_top;
  ink->width = out_w;
  ink->rows = rows;
  ink->pixels.assign(size_t(out_w) * size_t(rows), 0);
  for (int32_t y = 0; y < rows; ++y) {
    // A negative pitch stores the rows bottom up.
    const uint8_t* src = bm.buffer + size_t(bm.pitch >= 0 ? y : rows - 1 - y) * size_t(stride);
    uint8_t* dst = ink->pixels.data() + size_t(y) * size_t(out_w);
    for (int32_t x = 0; x < w; ++x) {
      // Monochrome rows pack eight pixels per byte, most significant bit first.
      if (src[x >> 3] & (0x80 >> (x & 7))) {
        dst[x] = 1;
        if (synthBold) dst[x + 1] = 1;
      }
    }
  }
  return true;
}
