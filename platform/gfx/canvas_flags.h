// The flag word a canvas is made with; it travels from the image, texture and
// font commands through the graphics object to the surface utilities.
#pragma once
#include <cstdint>

constexpr uint32_t CANVAS_TEX_RGB = 0x1;      // colour format (with alpha: colour and alpha)
constexpr uint32_t CANVAS_TEX_ALPHA = 0x2;    // alpha format; loading builds or keeps alpha
constexpr uint32_t CANVAS_TEX_MASK = 0x4;     // masked format; loading with alpha: black is clear
constexpr uint32_t CANVAS_TEX_MIPMAP = 0x8;   // mip-mapped (managed textures only)
constexpr uint32_t CANVAS_TEX_CLAMPU = 0x10;  // addressing, for the 3D layer
constexpr uint32_t CANVAS_TEX_CLAMPV = 0x20;
constexpr uint32_t CANVAS_TEX_SPHERE = 0x40;
constexpr uint32_t CANVAS_TEX_CUBE = 0x80;      // six faces
constexpr uint32_t CANVAS_TEX_VIDMEM = 0x100;   // not managed: no mip-maps
constexpr uint32_t CANVAS_TEX_HICOLOR = 0x200;  // formats of the second set
constexpr uint32_t CANVAS_TEXTURE = 0x10000;
constexpr uint32_t CANVAS_NONDISPLAY = 0x20000;  // system memory
constexpr uint32_t CANVAS_HIGHCOLOR = 0x40000;   // 32-bit ARGB in system memory
