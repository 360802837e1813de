// The system side of the input devices: what the keyboard and mouse read
// while they are acquired (full screen with DirectInput on) and what the
// joysticks are polled from. The SDL implementation is the real one; tests
// put in their own.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

class DeviceBackend {
 public:
  virtual ~DeviceBackend() = default;
  // Exclusive use while the window is in front; acquiring an acquired device
  // succeeds and changes nothing.
  virtual bool acquire() = 0;
  virtual void unacquire() = 0;
  // An event the message pump took while the device is acquired: the
  // device's own copy of it.
  virtual void event(const SDL_Event&) {}
};

// One buffered key event: the key code and whether it went down.
struct KeyItem {
  int32_t code;
  bool down;
};

class KeyboardBackend : public DeviceBackend {
 public:
  static const int BUFFER = 32;  // key events kept between two reads
  // Takes up to `max` buffered events; `overflow` tells that events were
  // lost since the last read because the buffer was full. False when the
  // device cannot be read (not acquired).
  virtual bool read(KeyItem* items, int max, int* count, bool* overflow) = 0;
};

// The mouse since the last read: motion and wheel (120 per notch), the
// buttons held now and the presses of each (left, right, middle).
struct MouseState {
  int32_t dx = 0, dy = 0, dz = 0;
  bool down[3] = {};
  int32_t presses[3] = {};
};

class MouseBackend : public DeviceBackend {
 public:
  virtual bool read(MouseState* state) = 0;
};

// A joystick's state: the 32-bit words x, y, z, x rotation, y rotation,
// z rotation, slider 0, slider 1 and four hats (hundredths of a degree, low
// word 0xFFFF when centred), then 32 buttons (bit 7 set when held).
struct JoystickState {
  int32_t values[12] = {};
  uint8_t buttons[32] = {};
};

class JoystickBackend : public DeviceBackend {
 public:
  virtual bool poll() = 0;
  virtual bool read(JoystickState* state) = 0;
  virtual bool isGamepad() = 0;
  // The raw range of the value in `slot` (0 to 11); false when it has none.
  virtual bool range(int slot, int32_t* min, int32_t* max) = 0;
};

class InputBackend {
 public:
  virtual ~InputBackend() = default;
  // Null when the device cannot be made. The caller owns what it gets.
  virtual KeyboardBackend* createKeyboard() = 0;
  virtual MouseBackend* createMouse() = 0;
  // The joysticks attached now, in enumeration order.
  virtual std::vector<JoystickBackend*> createJoysticks() = 0;
};

// Null when the system input cannot be had.
InputBackend* createSdlInputBackend(SDL_Window* window);
