#pragma once
#include <cstdint>

class gxRuntime;

// The input driver: keyboard, mouse and joysticks.
class gxInput {
 public:
  explicit gxInput(gxRuntime* runtime) : runtime(runtime) {}
  gxRuntime* runtime;

  bool acquire() { return false; }
  void unacquire() {}
  void reset() {}
  void wmKeyDown(int32_t) {}
  void wmKeyUp(int32_t) {}
  void wmMouseDown(int32_t) {}
  void wmMouseUp(int32_t) {}
  void wmMouseMove(int32_t, int32_t) {}
  void wmMouseWheel(int32_t) {}
};
