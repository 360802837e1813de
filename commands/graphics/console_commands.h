// The text console: Write, Print and Input always draw on the front buffer
// at a cursor of their own, scrolling it up when the cursor runs off its
// bottom; Locate moves the cursor.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"

class gxCanvas;

void Write(qnStr* string);
void Print(qnStr* string);
qnStr* Input(qnStr* prompt);
void Locate(int32_t x, int32_t y);

// Around every console command: the front buffer drawn on with origin and
// handle (0, 0), a whole-buffer viewport and the current font and colour,
// scrolled up first when the cursor's line runs off its bottom; then its own
// settings back and the message pump, which may end the program quietly.
gxCanvas* prepareConsole();
void completeConsole(gxCanvas* front);

void link_console_commands(LinkCallback link);
