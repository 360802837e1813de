// The state every input device keeps: down flags and hit counts per code, a
// queue of recent codes and axis values. The feeds change it with the event
// operations; the queries read it, each after `update` has polled the device.
#pragma once
#include <cstdint>

class gxDevice {
 public:
  static const int CODES = 256;  // key and button codes 0 to 255 (0 is never used)
  static const int AXES = 32;
  static const int QUEUE = 32;

  virtual ~gxDevice() = default;
  // Brings the state up to date from the device; the base has nothing to read.
  virtual void update() {}

  // Codes and axes outside their arrays read 0 and change nothing.
  void reset();
  void downEvent(int32_t code);
  void upEvent(int32_t code);
  void setDownState(int32_t code, bool down);
  void flush();
  bool keyDown(int32_t code);
  int32_t keyHit(int32_t code);
  int32_t getKey();
  float getAxisState(int32_t axis);

  float axes[AXES] = {};
  int32_t hitCounts[CODES] = {};
  uint8_t downFlags[CODES] = {};
  int32_t queue[QUEUE] = {};
  // put - get codes are queued; both only ever count up (wrapping at 32 bits).
  uint32_t putCount = 0;
  uint32_t getCount = 0;

  static bool validCode(int32_t code) { return code >= 0 && code < CODES; }
};

// A device read from the system (keyboard, mouse or joystick): it reads by
// itself only while acquired.
class gxInput;
class DeviceBackend;

class gxDirectInputDevice : public gxDevice {
 public:
  gxDirectInputDevice(gxInput* input, DeviceBackend* device) : input(input), device(device) {}
  ~gxDirectInputDevice() override;

  bool acquire();
  void unacquire();

  bool acquired = false;
  gxInput* input;
  DeviceBackend* device;  // owned
};
