/*
 * Image transform commands. Each image command is reduced to a 2x2 matrix and handed to
 * TFormImage, which rebuilds every frame of the image through tformCanvas around that frame's
 * handle. SaveImage writes one frame as a BMP file. link_transform_commands registers each command
 * with its signature.
 */
#include "commands/graphics/transform_commands.h"

#include <cmath>
#include <string>

#include "commands/graphics/bmp_writer.h"
#include "commands/graphics/canvas_transform.h"
#include "commands/graphics/graphics_state.h"
#include "core/runtime/thunk.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"

void TFormImage(int32_t image, float a, float b, float c, float d) {
  qnImage* i = checkImage(image);
  imageFrame(i, 0);
  // The frames are replaced: none may stay the current buffer.
  if (curr_buffer && hasFrame(i, curr_buffer)) makeCurrentBuffer(gx_graphics->getFrontCanvas());
  // The four coefficients go to tformCanvas in the order a, c, b, d.
  const float m[4] = {a, c, b, d};
  // The loop takes each frame by reference, so the new canvas takes the old one's place in the
  // frames vector. The old canvas is freed only after its replacement exists.
  for (gxCanvas*& f : i->frames) {
    int32_t hx, hy;
    f->getHandle(&hx, &hy);
    // A frame whose mapped size makes no canvas stays as it was.
    if (gxCanvas* t = tformCanvas(f, m, hx, hy)) {
      gx_graphics->freeCanvas(f);
      f = t;
    }
  }
}

void ScaleImage(int32_t image, float xscale, float yscale) {
  TFormImage(image, xscale, 0.0f, 0.0f, yscale);
}

void ResizeImage(int32_t image, float width, float height) {
  gxCanvas* f = imageFrame(checkImage(image), 0);
  // The ratios come from frame 0's size and then apply to every frame. For example, a
  // 64-pixel-wide image resized to 128 gets an x scale of 2.
  TFormImage(image, width / float(f->getWidth()), 0.0f, 0.0f, height / float(f->getHeight()));
}

void RotateImage(int32_t image, float angle) {
  // The angle is converted from degrees to radians and negated. For 90 degrees, r is -pi/2, cosine
  // 0 and sine -1, so the call is TFormImage(image, 0, 1, -1, 0).
  const float r = -(angle * 0.017453292f);
  const float cosine = std::cos(r), sine = std::sin(r);
  TFormImage(image, cosine, -sine, sine, cosine);
}

// Any nonzero value turns the switch on.
void TFormFilter(int32_t enable) { tform_filter = enable != 0; }

int32_t SaveImage(int32_t image, qnStr* bmpfile, int32_t frame) {
  std::string file = takeText(bmpfile);
  // The result is whatever saveCanvasBMP answers for the chosen frame.
  return saveCanvasBMP(imageFrame(checkImage(image), frame), file);
}

// A leading %, # or $ marks an integer, float or string result, and the same marks type each
// parameter. "=0" gives frame a default of 0.
void link_transform_commands(LinkCallback link) {
  link("TFormImage%image#a#b#c#d", handler<TFormImage>());
  link("ScaleImage%image#xscale#yscale", handler<ScaleImage>());
  link("ResizeImage%image#width#height", handler<ResizeImage>());
  link("RotateImage%image#angle", handler<RotateImage>());
  link("TFormFilter%enable", handler<TFormFilter>());
  link("%SaveImage%image$bmpfile%frame=0", handler<SaveImage>());
}
