#pragma once
#include <cstdint>

// The character a key code types on a US keyboard with the given modifiers
// held, or 0 when it types none. Caps Lock and Num Lock count as off, so the
// keypad's digit keys are its navigation keys and type nothing. Alt changes
// nothing on this layout.
int32_t usLayoutCharacter(int32_t code, bool shift, bool control);
