// The graphics object's font loader: finds the face, rasterises every
// character once into a glyph sheet, white on black, and makes the font.
#include <algorithm>

#include "platform/gfx/font_face.h"
#include "platform/gfx/font_raster.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxfont.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/runtime/path_resolver.h"

namespace {

// One character's place in the sheet.
struct Cell {
  int32_t x = 0, y = 0;
  int32_t width = 0;   // the advance plus any overhang
  int32_t offset = 0;  // from the cell's left edge to the pen position
};

// Lays the cells out in code order, in rows no wider than the row width
// (a row holds at least one). Answers the sheet's width and height.
void layOut(std::vector<Cell>& cells, int32_t row_width, int32_t height, int64_t* sheet_w,
            int64_t* sheet_h) {
  int64_t x = 0, y = 0, widest = 0;
  for (Cell& c : cells) {
    if (x > 0 && x + c.width > row_width) {
      x = 0;
      y += height;
    }
    c.x = int32_t(std::min<int64_t>(x, INT32_MAX));
    c.y = int32_t(std::min<int64_t>(y, INT32_MAX));
    x += c.width;
    widest = std::max(widest, x);
  }
  *sheet_w = widest;
  *sheet_h = y + height;
}

bool fitsASurface(int64_t w, int64_t h, const PixelFormatDesc& format) {
  if (w < 1 || h < 1 || w > MAX_SURFACE_SIDE || h > MAX_SURFACE_SIDE) return false;
  return uint64_t(w) * uint64_t(h) * (format.bitCount / 8) <= MAX_SURFACE_BYTES;
}

}  // namespace

gxFont* gxGraphics::loadFont(const std::string& name, int32_t height, int32_t flags) {
  const bool bold = flags & 1, italic = flags & 2, underline = flags & 4;

  // A name with a "." is a font file: its faces join those the program
  // added (once per file), and its base name is the face asked for.
  std::string face_name = name;
  if (name.find('.') != std::string::npos) {
    face_name = faceNameOfFontFile(name);
    std::string path = resolveForReading(name);
    if (!path.empty() && !fontFiles.count(path)) {
      std::vector<FontFileFace> faces = readFontFile(path);
      if (!faces.empty()) {
        fontFiles.insert(path);
        fontFileFaces.insert(fontFileFaces.end(), faces.begin(), faces.end());
      }
    }
  }

  FontFace face;
  if (!findFontFace(face_name, bold, italic, fontFileFaces, &face)) return nullptr;
  FontRasteriser raster;
  if (!raster.open(face, height)) return nullptr;
  const int32_t first = FontRasteriser::FIRST_CHAR, last = FontRasteriser::LAST_CHAR;
  const int32_t count = last - first + 1, cell_h = raster.height;
  const int32_t row_width = frontCanvas->getWidth();

  // The advances alone give the smallest sheet the font can have: refuse a
  // size that could never fit before rendering anything at it.
  std::vector<Cell> cells(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) cells[size_t(i)].width = raster.advance(uint8_t(first + i));
  int64_t sheet_w, sheet_h;
  layOut(cells, row_width, cell_h, &sheet_w, &sheet_h);
  if (!fitsASurface(sheet_w, sheet_h, displayFormat)) return nullptr;

  // Each cell widens by the ink that reaches left of the pen position (the
  // glyph's negative A width) and right of the next one (negative C width).
  std::vector<GlyphInk> inks(static_cast<size_t>(count));
  int32_t max_width = 0;
  for (int32_t i = 0; i < count; ++i) {
    GlyphInk& ink = inks[size_t(i)];
    if (!raster.render(uint8_t(first + i), &ink)) ink = GlyphInk{};
    Cell& c = cells[size_t(i)];
    const int32_t advance = raster.advance(uint8_t(first + i));
    max_width = std::max(max_width, advance);
    c.width = advance;
    if (ink.width > 0) {
      const int32_t a = ink.left, cw = advance - (ink.left + ink.width);
      if (a < 0) {
        c.offset = -a;
        c.width += c.offset;
      }
      if (cw < 0) c.width += -cw;
    }
  }
  layOut(cells, row_width, cell_h, &sheet_w, &sheet_h);
  if (!fitsASurface(sheet_w, sheet_h, displayFormat) || sheet_h > 0xFFFF || sheet_w > 0xFFFF)
    return nullptr;

  gxCanvas* sheet = createCanvas(int32_t(sheet_w), int32_t(sheet_h), 0);
  if (!sheet) return nullptr;
  if (!sheet->getPixelFormat().hasRoutines() || !sheet->lock()) {
    freeCanvas(sheet);
    return nullptr;
  }
  const gxPixelFormat& format = sheet->getPixelFormat();
  auto plot_white = [&](int32_t x, int32_t y) {
    format.write(sheet->lockBits + size_t(y) * sheet->lockPitch + size_t(x) * format.bytesPerPixel,
                 0xFFFFFFFF);
  };
  std::vector<uint32_t> positions(static_cast<size_t>(count));
  std::vector<int32_t> widths(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const Cell& c = cells[size_t(i)];
    const GlyphInk& ink = inks[size_t(i)];
    positions[size_t(i)] = uint32_t(c.x) << 16 | uint32_t(c.y);
    widths[size_t(i)] = c.width;
    // Drawn with the pen at (cell x + offset, baseline), clipped to the cell.
    const int32_t pen_x = c.x + c.offset, cell_x1 = c.x + c.width;
    for (int32_t r = 0; r < ink.rows; ++r) {
      const int32_t row = raster.ascent - ink.top + r;
      if (row < 0 || row >= cell_h) continue;
      const uint8_t* src = ink.pixels.data() + size_t(r) * size_t(ink.width);
      for (int32_t k = 0; k < ink.width; ++k) {
        const int32_t col = pen_x + ink.left + k;
        if (src[k] && col >= c.x && col < cell_x1) plot_white(col, c.y + row);
      }
    }
    // The underline spans the whole cell, so that a string's underline has
    // no gaps where overhangs widen the cells.
    if (underline) {
      for (int32_t t = 0; t < raster.underlineThickness; ++t)
        for (int32_t col = c.x; col < cell_x1; ++col)
          plot_white(col, c.y + raster.underlineTop + t);
    }
  }
  sheet->unlock();
  sheet->damage(gxRect{0, 0, int32_t(sheet_w), int32_t(sheet_h)});

  gxFont* font = new gxFont(this, sheet, max_width, cell_h, first, last + 1,
                            FontRasteriser::DEFAULT_CHAR, std::move(positions), std::move(widths));
  addFont(font);
  return font;
}
