/*
 * Wraps a joystick backend: on construction it records each slot's raw minimum and range width.
 * update polls at most every 3 ms, reconnects after a failed poll, then scales eight axes to -1 to
 * +1, converts the hat to degrees and sets buttons 1 to 31.
 */
#include "platform/input/gxjoystick.h"

#include <cmath>

#include "platform/input/gxinput.h"
#include "platform/input/input_backend.h"
#include "platform/runtime/clock.h"

namespace {
const uint32_t POLL_INTERVAL = 3;  // ms
// The device-state slot of each axis: x, y, z, slider 0, slider 1, then the rotations.
const int axis_slots[8] = {0, 1, 2, 6, 7, 3, 4, 5};
}  // namespace

gxJoystick::gxJoystick(gxInput* input, DeviceBackend* device) : gxDirectInputDevice(input, device) {
  JoystickBackend* joy = static_cast<JoystickBackend*>(device);
  type = joy->isGamepad() ? 1 : 2;
  for (int k = 0; k < 12; ++k) {
    int32_t min, max;
    if (joy->range(k, &min, &max)) {
      axisMin[k] = min;
      // The subtraction is unsigned so a full 32-bit span cannot overflow; for example, -32768 to
      // 32767 gives 65535.
      axisRange[k] = int32_t(uint32_t(max) - uint32_t(min));
    } else {
      axisMin[k] = 0;
      axisRange[k] = 0xFFFF;
    }
  }
}

void gxJoystick::update() {
  uint32_t now = monotonicMilliseconds();
  // Unsigned subtraction keeps this test right across the 32-bit wrap of the clock.
  if (now - lastPoll < POLL_INTERVAL) return;
  JoystickBackend* joy = static_cast<JoystickBackend*>(device);
  // After a failed poll the pump runs, the device is reacquired and polled once more. lastPoll is
  // left unchanged, so the next call retries.
  if (!joy->poll()) {
    acquired = false;
    input->pump();
    acquired = joy->acquire();
    if (!joy->poll()) return;
  }
  lastPoll = now;
  JoystickState state;
  if (!joy->read(&state)) return;
  for (int a = 0; a < 8; ++a) {
    int slot = axis_slots[a];
    // A zero range would divide by zero: such an axis stays centred.
    if (axisRange[slot] == 0) {
      axes[a] = 0.0f;
      continue;
    }
    float offset = float(int64_t(state.values[slot]) - axisMin[slot]);
    // With range 65535 and minimum -32768, raw -32768 gives -1 and 32767 gives +1.
    axes[a] = offset / float(axisRange[slot]) * 2.0f - 1.0f;
  }
  uint32_t pov = uint32_t(state.values[8]);
  // A centred hat has low word 0xFFFF and reads -1; 9000 hundredths becomes 90 after rounding.
  axes[8] = (pov & 0xFFFF) == 0xFFFF ? -1.0f : std::floor(float(pov) * 0.01f + 0.5f);
  // Backend buttons 0 to 30 become codes 1 to 31, so code 0 stays unused.
  for (int b = 0; b < 31; ++b) setDownState(b + 1, (state.buttons[b] & 0x80) != 0);
}
