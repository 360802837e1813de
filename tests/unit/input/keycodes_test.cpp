/*
 * Checks keyCodeFromScancode against a table of SDL scancodes and expected codes, checks that the
 * digit, function and letter rows count up one by one, and checks that unmapped or out-of-range
 * scancodes give 0. It also sweeps every SDL scancode and requires each nonzero code to be in
 * 1..255 and used only once, except for two named pairs.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <map>

#include "platform/input/keycodes.h"

namespace {

// One expected result: the scancode passed in and the code keyCodeFromScancode must return for it.
struct Mapping {
  SDL_Scancode scancode;
  int code;
};

// Main block, keypad and the extended keys (0x80 added to their scan code).
const Mapping known[] = {
    {SDL_SCANCODE_ESCAPE, 1},        {SDL_SCANCODE_1, 2},           {SDL_SCANCODE_0, 11},
    {SDL_SCANCODE_BACKSPACE, 14},    {SDL_SCANCODE_TAB, 15},        {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_P, 25},            {SDL_SCANCODE_RETURN, 28},     {SDL_SCANCODE_LCTRL, 29},
    {SDL_SCANCODE_A, 30},            {SDL_SCANCODE_L, 38},          {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_LSHIFT, 42},       {SDL_SCANCODE_BACKSLASH, 43},  {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_M, 50},            {SDL_SCANCODE_SLASH, 53},      {SDL_SCANCODE_RSHIFT, 54},
    {SDL_SCANCODE_KP_MULTIPLY, 55},  {SDL_SCANCODE_LALT, 56},       {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},     {SDL_SCANCODE_F1, 59},         {SDL_SCANCODE_F10, 68},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69}, {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_MINUS, 74},     {SDL_SCANCODE_KP_PLUS, 78},    {SDL_SCANCODE_KP_0, 82},
    {SDL_SCANCODE_KP_PERIOD, 83},    {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},          {SDL_SCANCODE_F13, 100},       {SDL_SCANCODE_F24, 118},          {SDL_SCANCODE_KP_ENTER, 156},  {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_KP_DIVIDE, 181},   {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},       {SDL_SCANCODE_HOME, 199},      {SDL_SCANCODE_UP, 200},
    {SDL_SCANCODE_PAGEUP, 201},      {SDL_SCANCODE_LEFT, 203},      {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},         {SDL_SCANCODE_DOWN, 208},      {SDL_SCANCODE_PAGEDOWN, 209},
    {SDL_SCANCODE_INSERT, 210},      {SDL_SCANCODE_DELETE, 211},    {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},        {SDL_SCANCODE_APPLICATION, 221},
    {SDL_SCANCODE_NONUSHASH, 43},    {SDL_SCANCODE_MUTE, 160},      {SDL_SCANCODE_AUDIOMUTE, 160},
};

TEST(KeyCodes, KnownKeys) {
  // On failure the scancode's SDL name is streamed, so the failing key can be told apart without
  // its number.
  for (const Mapping& m : known)
    EXPECT_EQ(keyCodeFromScancode(m.scancode), m.code) << SDL_GetScancodeName(m.scancode);
}

TEST(KeyCodes, RowsAreContiguous) {
  // These loops rely on SDL_SCANCODE_1..0 and F1..F10 being consecutive in SDL's enumeration. The
  // sum is an int, so the function is fed plain integers here, as in the invalid-input test.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(keyCodeFromScancode(SDL_SCANCODE_1 + i), 2 + i);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(keyCodeFromScancode(SDL_SCANCODE_F1 + i), 59 + i);
  // Letters are looked up by name because SDL numbers them alphabetically, not in keyboard order.
  const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  // Code of the first key of each row, so that for example W, at index 1 of the first row, expects
  // 17.
  const int first[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; rows[r][i]; ++i) {
      // A one-letter, NUL-terminated name for SDL_GetScancodeFromName.
      char name[2] = {rows[r][i], 0};
      EXPECT_EQ(keyCodeFromScancode(SDL_GetScancodeFromName(name)), first[r] + i) << name;
    }
}

TEST(KeyCodes, UnknownAndInvalidScancodesGiveZero) {
  EXPECT_EQ(keyCodeFromScancode(SDL_SCANCODE_UNKNOWN), 0);
  EXPECT_EQ(keyCodeFromScancode(SDL_SCANCODE_KP_HEXADECIMAL), 0);
  // Negative, end-of-enumeration and far larger values must all be rejected with 0 rather than
  // read out of range.
  EXPECT_EQ(keyCodeFromScancode(-1), 0);
  EXPECT_EQ(keyCodeFromScancode(SDL_NUM_SCANCODES), 0);
  EXPECT_EQ(keyCodeFromScancode(1 << 30), 0);
}

// Each code names one key, except the pairs that are the same key to the system.
TEST(KeyCodes, CodesAreInRangeAndDistinct) {
  // Holds the first scancode that produced each code. Scancodes are visited in ascending order, so
  // for a twin pair the stored one is the pair's first member.
  std::map<int, int> seen;  // code -> scancode
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) {
    int code = keyCodeFromScancode(s);
    // Zero marks an unmapped scancode and is left out of the range and uniqueness checks.
    if (!code) continue;
    EXPECT_GE(code, 1);
    EXPECT_LE(code, 255);
    auto it = seen.find(code);
    if (it == seen.end()) {
      seen[code] = s;
      continue;
    }
    // Only these two ordered pairs may share a code. Any other duplicate fails and names both
    // scancodes.
    bool twin = (it->second == SDL_SCANCODE_BACKSLASH && s == SDL_SCANCODE_NONUSHASH) ||
                (it->second == SDL_SCANCODE_MUTE && s == SDL_SCANCODE_AUDIOMUTE);
    EXPECT_TRUE(twin) << "code " << code << " for " << SDL_GetScancodeName(SDL_Scancode(it->second))
                      << " and " << SDL_GetScancodeName(SDL_Scancode(s));
  }
}

}  // namespace
