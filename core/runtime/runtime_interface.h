// The interface a host drives the runtime through: symbol enumeration for a
// linker, one program run with an optional debugger, and asynchronous stop,
// resume and end requests from another thread.
#pragma once
#include <cstdint>

struct Debugger;

class Runtime {
 public:
  virtual int32_t version() = 0;
  virtual const char* nextSymbol() = 0;
  // The address registered under this very name pointer, or -1.
  virtual int64_t symbolValue(const char* name) = 0;
  virtual void startup(void* instance) = 0;
  virtual void shutdown() = 0;
  virtual void asyncStop() = 0;
  virtual void asyncRun() = 0;
  virtual void asyncEnd() = 0;
  virtual void checkMemory(char* buffer, int32_t size) = 0;
  virtual void execute(void (*entry)(), const char* args, Debugger* debugger) = 0;

 protected:
  ~Runtime() = default;
};

extern "C" Runtime* runtimeGetRuntime();

constexpr int32_t RUNTIME_VERSION = 65734;

// Memory tracking: an empty hook in this build.
void memoryTrackingHook(int32_t value);
