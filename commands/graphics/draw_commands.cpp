/*
 * Implements the 2D drawing commands as calls on the current buffer or on a buffer given by
 * handle, and registers each one under its command signature. Colours are kept both in the shared
 * state and on the current buffer, so a buffer made current later takes them. The Fast pixel
 * commands work only between LockBuffer and UnlockBuffer; outside that span lockedPixel gives null
 * and they do nothing.
 */
#include "commands/graphics/draw_commands.h"

#include "commands/graphics/graphics_state.h"
#include "core/runtime/thunk.h"
#include "platform/gfx/gxcanvas.h"

namespace {

// Components are packed bitwise, unclamped: values outside 0..255 spill into
// the neighbouring bits.
uint32_t packColor(int32_t red, int32_t green, int32_t blue) {
  // Red 1, green 2, blue 3 give 0x010203, but green 256 carries into red: red 1, green 256, blue 3
  // give 0x020003.
  return (((uint32_t(red) << 8) | uint32_t(green)) << 8) | uint32_t(blue);
}

// The address of a pixel of a buffer locked by LockBuffer, or null when the
// buffer is not locked, cannot be read or written pixel by pixel, or the
// point lies outside it: the fast commands skip their work then, so no
// coordinate can reach memory outside the buffer.
uint8_t* lockedPixel(gxCanvas* c, int32_t x, int32_t y) {
  // lockBits is null while the buffer is not locked.
  if (!c->lockBits || !c->getPixelFormat().hasRoutines()) return nullptr;
  // The unsigned compare rejects negative values too, since -1 becomes 0xFFFFFFFF, which is above
  // any width.
  if (uint32_t(x) >= uint32_t(c->getWidth()) || uint32_t(y) >= uint32_t(c->getHeight()))
    return nullptr;
  // The row is found by the lock's pitch, which may exceed the width times the bytes per pixel,
  // and then the column.
  return c->lockBits + size_t(y) * size_t(c->lockPitch) +
         size_t(x) * size_t(c->getPixelFormat().bytesPerPixel);
}

}  // namespace

void Origin(int32_t x, int32_t y) { curr_buffer->setOrigin(x, y); }

void Viewport(int32_t x, int32_t y, int32_t width, int32_t height) {
  curr_buffer->setViewport(x, y, width, height);
}

void Color(int32_t red, int32_t green, int32_t blue) {
  // The shared copy is what makeCurrentBuffer gives to the next buffer made current.
  curr_color = packColor(red, green, blue);
  curr_buffer->setColor(curr_color);
}

void ClsColor(int32_t red, int32_t green, int32_t blue) {
  curr_cls_color = packColor(red, green, blue);
  curr_buffer->setClsColor(curr_cls_color);
}

void GetColor(int32_t x, int32_t y) {
  curr_color = curr_buffer->getPixel(x, y);
  curr_buffer->setColor(curr_color);
}

// These read the buffer's own colour, so they follow GetColor as well as Color.
int32_t ColorRed() { return int32_t((curr_buffer->getColor() >> 16) & 255); }
int32_t ColorGreen() { return int32_t((curr_buffer->getColor() >> 8) & 255); }
int32_t ColorBlue() { return int32_t(curr_buffer->getColor() & 255); }

void Cls() { curr_buffer->cls(); }

void Plot(int32_t x, int32_t y) { curr_buffer->plot(x, y); }

void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { curr_buffer->line(x1, y1, x2, y2); }

void Rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t solid) {
  curr_buffer->rect(x, y, width, height, solid != 0);
}

void Oval(int32_t x, int32_t y, int32_t width, int32_t height, int32_t solid) {
  curr_buffer->oval(x, y, width, height, solid != 0);
}

void CopyRect(int32_t source_x, int32_t source_y, int32_t width, int32_t height, int32_t dest_x,
              int32_t dest_y, int32_t src_buffer, int32_t dest_buffer) {
  // Each handle is resolved on its own: 0 means the current buffer.
  gxCanvas* src = bufferOrCurrent(src_buffer);
  gxCanvas* dest = bufferOrCurrent(dest_buffer);
  dest->blit(dest_x, dest_y, src, source_x, source_y, width, height, true);
}

