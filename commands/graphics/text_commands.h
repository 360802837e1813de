// Text on the current buffer and the fonts it is drawn in: loading, choosing
// and freeing fonts, and measuring strings in the current font.
#pragma once
#include <cstdint>
#include <string>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"

void Text(int32_t x, int32_t y, qnStr* text, int32_t centre_x, int32_t centre_y);
int32_t LoadFont(qnStr* fontname, int32_t height, int32_t bold, int32_t italic,
                 int32_t underline);
void SetFont(int32_t font);
void FreeFont(int32_t font);
int32_t FontWidth();
int32_t FontHeight();
int32_t StringWidth(qnStr* string);
int32_t StringHeight(qnStr* string);

// The current font's height and a string's width in it; 0 without a font
// (a machine without any scalable font).
int32_t currentFontHeight();
int32_t currentTextWidth(const std::string& text);

void link_text_commands(LinkCallback link);
