// Shows a surface in the window: its pixels converted from the surface's
// format (channels of fewer than 8 bits expanded to the full range), passed
// through the surface's gamma ramp and scaled to the window.
#pragma once
#include <SDL.h>

class gxSurface;

enum PresentScale {
  PRESENT_ONE_TO_ONE,  // the window's top-left part
  PRESENT_STRETCH,     // the whole window
  PRESENT_FIT,         // as large as fits with its shape kept, centred, black around
};

// Where a w x h picture lies in a window of size ww x wh.
SDL_Rect presentArea(int w, int h, int ww, int wh, PresentScale scale);
// False when the window has no surface to show it on.
bool presentSurface(SDL_Window* window, gxSurface* surface, PresentScale scale);
// Frees what presentation keeps between frames.
void presenterShutdown();
