/*
 * Tracks input per code: down flags, hit counts and a queue of pressed codes with put and get
 * counters that index modulo QUEUE. Event calls change the state; each query first calls update(),
 * then reads it.
 */
#include "platform/input/gxdevice.h"

#include <cstring>

#include "platform/input/input_backend.h"

void gxDevice::reset() {
  std::memset(downFlags, 0, sizeof(downFlags));
  std::memset(axes, 0, sizeof(axes));
  std::memset(hitCounts, 0, sizeof(hitCounts));
  putCount = getCount = 0;
}

void gxDevice::downEvent(int32_t code) {
  if (!validCode(code)) return;
  downFlags[code] = 1;
  ++hitCounts[code];
  // A full queue drops the code; the flag and the count still change.
  if (putCount - getCount < uint32_t(QUEUE)) queue[putCount++ % QUEUE] = code;
}

void gxDevice::upEvent(int32_t code) {
  if (validCode(code)) downFlags[code] = 0;
}

void gxDevice::setDownState(int32_t code, bool down) {
  // Only a change does anything; a new press goes through downEvent, so it also counts a hit and
  // queues the code.
  if (!validCode(code) || bool(downFlags[code]) == down) return;
  if (down)
    downEvent(code);
  else
    downFlags[code] = 0;
}

void gxDevice::flush() {
  update();
  std::memset(hitCounts, 0, sizeof(hitCounts));
  putCount = getCount = 0;
}

bool gxDevice::keyDown(int32_t code) {
  update();
  return validCode(code) && downFlags[code];
}

// Returns the hits counted since the last read or flush and clears them.
int32_t gxDevice::keyHit(int32_t code) {
  update();
  if (!validCode(code)) return 0;
  int32_t n = hitCounts[code];
  hitCounts[code] = 0;
  return n;
}

int32_t gxDevice::getKey() {
  update();
  if (getCount == putCount) return 0;
  return queue[getCount++ % QUEUE];
}

float gxDevice::getAxisState(int32_t axis) {
  update();
  return axis >= 0 && axis < AXES ? axes[axis] : 0.0f;
}

// The wrapper owns device and deletes it.
gxDirectInputDevice::~gxDirectInputDevice() { delete device; }

bool gxDirectInputDevice::acquire() {
  acquired = device->acquire();
  return acquired;
}

void gxDirectInputDevice::unacquire() {
  device->unacquire();
  acquired = false;
}
