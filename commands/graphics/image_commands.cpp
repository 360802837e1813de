/*
 * Runs the image commands: an image is a qnImage whose frames are gxCanvas objects, kept in
 * image_set and known to scripts by its handle id. Loading, creating and copying build a frame
 * vector for newImage; if a canvas cannot be made, they free the frames made so far and return 0.
 * Other commands reach a canvas through frameOf and blit to or from curr_buffer, the shared
 * current canvas. The shared auto_midhandle flag is read whenever a frame is made.
 */
#include "commands/graphics/image_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "commands/graphics/graphics_state.h"
#include "core/runtime/qnex.h"
#include "core/runtime/thunk.h"
#include "core/util/handles.h"
#include "platform/gfx/canvas_flags.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"

namespace {

// A new live image of these frames; its handle.
int32_t newImage(std::vector<gxCanvas*> frames) {
  // The returned handleId is what every other command takes as its image argument.
  qnImage* image = new qnImage;
  image->frames = std::move(frames);
  image_set.insert(image);
  return image->handleId;
}

void freeFrames(const std::vector<gxCanvas*>& frames) {
  for (gxCanvas* f : frames) gx_graphics->freeCanvas(f);
}

gxCanvas* frameOf(int32_t image, int32_t frame) { return imageFrame(checkImage(image), frame); }

// Every frame, for the commands that set something on all of them; an image
// without frames is out of range.
const std::vector<gxCanvas*>& allFrames(int32_t image) {
  qnImage* i = checkImage(image);
  // The result is dropped; the call is made only for its check of frame 0.
  imageFrame(i, 0);
  return i->frames;
}

// Halves round down, so a 5 by 3 canvas gets the handle (2, 1).
void midHandle(gxCanvas* c) { c->setHandle(c->getWidth() / 2, c->getHeight() / 2); }

// Where a tile grid aligned on position p starts left of (or above) the
// viewport edge e: an offset in (0, size] or [0, size).
int64_t tileOffset(int64_t p, int64_t e, int64_t size) {
  // For size 8: p 10 and e 3 give 7; p 3 and e 10 give 8 - 7 = 1; p 0 and e 16 give 8, not 0.
  return p - e >= 0 ? (p - e) % size : size - (e - p) % size;
}

void tile(int32_t image, int32_t x, int32_t y, int32_t frame, bool solid) {
  gxCanvas* f = frameOf(image, frame);
  const int64_t w = f->getWidth(), h = f->getHeight();
  // A zero step would make the loops below endless, and the modulo in tileOffset would divide by
  // zero.
  if (w <= 0 || h <= 0) return;
  int32_t hx, hy, ox, oy, vx, vy, vw, vh;
  f->getHandle(&hx, &hy);
  curr_buffer->getOrigin(&ox, &oy);
  curr_buffer->getViewport(&vx, &vy, &vw, &vh);
  // This is the viewport corner moved by the frame's handle and the buffer's origin, worked in 64
  // bits so adding three 32-bit values cannot overflow.
  const int64_t ex = int64_t(vx) + hx - ox, ey = int64_t(vy) + hy - oy;
  const int64_t fx = tileOffset(x, ex, w), fy = tileOffset(y, ey, h);
  // Starting one tile early covers an offset of up to a full tile. For h 8, fy 3 and vh 20, rows
  // start at ey - 5, ey + 3, ey + 11 and ey + 19.
  for (int64_t j = -h; j < vh; j += h) {
    for (int64_t i = -w; i < vw; i += w) {
      const int64_t tx = ex + fx + i, ty = ey + fy + j;
      if (tx != int32_t(tx) || ty != int32_t(ty)) continue;  // only with extreme handles
      curr_buffer->blit(int32_t(tx), int32_t(ty), f, 0, 0, int32_t(w), int32_t(h), solid);
    }
  }
}

void drawRect(int32_t image, int32_t x, int32_t y, int32_t rx, int32_t ry, int32_t rw, int32_t rh,
              int32_t frame, bool solid) {
  curr_buffer->blit(x, y, frameOf(image, frame), rx, ry, rw, rh, solid);
}

void draw(int32_t image, int32_t x, int32_t y, int32_t frame, bool solid) {
  gxCanvas* f = frameOf(image, frame);
  curr_buffer->blit(x, y, f, 0, 0, f->getWidth(), f->getHeight(), solid);
}

}  // namespace

