/*
 * Creates and destroys the 2D module's shared state and links its commands. Creation resets every
 * shared setting, closes any 3D scene and frees images before opening the window. Destruction does
 * the same freeing before it closes the graphics object those canvases belong to.
 */
#include "commands/graphics/graphics_module.h"

#include "commands/cmd3d/quarn3d_module.h"
#include "commands/graphics/draw_commands.h"
#include "commands/graphics/graphics_state.h"
#include "commands/graphics/image_commands.h"
#include "commands/graphics/mode_commands.h"
#include "commands/graphics/transform_commands.h"
#include "platform/gfx/gxgraphics.h"
#include "platform/runtime/gxruntime.h"

// A 400 x 300 window from the start, so a program can draw and print before
// it sets a mode.
bool graphics_create() {
  // Nulled first, so freeAllImages below has no scratch canvas to free through gx_graphics, which
  // is not yet open here.
  input_canvas = nullptr;
  tform_filter = true;
  gfx_driver = 0;
  scene3d_close();
  freeAllImages();
  auto_midhandle = false;
  gx_graphics = gx_runtime->openGraphics(400, 300, 0, 0, GFXMODE_WINDOWED);
  if (!gx_graphics) return false;
  // The new window's front buffer starts current, with white on black and the default font.
  resetDrawingState(gx_graphics->getFrontCanvas());
  return true;
}

bool graphics_destroy() {
  scene3d_close();
  freeAllImages();
  gfx_modes.clear();
  if (gx_graphics) {
    gx_runtime->closeGraphics(gx_graphics);
    gx_graphics = nullptr;
  }
  // These are nulled so that no pointer into the closed graphics object remains.
  curr_buffer = nullptr;
  curr_font = nullptr;
  return true;
}

void graphics_link(LinkCallback link) {
  link_mode_commands(link);
  link_draw_commands(link);
  link_image_commands(link);
  link_transform_commands(link);
  text_console_link(link);
}
