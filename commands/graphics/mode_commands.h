// Graphics drivers and display modes, opening and closing graphics modes,
// the buffers, gamma, and presenting frames.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"

int32_t CountGfxDrivers();
qnStr* GfxDriverName(int32_t driver);
// Takes a driver number counted from 1 and empties the mode list.
void SetGfxDriver(int32_t driver);
int32_t GfxDriver3D(int32_t driver);
// Each fills the mode list that GfxModeWidth, GfxModeHeight, GfxModeDepth and GfxMode3D read by
// number from 1, so one must be called first.
int32_t CountGfxModes();
int32_t CountGfxModes3D();
int32_t GfxModeWidth(int32_t mode);
int32_t GfxModeHeight(int32_t mode);
int32_t GfxModeDepth(int32_t mode);
int32_t GfxMode3D(int32_t mode);
int32_t GfxModeExists(int32_t width, int32_t height, int32_t depth);
int32_t GfxMode3DExists(int32_t width, int32_t height, int32_t depth);
int32_t Windowed3D();
int32_t TotalVidMem();
int32_t AvailVidMem();
// A mode of 0 to 3 chooses the window flags; any other value raises.
void Graphics(int32_t width, int32_t height, int32_t depth, int32_t mode);
void Graphics3D(int32_t width, int32_t height, int32_t depth, int32_t mode);
// Opens a 400 by 300 window rather than closing graphics.
void EndGraphics();
void SetGamma(int32_t src_red, int32_t src_green, int32_t src_blue, float dest_red,
              float dest_green, float dest_blue);
void UpdateGamma(int32_t calibrate);
float GammaRed(int32_t red);
float GammaGreen(int32_t green);
float GammaBlue(int32_t blue);
int32_t FrontBuffer();
int32_t BackBuffer();
void SetBuffer(int32_t buffer);
int32_t GraphicsBuffer();
// Stretches the file to the buffer's size; returns 0 if loading or scaling fails.
int32_t LoadBuffer(int32_t buffer, qnStr* bmpfile);
int32_t SaveBuffer(int32_t buffer, qnStr* bmpfile);
int32_t ScanLine();
// frames is ignored.
void VWait(int32_t frames);
void Flip(int32_t vwait);
int32_t GraphicsWidth();
int32_t GraphicsHeight();
int32_t GraphicsDepth();
void ShowPointer();
void HidePointer();

void link_mode_commands(LinkCallback link);