int32_t LoadImage(qnStr* bmpfile) {
  std::string file = takeText(bmpfile);
  gxCanvas* c = gx_graphics->loadCanvas(file, 0);
  // A file that cannot be loaded gives the handle 0 rather than an error.
  if (!c) return 0;
  if (auto_midhandle) midHandle(c);
  return newImage({c});
}

int32_t LoadAnimImage(qnStr* bmpfile, int32_t cellwidth, int32_t cellheight, int32_t first,
                      int32_t count) {
  std::string file = takeText(bmpfile);
  // Both checks come before the file is read, so bad arguments raise an error even when the file
  // is missing.
  if (count <= 0) raiseRuntimeError("Illegal frame count");
  if (first < 0) raiseRuntimeError("Illegal first frame");
  gxCanvas* strip = gx_graphics->loadCanvas(file, CANVAS_NONDISPLAY);
  if (!strip) return 0;

  // Cells of no size make no frames.
  const int64_t cw = cellwidth, ch = cellheight, sw = strip->getWidth();
  // A cell width or height of 0 or below gives zero cells, and since first + count is at least 1,
  // the check below then raises.
  const int64_t per_row = cw > 0 ? sw / cw : 0;
  const int64_t rows = ch > 0 ? strip->getHeight() / ch : 0;
  // Summed in 64 bits so a large first plus count cannot wrap. A 100 by 64 strip of 32 by 32 cells
  // holds 3 per row and 6 in all, so first 4 with count 3 needs 7 and raises.
  if (per_row * rows < int64_t(first) + count) {
    gx_graphics->freeCanvas(strip);
    raiseRuntimeError("Not enough frames in bitmap");
  }

  // Cells count row by row from the top-left: with 3 per row and 32-pixel cells, first 4 starts at
  // x 32, y 32.
  int64_t x = cw * (first % per_row), y = ch * (first / per_row);
  std::vector<gxCanvas*> frames;
  for (int32_t n = 0; n < count; ++n) {
    gxCanvas* c = gx_graphics->createCanvas(cellwidth, cellheight, 0);
    if (!c) {
      freeFrames(frames);
      gx_graphics->freeCanvas(strip);
      return 0;
    }
    c->blit(0, 0, strip, int32_t(x), int32_t(y), cellwidth, cellheight, true);
    if (auto_midhandle) midHandle(c);
    frames.push_back(c);
    // Moves right only while a whole further cell fits in the strip width. With width 100 and
    // cells of 32, x goes 0, 32, 64 and then wraps to the next row, since 64 + 64 > 100.
    if (sw >= x + 2 * cw) {
      x += cw;
    } else {
      x = 0;
      y += ch;
    }
  }
  gx_graphics->freeCanvas(strip);
  return newImage(std::move(frames));
}

int32_t CreateImage(int32_t width, int32_t height, int32_t frames) {
  std::vector<gxCanvas*> made;
  // A frame count of 0 or below makes an image with no frames.
  for (int32_t n = 0; n < frames; ++n) {
    gxCanvas* c = gx_graphics->createCanvas(width, height, 0);
    if (!c) {
      freeFrames(made);
      return 0;
    }
    if (auto_midhandle) midHandle(c);
    made.push_back(c);
  }
  return newImage(std::move(made));
}

int32_t CopyImage(int32_t image) {
  qnImage* source = checkImage(image);
  std::vector<gxCanvas*> copies;
  for (gxCanvas* f : source->frames) {
    gxCanvas* c = gx_graphics->createCanvas(f->getWidth(), f->getHeight(), 0);
    if (!c) {
      freeFrames(copies);
      return 0;
    }
    int32_t hx, hy;
    f->getHandle(&hx, &hy);
    // The source handle is zeroed for the blit and put back after, so the pixels are read from the
    // frame's top-left corner; the copy then takes the same handle and mask colour.
    f->setHandle(0, 0);
    c->blit(0, 0, f, 0, 0, f->getWidth(), f->getHeight(), true);
    f->setHandle(hx, hy);
    c->setHandle(hx, hy);
    c->setMask(f->getMask());
    copies.push_back(c);
  }
  return newImage(std::move(copies));
}

