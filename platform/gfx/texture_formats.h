// The texture formats the 3D device offers, and the choice among them of
// the format for each kind of texture.
#pragma once
#include <vector>

#include "platform/gfx/surface.h"

// In the order the device enumerates them: R5G6B5, X1R5G5B5, A1R5G5B5,
// A4R4G4B4, X8R8G8B8, A8R8G8B8, then DXT1, DXT3, DXT5.
std::vector<PixelFormatDesc> deviceTextureFormats();

// Slots of the chosen formats.
enum TextureFormatSlot {
  TEXFMT_COLOR = 0,  // + set (0 or 1)
  TEXFMT_ALPHA = 2,
  TEXFMT_COLOR_ALPHA = 4,
  TEXFMT_MASKED = 6,
  TEXFMT_COUNT = 8,
};

// Chooses the eight formats (four kinds, two sets) from those offered for a
// display of the given format. Kinds without a candidate take the display
// format.
void chooseTextureFormats(const std::vector<PixelFormatDesc>& offered,
                          const PixelFormatDesc& display, PixelFormatDesc chosen[TEXFMT_COUNT]);
