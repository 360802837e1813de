// Transforming images (general matrix, scale, resize, rotate), the sampling
// switch, and saving a frame as a BMP file.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"

void TFormImage(int32_t image, float a, float b, float c, float d);
void ScaleImage(int32_t image, float xscale, float yscale);
void ResizeImage(int32_t image, float width, float height);
void RotateImage(int32_t image, float angle);
void TFormFilter(int32_t enable);
int32_t SaveImage(int32_t image, qnStr* bmpfile, int32_t frame);

void link_transform_commands(LinkCallback link);
