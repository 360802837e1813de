// Mapping a canvas through a 2 x 2 matrix about its handle into a new
// canvas: the image transforms and LoadBuffer's scaling.
#pragma once
#include <cstdint>

class gxCanvas;

// The matrix (m[0], m[1], m[2], m[3]) maps (x, y) to (m[0] x + m[1] y,
// m[2] x + m[3] y), in single precision. The new canvas, made by the
// source's graphics object, holds the mapped source with its handle at the
// mapped handle point and the source's mask colour; samples are bilinear
// while `tform_filter` is set, nearest otherwise. Null when the mapped size
// cannot be made into a canvas (a singular or huge matrix).
gxCanvas* tformCanvas(gxCanvas* source, const float m[4], int32_t handle_x, int32_t handle_y);
