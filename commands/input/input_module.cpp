/*
 * Input commands over the driver that input_create opens. Every key, button, axis and flush query
 * first asks the device and then calls endIfStopped, so a pending end of program surfaces at the
 * next query. Joystick commands go through joystick(), so a port with no device answers 0. The
 * speed commands keep the last seen positions in mouse_x, mouse_y and mouse_z. MoveMouse rewrites
 * the x and y positions, so a programmatic move is not counted as speed. input_link maps every
 * command name, including the aliases MouseWait and JoyWait, to these functions.
 */
#include "commands/input/input_module.h"

#include "core/runtime/qnex.h"
#include "core/runtime/thunk.h"
#include "core/util/float_int.h"
#include "platform/input/gxinput.h"
#include "platform/runtime/gxruntime.h"

gxInput* gx_input = nullptr;
gxKeyboard* gx_keyboard = nullptr;
gxMouse* gx_mouse = nullptr;
std::vector<gxJoystick*> gx_joysticks;

namespace {
// The mouse position in pixels and the wheel in notches at the last speed
// query (x and y also at the last MoveMouse).
int32_t mouse_x = 0, mouse_y = 0, mouse_z = 0;

// The window-fed devices pump messages on every query; once the pump has
// said that the program must end, the query ends it.
void endIfStopped() {
  if (gx_input->programEnded()) throw qnEx();
}

// A port outside 0 to size - 1 answers nullptr, and each caller then answers 0.
gxJoystick* joystick(int32_t port) {
  return port >= 0 && port < int32_t(gx_joysticks.size()) ? gx_joysticks[port] : nullptr;
}

float joyAxis(int32_t port, int axis) {
  gxJoystick* j = joystick(port);
  // A missing joystick answers 0 without checking whether the program has ended.
  if (!j) return 0.0f;
  float v = j->getAxisState(axis);
  endIfStopped();
  return v;
}

int32_t joyDirection(int32_t port, int axis) {
  float v = joyAxis(port, axis);
  // Values within a third of centre count as 0. For example, 0.5 gives 1, -0.2 gives 0 and -0.4
  // gives -1.
  return v < -0.33333334f ? -1 : v > 0.33333334f ? 1 : 0;
}

// One code per round, a round every 20 ms; WaitKey keeps only codes that
// type a character and answers the character.
int32_t waitForCode(gxDevice* device, bool characters) {
  for (;;) {
    // When the runtime's idle call answers false, the wait ends by throwing qnEx, just as
    // endIfStopped does.
    if (!gx_runtime->idle()) throw qnEx();
    if (int32_t code = device->getKey()) {
      if (!characters) return code;
      // A code with no character, where toAscii answers 0, is dropped and the wait goes on.
      if (int32_t c = gx_input->toAscii(code)) return c;
    }
    gx_runtime->delay(20);
  }
}

// Axis 2 is the wheel; its state is scaled down into whole notches.
int32_t wheelNotches() { return truncToInt(gx_mouse->getAxisState(2) * 0.008333334f); }

// The change of a tracked value since the last call; wraps as 32-bit integers do.
int32_t change(int32_t now, int32_t* last) {
  // The subtraction is done unsigned to avoid signed overflow. For example, with last = 2147483647
  // and now = -2147483648, d is 1.
  int32_t d = int32_t(uint32_t(now) - uint32_t(*last));
  *last = now;
  return d;
}
}  // namespace

// The keyboard and mouse are both required. If either is missing, the driver is closed and all
// three pointers are set back to null before answering false.
bool input_create() {
  gx_input = gx_runtime->openInput(0);
  if (!gx_input) return false;
  gx_keyboard = gx_input->getKeyboard();
  gx_mouse = gx_input->getMouse();
  if (!gx_keyboard || !gx_mouse) {
    gx_runtime->closeInput(gx_input);
    gx_input = nullptr;
    gx_keyboard = nullptr;
    gx_mouse = nullptr;
    return false;
  }
  // Joysticks are stored in driver order, so the index in the vector is the port number.
  for (int i = 0; i < gx_input->numJoysticks(); ++i) gx_joysticks.push_back(gx_input->getJoystick(i));
  // The speed baselines restart at 0, so the first MouseXSpeed of a run answers the full x
  // position.
  mouse_x = mouse_y = mouse_z = 0;
  return true;
}

