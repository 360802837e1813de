// The interface a host may give `execute` to follow a run. Without one the
// runtime uses its built-in debugger, which only shows serious messages.
#pragma once
#include <cstdint>

struct Debugger {
  virtual void onRun() = 0;
  virtual void onStop() = 0;
  virtual void onStatement(int32_t a, int32_t b) = 0;
  virtual void onEnter(int32_t a, int32_t b, int32_t c) = 0;
  virtual void onLeave() = 0;
  virtual void onLog(const char* text) = 0;
  virtual int32_t onMessage(const char* text, bool serious) = 0;
  virtual void onReserved(int32_t value) = 0;

 protected:
  ~Debugger() = default;
};
