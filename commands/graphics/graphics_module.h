// The 2D graphics command module: modes and buffers, drawing, images, image
// transforms, and (registered last) text, fonts, movies and the console.
#pragma once
#include "core/runtime/lifecycle.h"

bool graphics_create();
bool graphics_destroy();
void graphics_link(LinkCallback link);
