// Input devices over SDL. While acquired (full screen with DirectInput on)
// the keyboard keeps its own buffer of key events and the mouse reads SDL's
// relative motion; both need the window to have the focus, and the mouse
// needs SDL's relative mode. Joysticks are those SDL sees at creation.
#include <cstring>

#include "core/util/float_int.h"
#include "platform/input/input_backend.h"
#include "platform/input/key_buffer.h"
#include "platform/input/keycodes.h"

namespace {

// A null window never counts as focused.
bool hasFocus(SDL_Window* window) { return window && SDL_GetKeyboardFocus() == window; }

class SdlKeyboard final : public KeyboardBackend {
 public:
  explicit SdlKeyboard(SDL_Window* w) : window(w) {}

  // Without focus acquisition fails; the first successful one empties the buffer of stale events,
  // and later calls change nothing.
  bool acquire() override {
    if (!hasFocus(window)) return false;
    if (!acquired) {
      buffer.clear();
      acquired = true;
    }
    return true;
  }
  void unacquire() override { acquired = false; }

  void event(const SDL_Event& e) override {
    // Auto-repeats are skipped so a held key gives one down event, and keys mapped to 0 are
    // dropped.
    if (!acquired || (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) || e.key.repeat) return;
    if (int code = keyCodeFromScancode(e.key.keysym.scancode)) buffer.push(code, e.type == SDL_KEYDOWN);
  }

  bool read(KeyItem* items, int max, int* count, bool* overflow) override {
    if (!acquired) return false;
    // Key events still in SDL's queue belong to this buffer, not to the pump.
    SDL_PumpEvents();
    SDL_Event events[BUFFER];
    int got;
    // The queue is drained in chunks until empty; every event goes through `event`, so more than
    // BUFFER pending events set the overflow flag.
    while ((got = SDL_PeepEvents(events, BUFFER, SDL_GETEVENT, SDL_KEYDOWN, SDL_KEYUP)) > 0)
      for (int i = 0; i < got; ++i) event(events[i]);
    *count = buffer.take(items, max, overflow);
    return true;
  }

 private:
  SDL_Window* window;
  bool acquired = false;
  KeyEventBuffer buffer;
};

class SdlMouse final : public MouseBackend {
 public:
  explicit SdlMouse(SDL_Window* w) : window(w) {}

  // Relative mode must turn on before the mouse counts as acquired; if it fails, the mouse stays
  // unacquired.
  bool acquire() override {
    if (!hasFocus(window)) return false;
    if (!acquired) {
      if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) return false;
      SDL_GetRelativeMouseState(nullptr, nullptr);  // motion from before is not ours
      // Wheel and press counters start from zero on each fresh acquisition.
      dz = 0;
      std::memset(presses, 0, sizeof(presses));
      acquired = true;
    }
    return true;
  }
  void unacquire() override {
    // Relative mode is turned off only if this object turned it on.
    if (acquired) SDL_SetRelativeMouseMode(SDL_FALSE);
    acquired = false;
  }

  void event(const SDL_Event& e) override {
    if (!acquired) return;
    if (e.type == SDL_MOUSEWHEEL) {
      // The fractional wheel value wins when present, scaled to 120 per notch: one notch adds 120,
      // and a flipped wheel adds -120.
      float notches = e.wheel.preciseY != 0.0f ? e.wheel.preciseY : float(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      dz += truncToInt(notches * 120.0f);
    } else if (e.type == SDL_MOUSEBUTTONDOWN) {
      int b = buttonIndex(e.button.button);
      if (b >= 0) ++presses[b];
    }
  }

  bool read(MouseState* s) override {
    if (!acquired) return false;
    SDL_PumpEvents();
    SDL_Event events[32];
    int got;
    // This range takes button and wheel events but not motion, which comes from the relative state
    // below.
    while ((got = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_MOUSEBUTTONDOWN, SDL_MOUSEWHEEL)) > 0)
      for (int i = 0; i < got; ++i) event(events[i]);
    int x = 0, y = 0;
    // Returns the motion gathered since the previous call and starts a new count.
    uint32_t buttons = SDL_GetRelativeMouseState(&x, &y);
    s->dx = x;
    s->dy = y;
    s->dz = dz;
    s->down[0] = buttons & SDL_BUTTON_LMASK;
    s->down[1] = buttons & SDL_BUTTON_RMASK;
    s->down[2] = buttons & SDL_BUTTON_MMASK;
    for (int b = 0; b < 3; ++b) s->presses[b] = presses[b];
    // Clearing here makes each read report only what happened since the one before.
    dz = 0;
    std::memset(presses, 0, sizeof(presses));
    return true;
  }

