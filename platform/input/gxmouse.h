#pragma once
#include "platform/input/gxdevice.h"

// Buttons 1 left, 2 right, 3 middle; axes 0 and 1 the position in graphics
// pixels, axis 2 the wheel in units of 120 per notch. While not acquired the
// window feed fills the state and every query runs the message pump; while
// acquired the device's relative motion is added to the position.
class gxMouse : public gxDirectInputDevice {
 public:
  using gxDirectInputDevice::gxDirectInputDevice;
  void update() override;
};