void LockBuffer(int32_t buffer) { bufferOrCurrent(buffer)->lock(); }

void UnlockBuffer(int32_t buffer) { bufferOrCurrent(buffer)->unlock(); }

int32_t ReadPixel(int32_t x, int32_t y, int32_t buffer) {
  return int32_t(bufferOrCurrent(buffer)->getPixel(x, y));
}

void WritePixel(int32_t x, int32_t y, int32_t argb, int32_t buffer) {
  bufferOrCurrent(buffer)->setPixel(x, y, uint32_t(argb));
}

int32_t ReadPixelFast(int32_t x, int32_t y, int32_t buffer) {
  gxCanvas* c = bufferOrCurrent(buffer);
  const uint8_t* p = lockedPixel(c, x, y);
  // 0 is returned when no pixel is at the point.
  return p ? int32_t(c->getPixelFormat().read(p)) : 0;
}

void WritePixelFast(int32_t x, int32_t y, int32_t argb, int32_t buffer) {
  gxCanvas* c = bufferOrCurrent(buffer);
  uint8_t* p = lockedPixel(c, x, y);
  if (!p) return;
  c->getPixelFormat().write(p, uint32_t(argb));
  // Counted per pixel, so the outermost unlock refreshes a collision mask.
  c->setModified(c->getModified() + 1);
}

void CopyPixel(int32_t src_x, int32_t src_y, int32_t src_buffer, int32_t dest_x, int32_t dest_y,
               int32_t dest_buffer) {
  gxCanvas* src = bufferOrCurrent(src_buffer);
  bufferOrCurrent(dest_buffer)->copyPixel(dest_x, dest_y, src, src_x, src_y);
}

void CopyPixelFast(int32_t src_x, int32_t src_y, int32_t src_buffer, int32_t dest_x, int32_t dest_y,
                   int32_t dest_buffer) {
  gxCanvas* src = bufferOrCurrent(src_buffer);
  bufferOrCurrent(dest_buffer)->copyPixelFast(dest_x, dest_y, src, src_x, src_y);
}

// Each signature is the command name with a leading sigil for the result and one sigil per
// parameter, and =value supplies a default, so an omitted buffer is 0, the current buffer.
void link_draw_commands(LinkCallback link) {
  link("Origin%x%y", handler<Origin>());
  link("Viewport%x%y%width%height", handler<Viewport>());
  link("Color%red%green%blue", handler<Color>());
  link("ClsColor%red%green%blue", handler<ClsColor>());
  link("GetColor%x%y", handler<GetColor>());
  link("%ColorRed", handler<ColorRed>());
  link("%ColorGreen", handler<ColorGreen>());
  link("%ColorBlue", handler<ColorBlue>());
  link("Cls", handler<Cls>());
  link("Plot%x%y", handler<Plot>());
  link("Line%x1%y1%x2%y2", handler<Line>());
  link("Rect%x%y%width%height%solid=1", handler<Rect>());
  link("Oval%x%y%width%height%solid=1", handler<Oval>());
  link("CopyRect%source_x%source_y%width%height%dest_x%dest_y%src_buffer=0%dest_buffer=0",
       handler<CopyRect>());
  link("LockBuffer%buffer=0", handler<LockBuffer>());
  link("UnlockBuffer%buffer=0", handler<UnlockBuffer>());
  link("%ReadPixel%x%y%buffer=0", handler<ReadPixel>());
  link("WritePixel%x%y%argb%buffer=0", handler<WritePixel>());
  link("%ReadPixelFast%x%y%buffer=0", handler<ReadPixelFast>());
  link("WritePixelFast%x%y%argb%buffer=0", handler<WritePixelFast>());
  // Only the destination buffer has a default; the source buffer must be given.
  link("CopyPixel%src_x%src_y%src_buffer%dest_x%dest_y%dest_buffer=0", handler<CopyPixel>());
  link("CopyPixelFast%src_x%src_y%src_buffer%dest_x%dest_y%dest_buffer=0",
       handler<CopyPixelFast>());
}
