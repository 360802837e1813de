// The input commands: keyboard, mouse, joysticks and the DirectInput switch.
#pragma once
#include <cstdint>
#include <vector>

#include "core/runtime/lifecycle.h"

class gxInput;
class gxKeyboard;
class gxMouse;
class gxJoystick;

// The open input driver and its devices, from input_create to input_destroy.
extern gxInput* gx_input;
extern gxKeyboard* gx_keyboard;
extern gxMouse* gx_mouse;
extern std::vector<gxJoystick*> gx_joysticks;  // port n is the n-th joystick

bool input_create();
bool input_destroy();
void input_link(LinkCallback link);

int32_t KeyDown(int32_t key);
int32_t KeyHit(int32_t key);
int32_t GetKey();
int32_t WaitKey();
void FlushKeys();
int32_t MouseDown(int32_t button);
int32_t MouseHit(int32_t button);
int32_t GetMouse();
int32_t WaitMouse();  // also MouseWait
int32_t MouseX();
int32_t MouseY();
int32_t MouseZ();
int32_t MouseXSpeed();
int32_t MouseYSpeed();
int32_t MouseZSpeed();
void FlushMouse();
void MoveMouse(int32_t x, int32_t y);
int32_t JoyType(int32_t port);
int32_t JoyDown(int32_t button, int32_t port);
int32_t JoyHit(int32_t button, int32_t port);
int32_t GetJoy(int32_t port);
int32_t WaitJoy(int32_t port);  // also JoyWait
float JoyX(int32_t port);
float JoyY(int32_t port);
float JoyZ(int32_t port);
float JoyU(int32_t port);
float JoyV(int32_t port);
float JoyPitch(int32_t port);
float JoyYaw(int32_t port);
float JoyRoll(int32_t port);
int32_t JoyHat(int32_t port);
int32_t JoyXDir(int32_t port);
int32_t JoyYDir(int32_t port);
int32_t JoyZDir(int32_t port);
int32_t JoyUDir(int32_t port);
int32_t JoyVDir(int32_t port);
void FlushJoy();
void EnableDirectInput(int32_t enable);
int32_t DirectInputEnabled();
