/*
 * Calls each input command once while no device is used and logs every result as a label followed
 * by a number. The log can then be matched line by line against a fixed list.
 */
#include "quarn.h"

/* The input commands with nothing pressed, moved or attached at the ports asked. */
static void show(const char* what, int32_t value) {
  fdebuglog(_qnStrConcat(_qnStrConst(what), _qnStrFromInt(value)));
}

static void showFloat(const char* what, float value) {
  fdebuglog(_qnStrConcat(_qnStrConst(what), _qnStrFromFloat(value)));
}

void qnmain(void) {
  show("GetKey ", fgetkey());
  show("KeyDown 30 ", fkeydown(30));
  /* Key 300, KeyHit -1, MouseHit 1000 and joystick ports 16, -1 and -4 lie outside the usual
     ranges and still have to return a value. */
  show("KeyDown 300 ", fkeydown(300));
  show("KeyHit -1 ", fkeyhit(-1));
  show("MouseDown 1 ", fmousedown(1));
  show("MouseHit 1000 ", fmousehit(1000));
  show("GetMouse ", fgetmouse());
  show("MouseX ", fmousex());
  show("MouseZ ", fmousez());
  show("MouseZSpeed ", fmousezspeed());
  /* The mouse is moved, and then X, Y and the speeds are read after the move. */
  fmovemouse(100, 50);
  show("MouseX ", fmousex());
  show("MouseY ", fmousey());
  show("MouseXSpeed ", fmousexspeed());
  show("MouseYSpeed ", fmouseyspeed());
  show("JoyType ", fjoytype(16));
  show("JoyType ", fjoytype(-1));
  showFloat("JoyX ", fjoyx(16));
  showFloat("JoyYaw ", fjoyyaw(16));
  show("JoyHat ", fjoyhat(16));
  show("JoyXDir ", fjoyxdir(16));
  show("JoyDown ", fjoydown(1, 16));
  show("GetJoy ", fgetjoy(16));
  show("WaitJoy ", fwaitjoy(16));
  show("JoyWait ", fjoywait(-4));
  show("DirectInputEnabled ", fdirectinputenabled());
  fenabledirectinput(1);
  show("DirectInputEnabled ", fdirectinputenabled());
  fenabledirectinput(0);
  show("DirectInputEnabled ", fdirectinputenabled());
  /* The queues are flushed before the final KeyHit is read. */
  fflushkeys();
  fflushmouse();
  fflushjoy();
  show("KeyHit 1 ", fkeyhit(1));
}
