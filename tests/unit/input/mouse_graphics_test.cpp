// The mouse position from window motion in each kind of graphics mode: a
// window of the graphics' size, a scaled window and a scaled full screen;
// the speeds over a run of motion events; MoveMouse read back.
#include <gtest/gtest.h>

#include "commands/graphics/mode_commands.h"
#include "commands/input/input_module.h"
#include "core/runtime/runtime_interface.h"
#include "platform/runtime/gxruntime.h"
#include "platform/runtime/presenter.h"
#include "tests/support/recording_debugger.h"
#include "tests/unit/input/input_events.h"

namespace {

bool reached_end = false;

void run(void (*entry)()) {
  RecordingDebugger debugger;
  reached_end = false;
  runtimeGetRuntime()->execute(entry, "", &debugger);
  dropEvents();
  EXPECT_TRUE(reached_end);
}

// The mouse position after one motion event at a window position.
void expectAt(int wx, int wy, int x, int y) {
  pushMotion(wx, wy);
  EXPECT_EQ(MouseX(), x) << "window " << wx << "," << wy;
  EXPECT_EQ(MouseY(), y) << "window " << wx << "," << wy;
}

void windowSize(int* w, int* h) { SDL_GetWindowSize(gx_runtime->window, w, h); }

TEST(MouseInGraphics, AWindowOfTheGraphicsSizeMapsOneToOne) {
  run([] {
    Graphics(640, 480, 0, 2);
    dropEvents();
    expectAt(100, 50, 100, 50);
    expectAt(639, 479, 639, 479);
    expectAt(0, 0, 0, 0);
    reached_end = true;
  });
}

// The scaled window keeps the 400 x 300 size of the window it replaced; a
// captured mouse beyond it reads as the nearest edge.
TEST(MouseInGraphics, AScaledWindowScalesAndClampsToTheEdge) {
  run([] {
    Graphics(640, 480, 0, 3);
    dropEvents();
    int w, h;
    windowSize(&w, &h);
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 300);
    expectAt(200, 150, 320, 240);
    expectAt(399, 299, 638, 478);
    expectAt(450, 350, 639, 479);
    expectAt(-20, -1, 0, 0);
    expectAt(1, 1, 1, 1);  // 1.6 truncated
    reached_end = true;
  });
}

// Full screen shows the graphics as large as they fit, centred: positions
// are taken relative to that picture and clamped to it.
TEST(MouseInGraphics, ScaledFullScreenMapsThePictureArea) {
  run([] {
    Graphics(320, 200, 16, 1);
    dropEvents();
    ASSERT_EQ(gfx_mode, GFX_FULLSCREEN);
    int w, h;
    windowSize(&w, &h);
    SDL_Rect area = presentArea(320, 200, w, h, PRESENT_FIT);
    ASSERT_GT(area.w, 320);  // the desktop is larger than 320 x 200
    expectAt(area.x + area.w / 2, area.y + area.h / 2, 160, 100);
    expectAt(area.x, area.y, 0, 0);
    expectAt(area.x + area.w - 1, area.y + area.h - 1, 319, 199);
    expectAt(w - 1, h - 1, 319, 199);
    expectAt(0, 0, 0, 0);
    reached_end = true;
  });
}

TEST(MouseInGraphics, SpeedsAddUpOverMotionEvents) {
  run([] {
    Graphics(640, 480, 0, 2);
    dropEvents();
    pushMotion(10, 20);
    MouseXSpeed();
    MouseYSpeed();
    int sum_x = 0, sum_y = 0;
    const int path[][2] = {{15, 25}, {100, 5}, {3, 470}, {639, 0}, {320, 240}};
    for (const auto& p : path) {
      pushMotion(p[0], p[1]);
      // Several events between two queries count together.
      pushMotion(p[0] / 2, p[1] / 2);
      pushMotion(p[0], p[1]);
      sum_x += MouseXSpeed();
      sum_y += MouseYSpeed();
    }
    EXPECT_EQ(sum_x, 320 - 10);
    EXPECT_EQ(sum_y, 240 - 20);
    EXPECT_EQ(MouseXSpeed(), 0);
    EXPECT_EQ(MouseYSpeed(), 0);
    reached_end = true;
  });
}

// MoveMouse puts the cursor on the window pixel that maps back to the
// position asked for, in each kind of mode.
TEST(MouseInGraphics, MoveMouseReadsBackTheSamePosition) {
  run([] {
    struct Mode {
      int w, h, depth, mode;
    };
    const Mode modes[] = {{640, 480, 0, 2}, {640, 480, 0, 3}, {320, 200, 16, 1}};
    const int points[][2] = {{0, 0}, {1, 1}, {123, 77}, {319, 199}, {200, 150}};
    for (const Mode& m : modes) {
      Graphics(m.w, m.h, m.depth, m.mode);
      dropEvents();
      for (const auto& p : points) {
        MoveMouse(p[0], p[1]);
        EXPECT_EQ(MouseX(), p[0]) << "mode " << m.mode;
        EXPECT_EQ(MouseY(), p[1]) << "mode " << m.mode;
        EXPECT_EQ(MouseXSpeed(), 0);
        EXPECT_EQ(MouseYSpeed(), 0);
      }
    }
    reached_end = true;
  });
}

}  // namespace