void FreeImage(int32_t image) {
  // Unlike the commands that go through checkImage, a handle that names no image is ignored here.
  if (qnImage* i = static_cast<qnImage*>(handleLookup(image, handleMask(HK_IMAGE))))
    destroyImage(i);
}

void GrabImage(int32_t image, int32_t x, int32_t y, int32_t frame) {
  gxCanvas* f = frameOf(image, frame);
  int32_t ox, oy, hx, hy;
  curr_buffer->getOrigin(&ox, &oy);
  f->getHandle(&hx, &hy);
  f->setViewport(0, 0, f->getWidth(), f->getHeight());
  // The source point is x moved by the buffer's origin and back by the frame's handle: x 10,
  // origin 5 and handle 3 read from 12. It is worked in 64 bits and then cut to 32.
  f->blit(0, 0, curr_buffer, int32_t(int64_t(x) + ox - hx), int32_t(int64_t(y) + oy - hy),
          f->getWidth(), f->getHeight(), true);
}

// The frame's canvas is handed out as a buffer handle, so buffer commands can draw into the image.
int32_t ImageBuffer(int32_t image, int32_t frame) { return bufferHandle(frameOf(image, frame)); }

void DrawImage(int32_t image, int32_t x, int32_t y, int32_t frame) {
  draw(image, x, y, frame, false);
}

void DrawBlock(int32_t image, int32_t x, int32_t y, int32_t frame) {
  draw(image, x, y, frame, true);
}

void DrawImageRect(int32_t image, int32_t x, int32_t y, int32_t rect_x, int32_t rect_y,
                   int32_t rect_width, int32_t rect_height, int32_t frame) {
  drawRect(image, x, y, rect_x, rect_y, rect_width, rect_height, frame, false);
}

void DrawBlockRect(int32_t image, int32_t x, int32_t y, int32_t rect_x, int32_t rect_y,
                   int32_t rect_width, int32_t rect_height, int32_t frame) {
  drawRect(image, x, y, rect_x, rect_y, rect_width, rect_height, frame, true);
}

void TileImage(int32_t image, int32_t x, int32_t y, int32_t frame) {
  tile(image, x, y, frame, false);
}

void TileBlock(int32_t image, int32_t x, int32_t y, int32_t frame) {
  tile(image, x, y, frame, true);
}

void MaskImage(int32_t image, int32_t red, int32_t green, int32_t blue) {
  // Each component goes into its byte of a 0xRRGGBB value: red 255, green 0 and blue 128 give
  // 0xFF0080, which is set on every frame.
  const uint32_t argb = (uint32_t(red) << 16) | (uint32_t(green) << 8) | uint32_t(blue);
  for (gxCanvas* f : allFrames(image)) f->setMask(argb);
}

void HandleImage(int32_t image, int32_t x, int32_t y) {
  for (gxCanvas* f : allFrames(image)) f->setHandle(x, y);
}

void MidHandle(int32_t image) {
  for (gxCanvas* f : allFrames(image)) midHandle(f);
}

// Any non-zero value turns it on. It affects only frames loaded or created later; CopyImage copies
// handles instead.
void AutoMidHandle(int32_t enable) { auto_midhandle = enable != 0; }

int32_t ImageWidth(int32_t image) { return frameOf(image, 0)->getWidth(); }
int32_t ImageHeight(int32_t image) { return frameOf(image, 0)->getHeight(); }

int32_t ImageXHandle(int32_t image) {
  int32_t x, y;
  frameOf(image, 0)->getHandle(&x, &y);
  return x;
}

int32_t ImageYHandle(int32_t image) {
  int32_t x, y;
  frameOf(image, 0)->getHandle(&x, &y);
  return y;
}

