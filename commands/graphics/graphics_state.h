// What every 2D graphics command shares: the open graphics object, the
// buffer drawing goes to with its colours and font, the console's cursor and
// saved settings, the live images, and the handle checks of buffers and
// images. The mode, drawing, image and text commands all work on this.
#pragma once
#include <cstdint>
#include <set>
#include <vector>

#include "core/runtime/lifecycle.h"

class gxGraphics;
class gxCanvas;
class gxFont;

// An image of the language: its frames in order, each a canvas of the
// graphics object, freed with the image.
struct qnImage {
  int32_t handleId = 0;
  std::vector<gxCanvas*> frames;

  qnImage();  // gets its handle at once
  ~qnImage();
  qnImage(const qnImage&) = delete;
  qnImage& operator=(const qnImage&) = delete;
};

// A display mode as CountGfxModes lists it; flag 1 means 3D.
struct GfxModeEntry {
  int32_t width, height, depth, flags;
};

// The front buffer's settings while the console draws on it.
struct ConsoleSaved {
  int32_t originX = 0, originY = 0;
  int32_t handleX = 0, handleY = 0;
  int32_t viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
};

extern gxGraphics* gx_graphics;  // null outside graphics_create .. graphics_destroy
extern gxCanvas* curr_buffer;    // where the 2D commands draw
extern uint32_t curr_color;      // as given: red << 16 | green << 8 | blue
extern uint32_t curr_cls_color;
extern gxFont* curr_font;
extern int32_t cursor_x, cursor_y;  // the console's text cursor
extern gxCanvas* input_canvas;      // Input's scratch canvas, or null
extern bool auto_midhandle;
extern bool tform_filter;   // bilinear sampling in image transforms
extern int32_t gfx_driver;  // counted from 0
extern std::vector<GfxModeEntry> gfx_modes;
extern std::set<qnImage*> image_set;
extern ConsoleSaved console_saved;

// Makes a buffer current: cursor (0, 0), the buffer's origin (0, 0) and its
// viewport the whole buffer; it takes the current colours and font.
void makeCurrentBuffer(gxCanvas* buffer);
// After a mode opened: clear colour black, colour white, the default font,
// and `buffer` (the new front or back buffer) current.
void resetDrawingState(gxCanvas* buffer);
// Frees every live image, then Input's scratch canvas.
void freeAllImages();
// Frees one image and forgets it; the front buffer becomes current first
// when the current buffer is one of its frames.
void destroyImage(qnImage* image);
// Called by other modules before they free a canvas a program may draw on
// (a texture's frame): when it is the current buffer, the back buffer
// becomes current, so the current buffer never names freed memory.
void beforeFreeingCanvas(gxCanvas* canvas);

// The program's handle of a buffer, made on first hand-out.
int32_t bufferHandle(gxCanvas* buffer);
// The buffer a handle names; "Buffer does not exist" for anything else.
gxCanvas* checkBuffer(int32_t handle);
// The same, with 0 meaning the current buffer.
gxCanvas* bufferOrCurrent(int32_t handle);
// The image a handle names; "Image does not exist" for anything else.
qnImage* checkImage(int32_t handle);
// A frame of an image; "Image frame out of range" outside its frames.
gxCanvas* imageFrame(qnImage* image, int32_t frame);
// True when the canvas is one of the image's frames.
bool hasFrame(const qnImage* image, const gxCanvas* canvas);

// Registers the text, font, movie and console commands; graphics_link calls
// it last.
void text_console_link(LinkCallback link);