bool input_destroy() {
  // The joystick pointers are dropped before the driver that owns them is closed.
  gx_joysticks.clear();
  gx_runtime->closeInput(gx_input);
  gx_input = nullptr;
  gx_keyboard = nullptr;
  gx_mouse = nullptr;
  return true;
}

int32_t KeyDown(int32_t key) {
  bool down = gx_keyboard->keyDown(key);
  endIfStopped();
  return down;
}

int32_t KeyHit(int32_t key) {
  int32_t n = gx_keyboard->keyHit(key);
  endIfStopped();
  return n;
}

int32_t GetKey() {
  int32_t code = gx_keyboard->getKey();
  // No pending key, and a code that types no character, both answer 0.
  int32_t c = code ? gx_input->toAscii(code) : 0;
  endIfStopped();
  return c;
}

int32_t WaitKey() { return waitForCode(gx_keyboard, true); }

void FlushKeys() {
  gx_keyboard->flush();
  endIfStopped();
}

int32_t MouseDown(int32_t button) {
  bool down = gx_mouse->keyDown(button);
  endIfStopped();
  return down;
}

int32_t MouseHit(int32_t button) {
  int32_t n = gx_mouse->keyHit(button);
  endIfStopped();
  return n;
}

int32_t GetMouse() {
  int32_t code = gx_mouse->getKey();
  endIfStopped();
  return code;
}

int32_t WaitMouse() { return waitForCode(gx_mouse, false); }

int32_t MouseX() {
  int32_t x = truncToInt(gx_mouse->getAxisState(0));
  endIfStopped();
  return x;
}

int32_t MouseY() {
  int32_t y = truncToInt(gx_mouse->getAxisState(1));
  endIfStopped();
  return y;
}

int32_t MouseZ() {
  int32_t z = wheelNotches();
  endIfStopped();
  return z;
}

// Each call answers the movement since the previous call and then makes now the new baseline. For
// example, last 100 and now 130 answers 30, and the baseline becomes 130.
int32_t MouseXSpeed() { return change(MouseX(), &mouse_x); }
int32_t MouseYSpeed() { return change(MouseY(), &mouse_y); }
int32_t MouseZSpeed() { return change(MouseZ(), &mouse_z); }

void FlushMouse() {
  gx_mouse->flush();
  endIfStopped();
}

// The baselines are set before the move, so the jump is not reported by MouseXSpeed or
// MouseYSpeed. This command does not call endIfStopped.
void MoveMouse(int32_t x, int32_t y) {
  mouse_x = x;
  mouse_y = y;
  gx_input->moveMouse(x, y);
}

// The port goes straight to the driver, without the range check that joystick() makes.
int32_t JoyType(int32_t port) { return gx_input->getJoystickType(port); }

int32_t JoyDown(int32_t button, int32_t port) {
  gxJoystick* j = joystick(port);
  if (!j) return 0;
  bool down = j->keyDown(button);
  endIfStopped();
  return down;
}

int32_t JoyHit(int32_t button, int32_t port) {
  gxJoystick* j = joystick(port);
  if (!j) return 0;
  int32_t n = j->keyHit(button);
  endIfStopped();
  return n;
}

int32_t GetJoy(int32_t port) {
  gxJoystick* j = joystick(port);
  if (!j) return 0;
  int32_t code = j->getKey();
  endIfStopped();
  return code;
}

int32_t WaitJoy(int32_t port) {
  gxJoystick* j = joystick(port);
  return j ? waitForCode(j, false) : 0;
}

