/*
 * Defines the shared 2D state with its starting values, and the helpers that keep the current
 * buffer on a live canvas. Images take a handle when they are built and give it back when they are
 * destroyed. Destroying an image, or freeing a canvas through beforeFreeingCanvas, first moves the
 * current buffer away from that canvas. Handles are checked by kind, so a buffer handle passed as
 * an image fails.
 */
#include "commands/graphics/graphics_state.h"

#include "core/runtime/handle_check.h"
#include "core/util/handles.h"
#include "platform/gfx/gxcanvas.h"
#include "platform/gfx/gxgraphics.h"

gxGraphics* gx_graphics = nullptr;
gxCanvas* curr_buffer = nullptr;
uint32_t curr_color = 0xFFFFFFFF;
uint32_t curr_cls_color = 0;
gxFont* curr_font = nullptr;
int32_t cursor_x = 0, cursor_y = 0;
gxCanvas* input_canvas = nullptr;
bool auto_midhandle = false;
bool tform_filter = true;
int32_t gfx_driver = 0;
std::vector<GfxModeEntry> gfx_modes;
std::set<qnImage*> image_set;
ConsoleSaved console_saved;

qnImage::qnImage() { handOut(handleId, HK_IMAGE, this); }

qnImage::~qnImage() { handleRelease(handleId); }

void makeCurrentBuffer(gxCanvas* buffer) {
  curr_buffer = buffer;
  // Switching buffers also resets the console cursor.
  cursor_x = cursor_y = 0;
  buffer->setOrigin(0, 0);
  buffer->setViewport(0, 0, buffer->getWidth(), buffer->getHeight());
  // Buffers do not share settings, so the shared colours and font are pushed onto each new current
  // buffer.
  buffer->setColor(curr_color);
  buffer->setClsColor(curr_cls_color);
  buffer->setFont(curr_font);
}

void resetDrawingState(gxCanvas* buffer) {
  curr_cls_color = 0;
  curr_color = 0xFFFFFFFF;
  curr_font = gx_graphics->getDefaultFont();
  makeCurrentBuffer(buffer);
}

bool hasFrame(const qnImage* image, const gxCanvas* canvas) {
  for (const gxCanvas* f : image->frames)
    if (f == canvas) return true;
  return false;
}

void destroyImage(qnImage* image) {
  // The current buffer moves off the image before its frames are freed.
  if (curr_buffer && hasFrame(image, curr_buffer)) makeCurrentBuffer(gx_graphics->getFrontCanvas());
  image_set.erase(image);
  for (gxCanvas* f : image->frames) gx_graphics->freeCanvas(f);
  delete image;
}

void freeAllImages() {
  while (!image_set.empty()) destroyImage(*image_set.begin());
  if (input_canvas) {
    gx_graphics->freeCanvas(input_canvas);
    input_canvas = nullptr;
  }
}

void beforeFreeingCanvas(gxCanvas* canvas) {
  // The back buffer takes over whenever the canvas being freed is the current buffer.
  if (canvas && canvas == curr_buffer) makeCurrentBuffer(gx_graphics->getBackCanvas());
}

int32_t bufferHandle(gxCanvas* buffer) {
  // A null buffer gives handle 0, which bufferOrCurrent reads as the current buffer.
  return buffer ? handOut(buffer->handleId, HK_BUFFER, buffer) : 0;
}

gxCanvas* checkBuffer(int32_t handle) {
  return checkedHandle<gxCanvas>(handle, handleMask(HK_BUFFER), "Buffer does not exist");
}

gxCanvas* bufferOrCurrent(int32_t handle) { return handle ? checkBuffer(handle) : curr_buffer; }

qnImage* checkImage(int32_t handle) {
  return checkedHandle<qnImage>(handle, handleMask(HK_IMAGE), "Image does not exist");
}

gxCanvas* imageFrame(qnImage* image, int32_t frame) {
  // The signed check comes first, so the size_t cast cannot let -1 through as a huge index.
  if (frame < 0 || size_t(frame) >= image->frames.size())
    raiseRuntimeError("Image frame out of range");
  return image->frames[size_t(frame)];
}
