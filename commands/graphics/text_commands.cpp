/*
 * Draws text on curr_buffer and manages the current font, curr_font, which SetFont and FreeFont
 * keep in step with the buffer's own font. Fonts are loaded through gx_graphics and registered
 * under HK_FONT handles; the measuring helpers give 0 when curr_font is null.
 */
#include "commands/graphics/text_commands.h"

#include <string>

#include "commands/graphics/graphics_state.h"
#include "core/runtime/handle_check.h"
#include "core/runtime/thunk.h"
#include "core/util/handles.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxfont.h"
#include "platform/gfx/gxgraphics.h"

namespace {

// Checked in every mode: a wrong handle must never reach a font's memory.
gxFont* checkFont(int32_t handle) {
  return checkedHandle<gxFont>(handle, handleMask(HK_FONT), "Font does not exist");
}

}  // namespace

// curr_font is null after closeMode until something sets it again.
int32_t currentFontHeight() { return curr_font ? curr_font->getHeight() : 0; }

int32_t currentTextWidth(const std::string& text) {
  return curr_font ? curr_font->getWidth(text) : 0;
}

void Text(int32_t x, int32_t y, qnStr* text, int32_t centre_x, int32_t centre_y) {
  std::string t = takeText(text);
  // Wrapping subtraction: a centred string near the edge of the integer
  // range moves as the machine arithmetic would, without overflow.
  if (centre_x) x = int32_t(uint32_t(x) - uint32_t(currentTextWidth(t) / 2));
  if (centre_y) y = int32_t(uint32_t(y) - uint32_t(currentFontHeight() / 2));
  curr_buffer->text(x, y, t);
}

int32_t LoadFont(qnStr* fontname, int32_t height, int32_t bold, int32_t italic,
                 int32_t underline) {
  std::string name = takeText(fontname);
  // The style bits are bold 1, italic 2 and underline 4, so bold with underline gives 5.
  int32_t flags = (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0);
  gxFont* font = gx_graphics->loadFont(name, height, flags);
  // A font that cannot be loaded gives 0, not an error.
  return font ? handOut(font->handleId, HK_FONT, font) : 0;
}

void SetFont(int32_t font) {
  curr_font = checkFont(font);
  curr_buffer->setFont(curr_font);
}

void FreeFont(int32_t font) {
  gxFont* f = checkFont(font);
  if (f == curr_font) {
    // The default replaces the freed font on the current buffer before the font is freed.
    curr_font = gx_graphics->getDefaultFont();
    curr_buffer->setFont(curr_font);
  }
  // Every other canvas still holding the font falls back to the default.
  gx_graphics->freeFont(f);
}

int32_t FontWidth() { return curr_font ? curr_font->getMaxWidth() : 0; }

int32_t FontHeight() { return currentFontHeight(); }

int32_t StringWidth(qnStr* string) { return currentTextWidth(takeText(string)); }

int32_t StringHeight(qnStr* string) {
  // The string is taken but does not change the result; only the font height is returned.
  takeText(string);
  return currentFontHeight();
}

void link_text_commands(LinkCallback link) {
  link("Text%x%y$text%centre_x=0%centre_y=0", handler<Text>());
  link("%LoadFont$fontname%height=12%bold=0%italic=0%underline=0", handler<LoadFont>());
  link("SetFont%font", handler<SetFont>());
  link("FreeFont%font", handler<FreeFont>());
  link("%FontWidth", handler<FontWidth>());
  link("%FontHeight", handler<FontHeight>());
  link("%StringWidth$string", handler<StringWidth>());
  link("%StringHeight$string", handler<StringHeight>());
}
