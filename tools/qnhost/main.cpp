// Runs a program module under a debugger that writes every report to
// standard output, one line each: the host that tests and developers use to
// see what a program logs. Debug mode is on, as with any debugger.
//
//   qnhost [--trace-modules] PROGRAM [ARGS...]
//
// PROGRAM is a module file or an executable that carries one.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/module/linker.h"
#include "core/module/resource.h"
#include "core/runtime/debugger.h"
#include "core/runtime/lifecycle.h"
#include "core/runtime/runtime_interface.h"

namespace {

struct PrintingDebugger final : Debugger {
  void onRun() override { line("run"); }
  void onStop() override { line("stop"); }
  void onStatement(int32_t a, int32_t b) override {
    std::printf("statement %d %d\n", a, b);
    std::fflush(stdout);
  }
  void onEnter(int32_t a, int32_t b, int32_t c) override {
    std::printf("enter %d %d %d\n", a, b, c);
    std::fflush(stdout);
  }
  void onLeave() override { line("leave"); }
  void onLog(const char* text) override { line("log: ", text); }
  int32_t onMessage(const char* text, bool serious) override {
    line(serious ? "error: " : "info: ", text);
    return 0;
  }
  void onReserved(int32_t) override {}

  static void line(const char* what, const char* text = "") {
    std::printf("%s%s\n", what, text);
    std::fflush(stdout);
  }
};

void traceModule(const char* action, const char* module) {
  std::printf("%s %s\n", action, module);
  std::fflush(stdout);
}

bool readModule(const std::string& path, std::vector<uint8_t>& module) {
  if (readResource(path, RESOURCE_RCDATA, PROGRAM_RESOURCE_ID, module)) return true;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  module.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (first < argc && std::strcmp(argv[first], "--trace-modules") == 0) {
    module_trace = traceModule;
    ++first;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: qnhost [--trace-modules] PROGRAM [ARGS...]\n");
    return 2;
  }
  std::vector<uint8_t> module;
  if (!readModule(argv[first], module)) {
    std::fprintf(stderr, "qnhost: cannot read %s\n", argv[first]);
    return 2;
  }
  std::string args;
  for (int i = first + 1; i < argc; ++i) {
    if (i > first + 1) args += ' ';
    args += argv[i];
  }

  Runtime* runtime = runtimeGetRuntime();
  runtime->startup(nullptr);
  LinkResult link = linkModuleImage(runtime, module.data(), module.size());
  if (link.status == LinkResult::MISSING_SYMBOL) symbolNotFound(link.missing);
  if (link.status != LinkResult::LINKED) moduleLoadFailed();
  PrintingDebugger debugger;
  runtime->execute(link.entry, args.c_str(), &debugger);
  runtime->shutdown();
  return 0;
}
