// SDL events as the system would queue them, for tests that drive the pump.
#pragma once
#include <SDL.h>

// Fills the event as SDL would, looking up the key symbol from the scancode. repeat and mod let
// tests send auto-repeats and Alt combinations.
inline void pushKey(SDL_Scancode scancode, bool down, bool repeat = false, uint16_t mod = 0) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = scancode;
  e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
}

inline void pushTap(SDL_Scancode scancode) {
  pushKey(scancode, true);
  pushKey(scancode, false);
}

inline void pushButton(uint8_t button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.button = button;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  SDL_PushEvent(&e);
}

// y takes the whole part and preciseY the exact value, so -0.5 sends y 0 with preciseY -0.5.
inline void pushWheel(float notches, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = int(notches);
  e.wheel.preciseY = notches;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
}

inline void pushMotion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  SDL_PushEvent(&e);
}

inline void pushWindowEvent(uint8_t which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  SDL_PushEvent(&e);
}

// Empties SDL's queue without handling anything.
inline void dropEvents() {
  // Pumping first moves events the system still holds into the queue, so the flush clears them
  // too.
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
