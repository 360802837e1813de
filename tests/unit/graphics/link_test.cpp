/*
 * Checks that graphics_link hands its callback every graphics command in one fixed order, each
 * with a non-null handler of its own. The callback only appends to a file-level list, and the test
 * then compares every name string in full. A changed order, parameter name, type mark or default
 * value therefore fails at its index. Counting distinct addresses catches two commands bound to
 * the same function.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "commands/graphics/graphics_module.h"
#include "commands/graphics/graphics_state.h"

namespace {

// Filled by record, which the registration calls once per command with its signature and handler
// address.
std::vector<std::pair<std::string, void*>> entries;
void record(const char* name, void* address) { entries.push_back({name, address}); }

TEST(GraphicsLink, AllCommandsInOrder) {
  // Cleared first so a repeated run of the test does not start with the last run's entries.
  entries.clear();
  graphics_link(record);
  // Listed in registration order, from the driver and mode queries through drawing, images,
  // transforms, text, movies and the console.
  const char* expected[] = {
      "%CountGfxDrivers", "$GfxDriverName%driver", "SetGfxDriver%driver", "%GfxDriver3D%driver",
      "%CountGfxModes", "%CountGfxModes3D", "%GfxModeWidth%mode", "%GfxModeHeight%mode",
      "%GfxModeDepth%mode", "%GfxMode3D%mode", "%GfxModeExists%width%height%depth",
      "%GfxMode3DExists%width%height%depth", "%Windowed3D", "%TotalVidMem", "%AvailVidMem",
      "Graphics%width%height%depth=0%mode=0", "Graphics3D%width%height%depth=0%mode=0",
      "EndGraphics", "SetGamma%src_red%src_green%src_blue#dest_red#dest_green#dest_blue",
      "UpdateGamma%calibrate=0", "#GammaRed%red", "#GammaGreen%green", "#GammaBlue%blue",
      "%FrontBuffer", "%BackBuffer", "SetBuffer%buffer", "%GraphicsBuffer",
      "%LoadBuffer%buffer$bmpfile", "%SaveBuffer%buffer$bmpfile", "%ScanLine", "VWait%frames=1",
      "Flip%vwait=1", "%GraphicsWidth", "%GraphicsHeight", "%GraphicsDepth", "ShowPointer",
      "HidePointer",
      // Drawing and pixels.
      "Origin%x%y", "Viewport%x%y%width%height", "Color%red%green%blue", "ClsColor%red%green%blue",
      "GetColor%x%y", "%ColorRed", "%ColorGreen", "%ColorBlue", "Cls", "Plot%x%y",
      "Line%x1%y1%x2%y2", "Rect%x%y%width%height%solid=1", "Oval%x%y%width%height%solid=1",
      "CopyRect%source_x%source_y%width%height%dest_x%dest_y%src_buffer=0%dest_buffer=0",
      "LockBuffer%buffer=0", "UnlockBuffer%buffer=0", "%ReadPixel%x%y%buffer=0",
      "WritePixel%x%y%argb%buffer=0", "%ReadPixelFast%x%y%buffer=0",
      "WritePixelFast%x%y%argb%buffer=0",
      "CopyPixel%src_x%src_y%src_buffer%dest_x%dest_y%dest_buffer=0",
      "CopyPixelFast%src_x%src_y%src_buffer%dest_x%dest_y%dest_buffer=0",
      // Images.
      "%LoadImage$bmpfile", "%LoadAnimImage$bmpfile%cellwidth%cellheight%first%count",
      "%CreateImage%width%height%frames=1", "%CopyImage%image", "FreeImage%image",
      "GrabImage%image%x%y%frame=0", "%ImageBuffer%image%frame=0", "DrawImage%image%x%y%frame=0",
      "DrawBlock%image%x%y%frame=0",
      "DrawImageRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0",
      "DrawBlockRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0",
      "TileImage%image%x=0%y=0%frame=0", "TileBlock%image%x=0%y=0%frame=0",
      "MaskImage%image%red%green%blue", "HandleImage%image%x%y", "MidHandle%image",
      "AutoMidHandle%enable", "%ImageWidth%image", "%ImageHeight%image", "%ImageXHandle%image",
      "%ImageYHandle%image", "%ImagesOverlap%image1%x1%y1%image2%x2%y2",
      "%ImagesCollide%image1%x1%y1%frame1%image2%x2%y2%frame2",
      "%RectsOverlap%x1%y1%width1%height1%x2%y2%width2%height2",
      "%ImageRectOverlap%image%x%y%rect_x%rect_y%rect_width%rect_height",
      "%ImageRectCollide%image%x%y%frame%rect_x%rect_y%rect_width%rect_height",
      // Transforms.
      "TFormImage%image#a#b#c#d", "ScaleImage%image#xscale#yscale",
      "ResizeImage%image#width#height", "RotateImage%image#angle", "TFormFilter%enable",
      "%SaveImage%image$bmpfile%frame=0",
      // Text and fonts, movies, the console.
      "Text%x%y$text%centre_x=0%centre_y=0",
      "%LoadFont$fontname%height=12%bold=0%italic=0%underline=0", "SetFont%font",
      "FreeFont%font", "%FontWidth", "%FontHeight", "%StringWidth$string",
      "%StringHeight$string", "%OpenMovie$file", "%DrawMovie%movie%x=0%y=0%w=-1%h=-1",
      "%MovieWidth%movie", "%MovieHeight%movie", "%MoviePlaying%movie", "CloseMovie%movie",
      "Write$string", "Print$string=\"\"", "$Input$prompt=\"\"", "Locate%x%y"};
  // Asserted rather than expected, so the loop below never indexes past either array.
  ASSERT_EQ(entries.size(), std::size(expected));
  // Holds each distinct handler address; repeats collapse into one.
  std::set<void*> handlers;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The printed index points at the first command out of place.
    EXPECT_EQ(entries[i].first, expected[i]) << i;
    // A null address would leave that command with nothing to call; its signature is printed to
    // name it.
    EXPECT_NE(entries[i].second, nullptr) << expected[i];
    handlers.insert(entries[i].second);
  }
  // Every command needs its own function: equal sizes mean no address repeats.
  EXPECT_EQ(handlers.size(), entries.size());  // one handler each
}

}  // namespace
