#pragma once
#include "platform/input/gxdevice.h"

// Buttons 1 to 31; axes 0 x, 1 y, 2 z, 3 u, 4 v, 5 pitch, 6 yaw, 7 roll in
// -1 to +1, and 8 the hat in whole degrees (-1 when centred). Always polled,
// at most once every 3 ms.
class gxJoystick : public gxDirectInputDevice {
 public:
  gxJoystick(gxInput* input, DeviceBackend* device);
  void update() override;

  int32_t type;  // 1 gamepad, 2 joystick
  uint32_t lastPoll = 0;
  // Per slot of the device state: the raw minimum and the width of the range.
  int32_t axisMin[12];
  int32_t axisRange[12];
};
