// The graphics commands run in-process as a program runs them (debug mode,
// with a recording debugger), for what only the module's state shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "commands/graphics/draw_commands.h"
#include "commands/graphics/graphics_state.h"
#include "commands/graphics/image_commands.h"
#include "commands/graphics/mode_commands.h"
#include "commands/graphics/transform_commands.h"
#include "core/runtime/runtime_interface.h"
#include "core/runtime/thunk.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/gxruntime.h"
#include "tests/support/recording_debugger.h"

namespace {

bool reached_end = false;

RecordingDebugger run(void (*entry)()) {
  RecordingDebugger debugger;
  reached_end = false;
  runtimeGetRuntime()->execute(entry, "", &debugger);
  return debugger;
}

TEST(GraphicsCommands, TheRunStartsInA400By300WindowDrawingOnTheFrontBuffer) {
  run([] {
    EXPECT_EQ(GraphicsWidth(), 400);
    EXPECT_EQ(GraphicsHeight(), 300);
    EXPECT_EQ(gfx_mode, GFX_WINDOW);
    EXPECT_EQ(GraphicsBuffer(), FrontBuffer());
    EXPECT_EQ(curr_color, 0xFFFFFFFFu);
    EXPECT_EQ(curr_cls_color, 0u);
    EXPECT_TRUE(tform_filter);
    EXPECT_FALSE(auto_midhandle);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

// In debug mode mode 0 is a window; Graphics3D draws on the back buffer;
// EndGraphics goes back to the first window.
TEST(GraphicsCommands, ModesAndTheBufferEachMakesCurrent) {
  run([] {
    Graphics(640, 480, 16, 0);
    EXPECT_EQ(gfx_mode, GFX_WINDOW);
    EXPECT_EQ(GraphicsWidth(), 640);
    EXPECT_EQ(GraphicsBuffer(), FrontBuffer());
    Graphics(320, 240, 16, 3);
    EXPECT_EQ(gfx_mode, GFX_SCALED_WINDOW);
    Graphics(320, 240, 16, 1);
    EXPECT_EQ(gfx_mode, GFX_FULLSCREEN);
    EXPECT_EQ(GraphicsDepth(), 16);
    EXPECT_NE(FrontBuffer(), BackBuffer());
    Graphics3D(640, 480, 0, 2);
    EXPECT_EQ(gfx_mode, GFX_WINDOW);
    EXPECT_EQ(GraphicsBuffer(), BackBuffer());
    SetGfxDriver(1);
    EndGraphics();
    EXPECT_EQ(GraphicsWidth(), 400);
    EXPECT_EQ(GraphicsHeight(), 300);
    EXPECT_EQ(gfx_mode, GFX_WINDOW);
    EXPECT_EQ(GraphicsBuffer(), FrontBuffer());
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

// A new mode replaces the graphics object: every image and buffer handle of
// the old one is dead, whatever the program kept.
TEST(GraphicsCommands, AModeChangeKillsTheOldHandles) {
  static int32_t image, buffer, frame_buffer;
  RecordingDebugger d = run([] {
    image = CreateImage(8, 8, 2);
    buffer = BackBuffer();
    frame_buffer = ImageBuffer(image, 1);
    Graphics(200, 100, 0, 2);
    EXPECT_EQ(image_set.size(), 0u);
    qnThunk<ImageWidth>::call(image);
  });
  EXPECT_EQ(d.count("error: Image does not exist"), 1);
  d = run([] { qnThunk<SetBuffer>::call(buffer); });
  EXPECT_EQ(d.count("error: Buffer does not exist"), 1);
  d = run([] { qnThunk<Cls>::call(), qnThunk<ReadPixel>::call(0, 0, frame_buffer); });
  EXPECT_EQ(d.count("error: Buffer does not exist"), 1);
}

TEST(GraphicsCommands, FreeingTheImageBeingDrawnOnLeavesTheFrontBufferCurrent) {
  run([] {
    Graphics3D(64, 48, 0, 2);  // the back buffer is current
    int32_t image = CreateImage(8, 8, 3);
    SetBuffer(ImageBuffer(image, 2));
    cursor_x = 7;
    cursor_y = 9;
    Color(1, 2, 3);
    FreeImage(image);
    EXPECT_EQ(GraphicsBuffer(), FrontBuffer());
    EXPECT_EQ(cursor_x, 0);
    EXPECT_EQ(cursor_y, 0);
    EXPECT_EQ(curr_buffer->getColor(), 0xFF010203u);
    FreeImage(image);  // unknown handles are ignored
    FreeImage(0);
    FreeImage(FrontBuffer());
    EXPECT_EQ(GraphicsWidth(), 64);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

// A transform replaces the frames, so the current buffer moves off them;
// a texture (or any canvas freed elsewhere) gives way to the back buffer.
TEST(GraphicsCommands, NoCurrentBufferOutlivesItsCanvas) {
  run([] {
    Graphics3D(64, 48, 0, 2);
    int32_t image = CreateImage(8, 8, 1);
    int32_t old_buffer = ImageBuffer(image, 0);
    SetBuffer(old_buffer);
    ScaleImage(image, 2.0f, 2.0f);
    EXPECT_EQ(GraphicsBuffer(), FrontBuffer());
    EXPECT_EQ(ImageWidth(image), 16);
    EXPECT_NE(ImageBuffer(image, 0), old_buffer);

    gxCanvas* texture = gx_graphics->createCanvas(16, 16, 0);
    SetBuffer(bufferHandle(texture));
    beforeFreeingCanvas(texture);
    gx_graphics->freeCanvas(texture);
    EXPECT_EQ(GraphicsBuffer(), BackBuffer());
    beforeFreeingCanvas(nullptr);
    EXPECT_EQ(GraphicsBuffer(), BackBuffer());
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST(GraphicsCommands, GammaLevelsAreClampedBeforeTheyAreStored) {
  run([] {
    EXPECT_EQ(GammaRed(128), 128.0f);
    SetGamma(0, 0, 0, -10.0f, 300.0f, 128.0f);
    EXPECT_EQ(gx_graphics->gammaRamp[0], 0);
    EXPECT_EQ(gx_graphics->gammaRamp[256], 65535);
    EXPECT_EQ(gx_graphics->gammaRamp[512], 32896);
    EXPECT_EQ(GammaGreen(0), 255.0f);
    EXPECT_EQ(GammaBlue(0), 128.0f);
    SetGamma(1, 1, 1, std::nanf(""), -INFINITY, INFINITY);
    EXPECT_EQ(GammaRed(1), 0.0f);
    EXPECT_EQ(GammaGreen(1), 0.0f);
    EXPECT_EQ(GammaBlue(1), 255.0f);
    UpdateGamma(1);
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

TEST(GraphicsCommands, ModeListIsEmptyUntilCountedAndAfterSetGfxDriver) {
  RecordingDebugger d = run([] {
    EXPECT_EQ(CountGfxDrivers(), 1);
    EXPECT_EQ(takeText(GfxDriverName(1)), "Primary Display Driver");
    EXPECT_EQ(GfxDriver3D(1), 1);
    int32_t n = CountGfxModes();
    ASSERT_GT(n, 0);
    EXPECT_EQ(size_t(n), gfx_modes.size());
    EXPECT_EQ(GfxModeWidth(1), 640);
    EXPECT_EQ(GfxModeHeight(1), 480);
    EXPECT_EQ(GfxModeDepth(1), 16);
    EXPECT_EQ(GfxModeDepth(2), 32);
    EXPECT_EQ(GfxMode3D(1), 1);
    EXPECT_EQ(CountGfxModes3D(), n);  // every mode of the one driver renders 3D
    EXPECT_EQ(GfxModeExists(800, 600, 32), 1);
    EXPECT_EQ(GfxModeExists(800, 600, 24), 0);
    EXPECT_EQ(GfxMode3DExists(1024, 768, 16), 1);
    SetGfxDriver(1);
    EXPECT_TRUE(gfx_modes.empty());
    EXPECT_EQ(GfxModeExists(640, 480, 16), 1);  // asks the runtime, not the list
    qnThunk<GfxModeWidth>::call(1);
  });
  EXPECT_EQ(d.count("error: Illegal graphics mode index"), 1);
}

// VWait waits for the next vertical blank whatever frame count it is given.
TEST(GraphicsCommands, VWaitWaitsForOneBlank) {
  static uint32_t shortest;
  run([] {
    shortest = UINT32_MAX;
    for (int i = 0; i < 3; ++i) {
      uint32_t t0 = monotonicMilliseconds();
      VWait(5);
      shortest = std::min(shortest, monotonicMilliseconds() - t0);
    }
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
  EXPECT_LT(shortest, 50u);  // five blanks take at least 66 ms
}

// The fast pixel commands make no checks of the program's, but a point
// outside the buffer, or a buffer not locked, never reaches memory.
TEST(GraphicsCommands, FastPixelsStayInsideTheLockedBuffer) {
  run([] {
    int32_t image = CreateImage(4, 4, 1);
    int32_t b = ImageBuffer(image, 0);
    WritePixelFast(1, 1, 0xFF00FF00, b);  // not locked: nothing
    EXPECT_EQ(ReadPixel(1, 1, b), int32_t(0xFF000000));
    LockBuffer(b);
    const int32_t outside[][2] = {
        {-1, 0}, {4, 0}, {0, 4}, {0, -1}, {INT32_MIN, 0}, {0, INT32_MAX}, {1 << 30, 1 << 30}};
    for (const auto& p : outside) {
      WritePixelFast(p[0], p[1], 0xFFFFFFFF, b);
      EXPECT_EQ(ReadPixelFast(p[0], p[1], b), 0);
      CopyPixelFast(p[0], p[1], b, 0, 0, b);
      CopyPixelFast(0, 0, b, p[0], p[1], b);
    }
    int32_t before = ImageBuffer(image, 0);
    WritePixelFast(3, 3, 0xFF123456, b);
    EXPECT_EQ(ReadPixelFast(3, 3, b), int32_t(0xFF123456));
    CopyPixelFast(3, 3, b, 0, 0, b);
    EXPECT_EQ(ReadPixelFast(0, 0, b), int32_t(0xFF123456));
    UnlockBuffer(b);
    EXPECT_EQ(ImageBuffer(image, 0), before);
    EXPECT_EQ(ReadPixelFast(3, 3, b), 0);  // unlocked again
    // Nothing outside the 4 x 4 pixels changed.
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        bool set = (x == 3 && y == 3) || (x == 0 && y == 0);
        EXPECT_EQ(ReadPixel(x, y, b), int32_t(set ? 0xFF123456 : 0xFF000000)) << x << "," << y;
      }
    reached_end = true;
  });
  EXPECT_TRUE(reached_end);
}

}  // namespace
