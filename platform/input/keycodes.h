#pragma once

// The system's key code (1 to 255: the PC keyboard scan code, plus 0x80 for
// extended keys) of an SDL scan code; 0 for a key it has no code for.
int keyCodeFromScancode(int sdl_scancode);
