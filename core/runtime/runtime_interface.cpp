/*
 * Implements the host-facing runtime as one process-wide object. A linker enumerates entries with
 * nextSymbol, which fills a table from linkRuntime on the first call and empties it after the
 * last; symbolValue looks names up in that table. execute prepares the thread with fault handlers
 * and a floating-point control word. It then opens the platform runtime with the trimmed command
 * line and runs one program. Meanwhile the async calls, made from another thread, forward to
 * whichever runtime is current.
 */
#include "core/runtime/runtime_interface.h"

#include <xmmintrin.h>

#include <atomic>
#include <map>
#include <string>

#include "core/runtime/debugger.h"
#include "core/runtime/lifecycle.h"
#include "core/runtime/run_context.h"
#include "platform/runtime/gxruntime.h"
#include "platform/runtime/message_box.h"

void memoryTrackingHook(int32_t) {}

namespace {

// Shows serious messages in its "Error!" box; ignores everything else.
struct DefaultDebugger final : Debugger {
  void onRun() override {}
  void onStop() override {}
  void onStatement(int32_t, int32_t) override {}
  void onEnter(int32_t, int32_t, int32_t) override {}
  void onLeave() override {}
  void onLog(const char*) override {}
  int32_t onMessage(const char* text, bool serious) override {
    if (serious) showMessageBox("Error!", text);
    return 0;
  }
  void onReserved(int32_t) override {}
};

DefaultDebugger default_debugger;

// All exceptions masked, round to nearest, no flush to zero.
constexpr unsigned RUN_MXCSR = 0x1F80;

class RuntimeInterface final : public Runtime {
 public:
  int32_t version() override { return RUNTIME_VERSION; }

  // The table exists only between the first call and the one that returns null; a call after that
  // links again from the start.
  const char* nextSymbol() override {
    if (symbols_.empty()) {
      linkRuntime(addSymbol);
      cursor_ = symbols_.begin();
    }
    if (cursor_ == symbols_.end()) {
      symbols_.clear();
      return nullptr;
    }
    return (cursor_++)->first;
  }

  int64_t symbolValue(const char* name) override {
    auto it = symbols_.find(name);
    return it == symbols_.end() ? -1 : int64_t(reinterpret_cast<uintptr_t>(it->second));
  }

  void startup(void* instance) override { instance_ = instance; }

  void shutdown() override {
    memoryTrackingHook(0);
    symbols_.clear();
  }

  void asyncStop() override {
    if (gxRuntime* rt = current_.load()) rt->asyncStop();
  }
  void asyncRun() override {
    if (gxRuntime* rt = current_.load()) rt->asyncRun();
  }
  void asyncEnd() override {
    if (gxRuntime* rt = current_.load()) rt->asyncEnd();
  }

  void checkMemory(char*, int32_t) override { memoryTrackingHook(0); }

  void execute(void (*entry)(), const char* args, Debugger* debugger) override {
    bool debug = debugger != nullptr;
    // Without a caller's debugger the run is not in debug mode, and serious messages go to a
    // message box.
    if (!debugger) debugger = &default_debugger;
    memoryTrackingHook(1);
    installFaultHandlers();
    // The host's control word is saved here and put back after the run.
    unsigned saved_mxcsr = _mm_getcsr();
    _mm_setcsr(RUN_MXCSR);

    std::string command_line = args ? args : "";
    size_t first = command_line.find_first_not_of(' ');
    command_line = first == std::string::npos ? "" : command_line.substr(first);
    // Strips spaces at both ends: "  -x a  " becomes "-x a". An all-space text becomes "", where
    // find_last_not_of gives npos and npos + 1 wraps to 0.
    command_line.erase(command_line.find_last_not_of(' ') + 1);

    if (gxRuntime* rt = openRuntime(instance_, command_line, debugger)) {
      // Published for the async calls and cleared before the runtime is closed, so later requests
      // find nothing to forward to.
      current_ = rt;
      runProgram(rt, entry, debug);
      current_ = nullptr;
      closeRuntime(rt);
    }
    gx_runtime = nullptr;  // closed: nothing may reach it until the next run

    _mm_setcsr(saved_mxcsr);
    restoreFaultHandlers();
  }

 private:
  // Static because LinkCallback is a plain function pointer and carries no object.
  static void addSymbol(const char* name, void* address) { symbols_[name] = address; }

  // Keyed by the identity of the name pointer, not by its text.
  static inline std::map<const char*, void*> symbols_;
  static inline std::map<const char*, void*>::iterator cursor_;
  void* instance_ = nullptr;
  // Atomic because the async calls read it from another thread.
  std::atomic<gxRuntime*> current_{nullptr};
};

}  // namespace

// Created on the first call; every call returns the same object.
extern "C" Runtime* runtimeGetRuntime() {
  static RuntimeInterface runtime;
  return &runtime;
}
