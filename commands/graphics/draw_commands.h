// Drawing on the current buffer (or a buffer given by handle): colours,
// origin and viewport, clearing, points, lines, rectangles, ovals, copies
// between buffers and single pixels.
#pragma once
#include <cstdint>

#include "core/runtime/lifecycle.h"

// Making a buffer current resets its origin to (0, 0).
void Origin(int32_t x, int32_t y);
void Viewport(int32_t x, int32_t y, int32_t width, int32_t height);
// Each component should lie in 0..255; larger values spill into the next component's bits.
void Color(int32_t red, int32_t green, int32_t blue);
void ClsColor(int32_t red, int32_t green, int32_t blue);
// The colour becomes the value of the pixel at (x, y) on the current buffer.
void GetColor(int32_t x, int32_t y);
int32_t ColorRed();
int32_t ColorGreen();
int32_t ColorBlue();
void Cls();
void Plot(int32_t x, int32_t y);
void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void Rect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t solid);
void Oval(int32_t x, int32_t y, int32_t width, int32_t height, int32_t solid);
// A buffer of 0 means the current buffer, on either side.
void CopyRect(int32_t source_x, int32_t source_y, int32_t width, int32_t height, int32_t dest_x,
              int32_t dest_y, int32_t src_buffer, int32_t dest_buffer);
void LockBuffer(int32_t buffer);
void UnlockBuffer(int32_t buffer);
int32_t ReadPixel(int32_t x, int32_t y, int32_t buffer);
void WritePixel(int32_t x, int32_t y, int32_t argb, int32_t buffer);
// Reads only while the buffer is locked and the point lies inside it; 0 otherwise.
int32_t ReadPixelFast(int32_t x, int32_t y, int32_t buffer);
// Does nothing unless the buffer is locked and the point lies inside it.
void WritePixelFast(int32_t x, int32_t y, int32_t argb, int32_t buffer);
void CopyPixel(int32_t src_x, int32_t src_y, int32_t src_buffer, int32_t dest_x, int32_t dest_y,
               int32_t dest_buffer);
void CopyPixelFast(int32_t src_x, int32_t src_y, int32_t src_buffer, int32_t dest_x, int32_t dest_y,
                   int32_t dest_buffer);

void link_draw_commands(LinkCallback link);
