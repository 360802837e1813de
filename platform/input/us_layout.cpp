#include "platform/input/us_layout.h"

namespace {

// Per key code below 0x80: the character plain, with Shift, with Control and
// with Shift and Control (0 for none).
struct KeyCharacters {
  uint8_t plain, shifted, control, shiftControl;
};

struct LayoutTable {
  KeyCharacters keys[0x80] = {};

  void set(int code, int plain, int shifted, int control = 0, int shift_control = 0) {
    keys[code] = {uint8_t(plain), uint8_t(shifted), uint8_t(control), uint8_t(shift_control)};
  }
  void row(int first, const char* plain, const char* shifted) {
    for (int i = 0; plain[i]; ++i) set(first + i, plain[i], shifted[i]);
  }
  void letters(int first, const char* row) {
    for (int i = 0; row[i]; ++i) {
      int c = row[i], control = c - 'a' + 1;
      set(first + i, c, c - 'a' + 'A', control, control);
    }
  }

  LayoutTable() {
    set(0x01, 27, 27, 27);               // Escape
    row(0x02, "1234567890", "!@#$%^&*()");
    set(0x07, '6', '^', 0, 30);
    set(0x0C, '-', '_', 0, 31);
    set(0x0D, '=', '+');
    set(0x0E, 8, 8, 127);                // Backspace
    set(0x0F, 9, 9);                     // Tab
    letters(0x10, "qwertyuiop");
    set(0x1A, '[', '{', 27);
    set(0x1B, ']', '}', 29);
    set(0x1C, 13, 13, 10);               // Enter
    letters(0x1E, "asdfghjkl");
    row(0x27, ";'`", ":\"~");
    set(0x2B, '\\', '|', 28);
    letters(0x2C, "zxcvbnm");
    row(0x33, ",./", "<>?");
    set(0x37, '*', '*');                 // keypad *
    set(0x39, ' ', ' ', ' ');            // Space
    set(0x4A, '-', '-');                 // keypad -
    set(0x4E, '+', '+');                 // keypad +
    set(0x56, '\\', '|', 28);            // the key between left Shift and Z
  }
};

const LayoutTable layout;

}  // namespace

int32_t usLayoutCharacter(int32_t code, bool shift, bool control) {
  // Of the extended keys only keypad Enter and keypad / type, as their
  // main-keyboard twins do; the others (media keys, Print Screen, ...) type nothing.
  if (code == 0x9C || code == 0xB5) {
    code &= 0x7F;
    if (code == 0x35) shift = false;
  }
  if (code < 1 || code >= 0x80) return 0;
  const KeyCharacters& k = layout.keys[code];
  if (control) return shift ? k.shiftControl : k.control;
  return shift ? k.shifted : k.plain;
}
