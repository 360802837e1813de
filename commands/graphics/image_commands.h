// Images: loading whole files and animation strips, making, copying and
// freeing them, drawing them whole, in part or tiled, grabbing them from the
// current buffer, their handles and mask colours, and collision tests.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"

// Returns an image handle, or 0 when the file cannot be loaded.
int32_t LoadImage(qnStr* bmpfile);
// Cuts count cells of the given size from a strip, starting at cell first and counting row by row.
// Raises on a count below 1, a negative first or too few cells; returns 0 if loading fails.
int32_t LoadAnimImage(qnStr* bmpfile, int32_t cellwidth, int32_t cellheight, int32_t first,
                      int32_t count);
// Returns 0 if any frame's canvas cannot be made.
int32_t CreateImage(int32_t width, int32_t height, int32_t frames);
int32_t CopyImage(int32_t image);
// A handle that names no image is ignored.
void FreeImage(int32_t image);
// Copies the current buffer into a frame, placed by the buffer's origin and the frame's handle.
void GrabImage(int32_t image, int32_t x, int32_t y, int32_t frame);
int32_t ImageBuffer(int32_t image, int32_t frame);
void DrawImage(int32_t image, int32_t x, int32_t y, int32_t frame);
void DrawBlock(int32_t image, int32_t x, int32_t y, int32_t frame);
void DrawImageRect(int32_t image, int32_t x, int32_t y, int32_t rect_x, int32_t rect_y,
                   int32_t rect_width, int32_t rect_height, int32_t frame);
void DrawBlockRect(int32_t image, int32_t x, int32_t y, int32_t rect_x, int32_t rect_y,
                   int32_t rect_width, int32_t rect_height, int32_t frame);
void TileImage(int32_t image, int32_t x, int32_t y, int32_t frame);
void TileBlock(int32_t image, int32_t x, int32_t y, int32_t frame);
void MaskImage(int32_t image, int32_t red, int32_t green, int32_t blue);
void HandleImage(int32_t image, int32_t x, int32_t y);
void MidHandle(int32_t image);
// A non-zero value centres the handle of every image loaded or created afterwards.
void AutoMidHandle(int32_t enable);
int32_t ImageWidth(int32_t image);
int32_t ImageHeight(int32_t image);
int32_t ImageXHandle(int32_t image);
int32_t ImageYHandle(int32_t image);
int32_t ImagesOverlap(int32_t image1, int32_t x1, int32_t y1, int32_t image2, int32_t x2,
                      int32_t y2);
int32_t ImagesCollide(int32_t image1, int32_t x1, int32_t y1, int32_t frame1, int32_t image2,
                      int32_t x2, int32_t y2, int32_t frame2);
// Pure arithmetic on two rectangles with exclusive edges; no image is involved.
int32_t RectsOverlap(int32_t x1, int32_t y1, int32_t width1, int32_t height1, int32_t x2,
                     int32_t y2, int32_t width2, int32_t height2);
int32_t ImageRectOverlap(int32_t image, int32_t x, int32_t y, int32_t rect_x, int32_t rect_y,
                         int32_t rect_width, int32_t rect_height);
int32_t ImageRectCollide(int32_t image, int32_t x, int32_t y, int32_t frame, int32_t rect_x,
                         int32_t rect_y, int32_t rect_width, int32_t rect_height);

// Binds every command above to its script signature.
void link_image_commands(LinkCallback link);
