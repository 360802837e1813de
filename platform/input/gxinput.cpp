/*
 * Builds the keyboard, mouse and joysticks from one backend and owns them all, backend included.
 * Window messages arrive through the wm* methods and change keyboard and mouse state directly; SDL
 * events reach only devices that are acquired. Keyboard and mouse are acquired as a pair. toAscii
 * reads the keyboard's current Shift and Control flags to pick a character. pump latches the
 * runtime's request to end.
 */
#include "platform/input/gxinput.h"

#include "platform/input/input_backend.h"
#include "platform/input/us_layout.h"
#include "platform/runtime/gxruntime.h"

// Points at the SDL backend unless something reassigns it, as tests can.
InputBackend* (*input_backend_factory)(SDL_Window*) = createSdlInputBackend;

namespace {
// Key codes of the modifier keys that change a character (Alt changes none
// on the US layout).
const int32_t LEFT_SHIFT = 42, RIGHT_SHIFT = 54, LEFT_CONTROL = 29, RIGHT_CONTROL = 157;
}  // namespace

gxInput::gxInput(gxRuntime* rt, InputBackend* b) : runtime(rt), backend(b) {
  // A device that cannot be made stays null, which is why every later method checks before using
  // it.
  if (KeyboardBackend* k = backend->createKeyboard())
    keyboard = new gxKeyboard(this, k);
  else
    runtime->runtimeInfo("keyboard: CreateDeviceEx failed");
  if (MouseBackend* m = backend->createMouse())
    mouse = new gxMouse(this, m);
  else
    runtime->runtimeInfo("mouse: CreateDeviceEx failed");
  // Each joystick the backend reports is wrapped and kept in enumeration order, so index 0 is the
  // first one found.
  for (JoystickBackend* j : backend->createJoysticks()) joysticks.push_back(new gxJoystick(this, j));
}

gxInput::~gxInput() {
  // The device wrappers are deleted first and the backend last.
  for (gxJoystick* j : joysticks) delete j;
  joysticks.clear();
  delete mouse;
  delete keyboard;
  delete backend;
}

bool gxInput::acquire() {
  // Both are attempted even if the first fails, and a missing device counts as success.
  bool mouse_ok = !mouse || mouse->acquire();
  bool keyboard_ok = !keyboard || keyboard->acquire();
  if (mouse_ok && keyboard_ok) return true;
  // This rolls back a partial success, so the keyboard and mouse end up both acquired or neither.
  if (mouse && mouse->acquired) mouse->unacquire();
  if (keyboard && keyboard->acquired) keyboard->unacquire();
  return false;
}

void gxInput::unacquire() {
  if (keyboard) keyboard->unacquire();
  if (mouse) mouse->unacquire();
}

void gxInput::reset() {
  if (mouse) mouse->reset();
  if (keyboard) keyboard->reset();
  for (gxJoystick* j : joysticks) j->reset();
}

void gxInput::wmKeyDown(int32_t code) {
  if (keyboard) keyboard->downEvent(code);
}
void gxInput::wmKeyUp(int32_t code) {
  if (keyboard) keyboard->upEvent(code);
}
void gxInput::wmMouseDown(int32_t button) {
  if (mouse) mouse->downEvent(button);
}
void gxInput::wmMouseUp(int32_t button) {
  if (mouse) mouse->upEvent(button);
}
void gxInput::wmMouseMove(int32_t x, int32_t y) {
  if (!mouse) return;
  mouse->axes[0] = float(x);
  mouse->axes[1] = float(y);
}
void gxInput::wmMouseWheel(int32_t delta) {
  // The wheel accumulates in axis 2 rather than being replaced; the position in axes 0 and 1 is
  // overwritten.
  if (mouse) mouse->axes[2] += float(delta);
}

void gxInput::directEvent(const SDL_Event& e) {
  // Devices that are not acquired ignore events here, since the window feed is driving them.
  if (keyboard && keyboard->acquired) keyboard->device->event(e);
  if (mouse && mouse->acquired) mouse->device->event(e);
}

void gxInput::moveMouse(int32_t x, int32_t y) {
  if (!mouse) return;
  mouse->axes[0] = float(x);
  mouse->axes[1] = float(y);
  // The axes are set as well as the cursor, so the next query reads the new position without
  // waiting for motion.
  runtime->moveMouse(x, y);
}

gxJoystick* gxInput::getJoystick(int index) {
  // An out-of-range index gives null instead of indexing the vector.
  return index >= 0 && index < numJoysticks() ? joysticks[index] : nullptr;
}

int32_t gxInput::getJoystickType(int index) {
  gxJoystick* j = getJoystick(index);
  return j ? j->type : 0;
}

int32_t gxInput::toAscii(int32_t code) {
  // These navigation keys are matched before the modifiers are read, so Shift and Control never
  // change what they return.
  switch (code) {
    case 199: return 1;   // Home
    case 207: return 2;   // End
    case 210: return 3;   // Insert
    case 211: return 4;   // Delete
    case 201: return 5;   // Page Up
    case 209: return 6;   // Page Down
    case 200: return 28;  // Up
    case 208: return 29;  // Down
    case 205: return 30;  // Right
    case 203: return 31;  // Left
  }
  // With no keyboard both modifiers count as released. For example, code 30 with Shift held looks
  // up the table entry set by letters(0x1E, ...) and returns 'A'.
  bool shift = false, control = false;
  if (keyboard) {
    shift = keyboard->keyDown(LEFT_SHIFT) | keyboard->keyDown(RIGHT_SHIFT);
    control = keyboard->keyDown(LEFT_CONTROL) | keyboard->keyDown(RIGHT_CONTROL);
  }
  return usLayoutCharacter(code, shift, control);
}

void gxInput::pump() {
  // Nothing ever clears the flag, so once set it stays set.
  if (!runtime->idle()) ended = true;
}