 private:
  // Other buttons map to -1 and are ignored.
  static int buttonIndex(uint8_t button) {
    return button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_RIGHT ? 1
                                     : button == SDL_BUTTON_MIDDLE    ? 2
                                                                      : -1;
  }
  SDL_Window* window;
  bool acquired = false;
  int32_t dz = 0;
  int32_t presses[3] = {};
};

// The hat as hundredths of a degree clockwise from up; centred is 0xFFFFFFFF.
uint32_t hatHundredths(uint8_t hat) {
  // For example, SDL_HAT_RIGHT gives 9000, which gxJoystick reports as 90 degrees.
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
  }
  // Centred and any unlisted value return a word whose low half is 0xFFFF, the centred marker.
  return 0xFFFFFFFFu;
}

class SdlJoystick final : public JoystickBackend {
 public:
  SdlJoystick(SDL_Joystick* j, bool gamepad) : joystick(j), gamepad(gamepad) {}
  ~SdlJoystick() override { SDL_JoystickClose(joystick); }

  // A joystick needs no exclusive use, so acquiring only checks that it is still attached.
  bool acquire() override { return SDL_JoystickGetAttached(joystick); }
  void unacquire() override {}
  bool poll() override {
    // Joystick events are ignored, so this call is what refreshes the states read afterwards.
    SDL_JoystickUpdate();
    return SDL_JoystickGetAttached(joystick);
  }

  bool read(JoystickState* s) override {
    if (!SDL_JoystickGetAttached(joystick)) return false;
    // Only the first eight axes are read, and missing ones read 0.
    int axes = SDL_JoystickNumAxes(joystick);
    for (int k = 0; k < 8; ++k) s->values[k] = k < axes ? SDL_JoystickGetAxis(joystick, k) : 0;
    int hats = SDL_JoystickNumHats(joystick);
    // Missing hats read as centred.
    for (int h = 0; h < 4; ++h)
      s->values[8 + h] = int32_t(h < hats ? hatHundredths(SDL_JoystickGetHat(joystick, h))
                                          : 0xFFFFFFFFu);
    int buttons = SDL_JoystickNumButtons(joystick);
    for (int b = 0; b < 32; ++b)
      s->buttons[b] = b < buttons && SDL_JoystickGetButton(joystick, b) ? 0x80 : 0;
    return true;
  }

  bool isGamepad() override { return gamepad; }

  bool range(int slot, int32_t* min, int32_t* max) override {
    // Only slots holding a real axis report SDL's fixed range. Hats and absent axes return false,
    // so gxJoystick falls back to minimum 0 and range 0xFFFF.
    if (slot < 0 || slot >= 8 || slot >= SDL_JoystickNumAxes(joystick)) return false;
    *min = -32768;
    *max = 32767;
    return true;
  }

 private:
  SDL_Joystick* joystick;
  bool gamepad;
};

class SdlInput final : public InputBackend {
 public:
  explicit SdlInput(SDL_Window* w) : window(w) {
    // Joysticks are optional: without them the keyboard and mouse still work.
    joysticks_up = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    // They are polled; their events would only fill the queue.
    if (joysticks_up) SDL_JoystickEventState(SDL_IGNORE);
  }
  ~SdlInput() override {
    // The subsystem is quit only when its init succeeded, keeping SDL's init count balanced.
    if (joysticks_up) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  }

  KeyboardBackend* createKeyboard() override { return new SdlKeyboard(window); }
  MouseBackend* createMouse() override { return new SdlMouse(window); }

  std::vector<JoystickBackend*> createJoysticks() override {
    std::vector<JoystickBackend*> list;
    if (!joysticks_up) return list;
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) {
      SDL_Joystick* j = SDL_JoystickOpen(i);
      if (!j) continue;  // one that cannot be opened is left out
      // A device counts as a gamepad if SDL recognises it as a game controller by index or reports
      // that type.
      bool gamepad = SDL_IsGameController(i) ||
                     SDL_JoystickGetType(j) == SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      list.push_back(new SdlJoystick(j, gamepad));
    }
    return list;
  }

 private:
  SDL_Window* window;
  bool joysticks_up = false;
};

}  // namespace

InputBackend* createSdlInputBackend(SDL_Window* window) {
  // Input needs the video subsystem already running; otherwise null is returned.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return nullptr;
  return new SdlInput(window);
}
