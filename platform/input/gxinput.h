// The input driver: one keyboard, one mouse and the joysticks attached when
// it was made. Outside acquisition the window feed (the runtime's event
// handling) drives the keyboard and mouse through the wm* operations.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/input/gxjoystick.h"
#include "platform/input/gxkeyboard.h"
#include "platform/input/gxmouse.h"

class gxRuntime;
class InputBackend;

class gxInput {
 public:
  // Takes the backend. A keyboard or mouse that cannot be made is reported
  // (the program then ends) and left null.
  gxInput(gxRuntime* runtime, InputBackend* backend);
  ~gxInput();

  // Keyboard and mouse: both acquired, or neither.
  bool acquire();
  void unacquire();
  void reset();

  void wmKeyDown(int32_t code);
  void wmKeyUp(int32_t code);
  void wmMouseDown(int32_t button);
  void wmMouseUp(int32_t button);
  void wmMouseMove(int32_t x, int32_t y);
  void wmMouseWheel(int32_t delta);
  // An event the pump took while the keyboard and mouse are acquired.
  void directEvent(const SDL_Event& event);

  void moveMouse(int32_t x, int32_t y);

  gxKeyboard* getKeyboard() { return keyboard; }
  gxMouse* getMouse() { return mouse; }
  int numJoysticks() const { return int(joysticks.size()); }
  gxJoystick* getJoystick(int index);
  int32_t getJoystickType(int index);

  // The character of a key code with the keyboard's shift, control and alt
  // keys as they are now; 0 for none.
  int32_t toAscii(int32_t code);

  // The message pump, run by the window-fed devices on every query. Once it
  // has answered that the program must end, `programEnded` stays true.
  void pump();
  bool programEnded() const { return ended; }

  gxRuntime* runtime;

 private:
  InputBackend* backend;
  gxKeyboard* keyboard = nullptr;
  gxMouse* mouse = nullptr;
  std::vector<gxJoystick*> joysticks;
  bool ended = false;
};

// Makes the backend for a new input driver; replaceable for tests (null
// from it is the failure to create the input).
extern InputBackend* (*input_backend_factory)(SDL_Window* window);
