// Surface utilities under the graphics object and its canvases: making a
// surface for a set of canvas flags, texture sizes, mip-maps, stretch
// copies, and loading DDS and other image files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/gfx/surface.h"

class gxGraphics;
struct gxDeviceCaps;

// A surface for a size and canvas flags, in the format and memory the flags
// ask for; null when it cannot be made.
gxSurface* createSurface(int32_t width, int32_t height, uint32_t flags, gxGraphics* graphics);
// Turns a requested texture size into one the device accepts (powers of two
// and the device's limits; null device: powers of two only).
void adjustTexSize(int32_t* width, int32_t* height, const gxDeviceCaps* device);
// Refills the lower levels of a mip chain from its top level.
void buildMipMaps(gxSurface* surface);
// Copies (sx, sy, sw, sh) of the source onto (dx, dy, dw, dh) of the
// destination with nearest sampling and format conversion; a negative sh
// walks the source upward from sy. Rectangles reaching outside their surface
// copy nothing.
void copySurface(gxSurface* dest, int32_t dx, int32_t dy, int32_t dw, int32_t dh, gxSurface* source,
                 int32_t sx, int32_t sy, int32_t sw, int32_t sh);

// A compressed (DXT1, DXT3, DXT5) managed texture read from a DDS file, or null.
gxSurface* loadDDS(const std::string& file, gxGraphics* graphics);
gxSurface* loadDDSStream(FILE* file);
// Decodes a DXT1, DXT3 or DXT5 surface into an RGB surface of the same size;
// false when the formats or sizes do not fit or a lock fails.
bool decompressSurface(gxSurface* compressed, gxSurface* dest);
// An image file as a surface for the canvas flags, or null. Names ending in
// ".dds" are read as DDS (decoded into the flags' format unless a texture is
// asked for); everything else is decoded by FreeImage.
gxSurface* loadSurface(const std::string& name, uint32_t flags, gxGraphics* graphics);
// The same from an open stream; the name decides DDS and guesses the type.
gxSurface* loadSurfaceStream(FILE* file, const std::string& name, uint32_t flags,
                             gxGraphics* graphics);
