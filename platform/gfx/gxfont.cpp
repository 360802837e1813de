/*
 * Draws strings from a bitmap font whose glyph cells sit in a sheet canvas, each code mapped by
 * cell() to an index into parallel position and width tables. Measuring sums cell widths.
 * Rendering fills a scratch canvas with the text colour, copies each glyph cell onto it left to
 * right, then copies the scratch to the destination. The font frees its sheet and scratch through
 * the graphics object.
 */
#include "platform/gfx/gxfont.h"

#include <utility>

#include "core/util/handles.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"

gxFont::gxFont(gxGraphics* g, gxCanvas* sheet_canvas, int32_t max_width, int32_t h,
               int32_t first_char, int32_t end_char, int32_t default_char,
               std::vector<uint32_t> cell_positions, std::vector<int32_t> cell_widths)
    : graphics(g),
      sheet(sheet_canvas),
      maxWidth(max_width),
      height(h),
      first(first_char),
      end(end_char),
      defaultChar(default_char),
      positions(std::move(cell_positions)),
      widths(std::move(cell_widths)) {
  // Sets white as the sheet's mask colour; white is the colour of its glyph pixels.
  sheet->setMask(0xFFFFFF);
  int32_t w = graphics->getFrontCanvas() ? graphics->getFrontCanvas()->getWidth() : 1;
  scratch = graphics->createCanvas(w, height, 0);
}

gxFont::~gxFont() {
  graphics->freeCanvas(scratch);
  graphics->freeCanvas(sheet);
  handleRelease(handleId);
}

// Index of a code's cell; the default character's for codes outside the
// range; -1 when the font has no such cell.
int32_t gxFont::cell(int32_t code) const {
  int32_t c = isPrintable(code) ? code : defaultChar;
  int32_t i = c - first;
  // The default character can itself lie outside the tables, so both vectors are bounds-checked;
  // with first 32, code 65 gives index 33.
  if (i < 0 || size_t(i) >= widths.size() || size_t(i) >= positions.size()) return -1;
  return i;
}

int32_t gxFont::charWidth(int32_t code) const {
  int32_t i = cell(code);
  return i < 0 ? 0 : widths[size_t(i)];
}

uint32_t gxFont::charPosition(int32_t code) const {
  int32_t i = cell(code);
  return i < 0 ? 0 : positions[size_t(i)];
}

int32_t gxFont::getWidth(const std::string& text) const {
  int32_t w = 0;
  for (char ch : text) w += charWidth(uint8_t(ch));
  return w;
}

void gxFont::render(gxCanvas* dest, uint32_t argb, int32_t x, int32_t y, const std::string& text) {
  int32_t total = getWidth(text);
  if (total <= 0 || height <= 0) return;
  // The wider canvas is made before the old one is freed, so a failed allocation leaves the old
  // scratch intact and draws nothing.
  if (!scratch || scratch->getWidth() < total) {
    gxCanvas* bigger = graphics->createCanvas(total, height, 0);
    if (!bigger) return;
    graphics->freeCanvas(scratch);
    scratch = bigger;
  }
  // Black is the scratch's mask colour: text in black would vanish.
  scratch->setColor(argb);
  if ((scratch->getColor() & 0xFFFFFF) == 0) scratch->setColor(0x000010);
  scratch->rect(0, 0, total, height, true);
  int32_t p = 0;
  for (char ch : text) {
    int32_t i = cell(uint8_t(ch));
    // A missing cell adds no width here or in getWidth, which keeps p within total.
    if (i < 0) continue;
    uint32_t pos = positions[size_t(i)];
    int32_t w = widths[size_t(i)];
    // Positions unpack as x = pos >> 16, y = pos & 0xFFFF; (40 << 16) | 12 is the cell at (40,
    // 12).
    scratch->blit(p, 0, sheet, int32_t(pos >> 16), int32_t(pos & 0xFFFF), w, height, false);
    p += w;
  }
  dest->blit(x, y, scratch, 0, 0, total, height, false);
}