int32_t ImagesOverlap(int32_t image1, int32_t x1, int32_t y1, int32_t image2, int32_t x2,
                      int32_t y2) {
  gxCanvas* a = frameOf(image1, 0);
  // The overlap form uses frame 0 of both images and passes true to collide; ImagesCollide takes
  // chosen frames and passes false.
  return a->collide(x1, y1, frameOf(image2, 0), x2, y2, true);
}

int32_t ImagesCollide(int32_t image1, int32_t x1, int32_t y1, int32_t frame1, int32_t image2,
                      int32_t x2, int32_t y2, int32_t frame2) {
  gxCanvas* a = frameOf(image1, frame1);
  return a->collide(x1, y1, frameOf(image2, frame2), x2, y2, false);
}

int32_t RectsOverlap(int32_t x1, int32_t y1, int32_t width1, int32_t height1, int32_t x2,
                     int32_t y2, int32_t width2, int32_t height2) {
  // Edges are exclusive: x1 0 with width 10 and x2 10 do not overlap, since 10 < 10 fails.
  return x2 < int64_t(x1) + width1 && x1 < int64_t(x2) + width2 && y2 < int64_t(y1) + height1 &&
         y1 < int64_t(y2) + height2;
}

int32_t ImageRectOverlap(int32_t image, int32_t x, int32_t y, int32_t rect_x, int32_t rect_y,
                         int32_t rect_width, int32_t rect_height) {
  return frameOf(image, 0)->rectCollide(x, y, rect_x, rect_y, rect_width, rect_height, true);
}

int32_t ImageRectCollide(int32_t image, int32_t x, int32_t y, int32_t frame, int32_t rect_x,
                         int32_t rect_y, int32_t rect_width, int32_t rect_height) {
  return frameOf(image, frame)->rectCollide(x, y, rect_x, rect_y, rect_width, rect_height, false);
}

void link_image_commands(LinkCallback link) {
  // In each signature, a leading %, $ or # marks an int, string or float result or parameter, a
  // name with no mark is a command without a result, and =value gives a default.
  link("%LoadImage$bmpfile", handler<LoadImage>());
  link("%LoadAnimImage$bmpfile%cellwidth%cellheight%first%count", handler<LoadAnimImage>());
  link("%CreateImage%width%height%frames=1", handler<CreateImage>());
  link("%CopyImage%image", handler<CopyImage>());
  link("FreeImage%image", handler<FreeImage>());
  link("GrabImage%image%x%y%frame=0", handler<GrabImage>());
  link("%ImageBuffer%image%frame=0", handler<ImageBuffer>());
  link("DrawImage%image%x%y%frame=0", handler<DrawImage>());
  link("DrawBlock%image%x%y%frame=0", handler<DrawBlock>());
  link("DrawImageRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0",
       handler<DrawImageRect>());
  link("DrawBlockRect%image%x%y%rect_x%rect_y%rect_width%rect_height%frame=0",
       handler<DrawBlockRect>());
  link("TileImage%image%x=0%y=0%frame=0", handler<TileImage>());
  link("TileBlock%image%x=0%y=0%frame=0", handler<TileBlock>());
  link("MaskImage%image%red%green%blue", handler<MaskImage>());
  link("HandleImage%image%x%y", handler<HandleImage>());
  link("MidHandle%image", handler<MidHandle>());
  link("AutoMidHandle%enable", handler<AutoMidHandle>());
  link("%ImageWidth%image", handler<ImageWidth>());
  link("%ImageHeight%image", handler<ImageHeight>());
  link("%ImageXHandle%image", handler<ImageXHandle>());
  link("%ImageYHandle%image", handler<ImageYHandle>());
  link("%ImagesOverlap%image1%x1%y1%image2%x2%y2", handler<ImagesOverlap>());
  link("%ImagesCollide%image1%x1%y1%frame1%image2%x2%y2%frame2", handler<ImagesCollide>());
  link("%RectsOverlap%x1%y1%width1%height1%x2%y2%width2%height2", handler<RectsOverlap>());
  link("%ImageRectOverlap%image%x%y%rect_x%rect_y%rect_width%rect_height",
       handler<ImageRectOverlap>());
  link("%ImageRectCollide%image%x%y%frame%rect_x%rect_y%rect_width%rect_height",
       handler<ImageRectCollide>());
}
