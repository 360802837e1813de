#pragma once
#include "platform/input/gxdevice.h"

// Key codes 1 to 255. While not acquired the window feed fills the state and
// every query runs the message pump; while acquired the buffered key events
// of the device are read.
class gxKeyboard : public gxDirectInputDevice {
 public:
  using gxDirectInputDevice::gxDirectInputDevice;
  void update() override;
};
