/*
 * Simulates a 60 Hz refresh on the steady clock with no display query: scanStateAt turns a time
 * into blank or scan line, nextBlankStart finds the next blank, and the public calls apply them to
 * the current time.
 */
#include "platform/gfx/vblank.h"

#include <chrono>
#include <thread>

int64_t vblankClockMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {
constexpr int64_t VISIBLE_US = VBLANK_PERIOD_US - VBLANK_LENGTH_US;
}

ScanState scanStateAt(int64_t micros, int32_t lines) {
  int64_t phase = micros % VBLANK_PERIOD_US;
  // Keeps negative times in 0 .. period - 1.
  if (phase < 0) phase += VBLANK_PERIOD_US;
  if (phase >= VISIBLE_US || lines <= 0) return {phase >= VISIBLE_US, 0};
  return {false, int32_t(phase * lines / VISIBLE_US)};
}

int64_t nextBlankStart(int64_t micros) {
  int64_t frame = micros - ((micros % VBLANK_PERIOD_US) + VBLANK_PERIOD_US) % VBLANK_PERIOD_US;
  int64_t start = frame + VISIBLE_US;
  return start > micros ? start : start + VBLANK_PERIOD_US;
}

void waitForVerticalBlank() {
  int64_t now = vblankClockMicros();
  int64_t until = nextBlankStart(now);
  std::this_thread::sleep_for(std::chrono::microseconds(until - now));
}

bool inVerticalBlank() { return scanStateAt(vblankClockMicros(), 1).inBlank; }

bool currentScanLine(int32_t lines, int32_t* line) {
  ScanState s = scanStateAt(vblankClockMicros(), lines);
  *line = s.scanLine;
  return !s.inBlank;
}