float JoyX(int32_t port) { return joyAxis(port, 0); }
float JoyY(int32_t port) { return joyAxis(port, 1); }
float JoyZ(int32_t port) { return joyAxis(port, 2); }
float JoyU(int32_t port) { return joyAxis(port, 3); }
float JoyV(int32_t port) { return joyAxis(port, 4); }
// Pitch, yaw and roll are the axis value times 180, so 0.5 gives 90.
float JoyPitch(int32_t port) { return joyAxis(port, 5) * 180.0f; }
float JoyYaw(int32_t port) { return joyAxis(port, 6) * 180.0f; }
float JoyRoll(int32_t port) { return joyAxis(port, 7) * 180.0f; }
int32_t JoyHat(int32_t port) { return truncToInt(joyAxis(port, 8)); }
int32_t JoyXDir(int32_t port) { return joyDirection(port, 0); }
int32_t JoyYDir(int32_t port) { return joyDirection(port, 1); }
int32_t JoyZDir(int32_t port) { return joyDirection(port, 2); }
int32_t JoyUDir(int32_t port) { return joyDirection(port, 3); }
int32_t JoyVDir(int32_t port) { return joyDirection(port, 4); }

void FlushJoy() {
  // Every joystick is flushed, then the end-of-program check runs once.
  for (gxJoystick* j : gx_joysticks) j->flush();
  endIfStopped();
}

void EnableDirectInput(int32_t enable) { gx_runtime->enableDirectInput(enable != 0); }

int32_t DirectInputEnabled() { return gx_runtime->useDirectInput; }

// MouseWait and JoyWait are second names bound to the WaitMouse and WaitJoy handlers.
void input_link(LinkCallback link) {
  link("%KeyDown%key", handler<KeyDown>());
  link("%KeyHit%key", handler<KeyHit>());
  link("%GetKey", handler<GetKey>());
  link("%WaitKey", handler<WaitKey>());
  link("FlushKeys", handler<FlushKeys>());
  link("%MouseDown%button", handler<MouseDown>());
  link("%MouseHit%button", handler<MouseHit>());
  link("%GetMouse", handler<GetMouse>());
  link("%WaitMouse", handler<WaitMouse>());
  link("%MouseWait", handler<WaitMouse>());
  link("%MouseX", handler<MouseX>());
  link("%MouseY", handler<MouseY>());
  link("%MouseZ", handler<MouseZ>());
  link("%MouseXSpeed", handler<MouseXSpeed>());
  link("%MouseYSpeed", handler<MouseYSpeed>());
  link("%MouseZSpeed", handler<MouseZSpeed>());
  link("FlushMouse", handler<FlushMouse>());
  link("MoveMouse%x%y", handler<MoveMouse>());
  link("%JoyType%port=0", handler<JoyType>());
  link("%JoyDown%button%port=0", handler<JoyDown>());
  link("%JoyHit%button%port=0", handler<JoyHit>());
  link("%GetJoy%port=0", handler<GetJoy>());
  link("%WaitJoy%port=0", handler<WaitJoy>());
  link("%JoyWait%port=0", handler<WaitJoy>());
  link("#JoyX%port=0", handler<JoyX>());
  link("#JoyY%port=0", handler<JoyY>());
  link("#JoyZ%port=0", handler<JoyZ>());
  link("#JoyU%port=0", handler<JoyU>());
  link("#JoyV%port=0", handler<JoyV>());
  link("#JoyPitch%port=0", handler<JoyPitch>());
  link("#JoyYaw%port=0", handler<JoyYaw>());
  link("#JoyRoll%port=0", handler<JoyRoll>());
  link("%JoyHat%port=0", handler<JoyHat>());
  link("%JoyXDir%port=0", handler<JoyXDir>());
  link("%JoyYDir%port=0", handler<JoyYDir>());
  link("%JoyZDir%port=0", handler<JoyZDir>());
  link("%JoyUDir%port=0", handler<JoyUDir>());
  link("%JoyVDir%port=0", handler<JoyVDir>());
  link("FlushJoy", handler<FlushJoy>());
  link("EnableDirectInput%enable", handler<EnableDirectInput>());
  link("%DirectInputEnabled", handler<DirectInputEnabled>());
}
