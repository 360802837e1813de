/*
 * Tests the simulated beam timing: a period of visible time mapped evenly onto scan lines,
 * followed by the blank, repeating every VBLANK_PERIOD_US, and where the next blank begins.
 */
#include "platform/gfx/vblank.h"

#include <gtest/gtest.h>

namespace {

TEST(VerticalBlank, ScanlinesRunThenTheBlank) {
  const int64_t visible = VBLANK_PERIOD_US - VBLANK_LENGTH_US;
  ScanState s = scanStateAt(0, 600);
  EXPECT_FALSE(s.inBlank);
  EXPECT_EQ(s.scanLine, 0);
  s = scanStateAt(visible / 2, 600);
  EXPECT_NEAR(s.scanLine, 300, 1);
  s = scanStateAt(visible - 1, 600);
  EXPECT_EQ(s.scanLine, 599);
  // The blank begins exactly at the end of visible time, and during it the scan line reads 0.
  s = scanStateAt(visible, 600);
  EXPECT_TRUE(s.inBlank);
  EXPECT_EQ(s.scanLine, 0);
  // 5 microseconds into a later frame, the beam is in the visible part again.
  s = scanStateAt(VBLANK_PERIOD_US * 1000 + 5, 600);  // frames repeat
  EXPECT_FALSE(s.inBlank);
}

TEST(VerticalBlank, NextBlankStart) {
  const int64_t visible = VBLANK_PERIOD_US - VBLANK_LENGTH_US;
  EXPECT_EQ(nextBlankStart(0), visible);
  EXPECT_EQ(nextBlankStart(visible - 1), visible);
  // In the blank (or at its start), the next one.
  EXPECT_EQ(nextBlankStart(visible), visible + VBLANK_PERIOD_US);
  EXPECT_EQ(nextBlankStart(VBLANK_PERIOD_US - 1), visible + VBLANK_PERIOD_US);
  EXPECT_EQ(nextBlankStart(VBLANK_PERIOD_US), visible + VBLANK_PERIOD_US);
}

}  // namespace
