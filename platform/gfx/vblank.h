// A virtual display refresh of 60 Hz on the monotonic clock: each frame is
// a visible part, scanned line by line, followed by a vertical blank. It
// runs the same with or without a display.
#pragma once
#include <cstdint>

constexpr int64_t VBLANK_PERIOD_US = 1000000 / 60;
// The last part of every frame is the vertical blank.
constexpr int64_t VBLANK_LENGTH_US = VBLANK_PERIOD_US / 20;

// Microseconds of the monotonic clock.
int64_t vblankClockMicros();

// Where a frame stands at a time, for a display of `lines` visible lines.
struct ScanState {
  bool inBlank;
  int32_t scanLine;  // 0 .. lines - 1 while visible; 0 in the blank
};
ScanState scanStateAt(int64_t micros, int32_t lines);
// The start of the next vertical blank after a time.
int64_t nextBlankStart(int64_t micros);

// Returns at the start of the next vertical blank.
void waitForVerticalBlank();
bool inVerticalBlank();
// The line being scanned; false (and 0) while in the blank.
bool currentScanLine(int32_t lines, int32_t* line);
