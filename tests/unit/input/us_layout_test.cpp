/*
 * Checks usLayoutCharacter for key codes, each under a given Shift and Control state, against the
 * character a US layout gives; 0 stands for a key, or a key and modifier state, that types
 * nothing.
 */
#include <gtest/gtest.h>

#include "platform/input/us_layout.h"

namespace {

// One lookup: key code, modifier states and the expected character code, with 0 meaning none.
struct Case {
  int code;
  bool shift, control;
  int expected;
};

const Case cases[] = {
    // letters
    {30, false, false, 'a'}, {30, true, false, 'A'}, {44, false, false, 'z'}, {50, true, false, 'M'},
    {16, false, false, 'q'}, {25, true, false, 'P'},
    // the digit row and its shifted symbols
    {2, false, false, '1'}, {11, false, false, '0'}, {2, true, false, '!'}, {3, true, false, '@'},
    {7, true, false, '^'}, {10, true, false, '('}, {11, true, false, ')'},
    {12, false, false, '-'}, {12, true, false, '_'}, {13, false, false, '='}, {13, true, false, '+'},
    // punctuation
    {26, false, false, '['}, {27, true, false, '}'}, {39, false, false, ';'}, {39, true, false, ':'},
    {40, false, false, '\''}, {40, true, false, '"'}, {41, false, false, '`'}, {41, true, false, '~'},
    {43, false, false, '\\'}, {43, true, false, '|'}, {51, true, false, '<'}, {52, false, false, '.'},
    {53, false, false, '/'}, {53, true, false, '?'}, {86, false, false, '\\'},
    // control characters
    {1, false, false, 27}, {14, false, false, 8}, {15, false, false, 9}, {28, false, false, 13},
    {57, false, false, ' '}, {57, true, false, ' '},
    {30, false, true, 1}, {46, false, true, 3}, {44, true, true, 26}, {28, false, true, 10},
    {14, false, true, 127}, {26, false, true, 27}, {43, false, true, 28}, {27, false, true, 29},
    {7, true, true, 30}, {12, true, true, 31}, {2, false, true, 0}, {3, true, true, 0},
    // keypad: operators type, the digit keys are navigation keys without Num Lock
    {55, false, false, '*'}, {74, false, false, '-'}, {78, true, false, '+'}, {71, false, false, 0},
    {82, false, false, 0}, {83, false, false, 0}, {156, false, false, 13}, {181, false, false, '/'},
    {181, true, false, '/'},
    // keys without characters
    {29, false, false, 0}, {42, false, false, 0}, {56, false, false, 0}, {58, false, false, 0},
    {59, false, false, 0}, {88, false, false, 0}, {157, false, false, 0}, {184, false, false, 0},
    {219, false, false, 0},
    // extended keys sharing a low byte with a letter key type nothing
    {0x90, false, false, 0}, {0xA0, false, false, 0}, {0xAE, false, false, 0}, {0xB0, false, false, 0},
    {0xB7, false, false, 0},
    // not key codes
    {0, false, false, 0}, {256, false, false, 0}, {-1, false, false, 0},
};

// Each case reports its code and both modifier flags on failure.
TEST(UsLayout, Characters) {
  for (const Case& c : cases)
    EXPECT_EQ(usLayoutCharacter(c.code, c.shift, c.control), c.expected)
        << "code " << c.code << " shift " << c.shift << " control " << c.control;
}

}  // namespace
