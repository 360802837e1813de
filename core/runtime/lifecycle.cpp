/*
 * Runs a linked program between the creation and destruction of the command modules. runProgram
 * creates the modules in table order, destroying those already made if one fails. It then calls
 * the entry under a sigsetjmp guard published through current_run, so faults, abandoned runs and
 * qnEx exceptions all reach the same point. There any unreported message is shown and the modules
 * are destroyed in reverse order.
 */
#include "core/runtime/lifecycle.h"

#include <cstdio>
#include <string>

#include "core/commands/system_commands.h"
#include "core/runtime/module_table.h"
#include "core/runtime/qnex.h"
#include "core/runtime/run_context.h"
#include "platform/runtime/gxruntime.h"

bool debug_mode = false;
gxRuntime* gx_runtime = nullptr;

void (*module_trace)(const char* action, const char* module) = nullptr;

namespace {
const CommandModule* modules = runtime_modules;
int module_count = runtime_module_count;
}  // namespace

bool returnTrue() { return true; }

namespace {
bool createModule(const CommandModule& m) {
  if (module_trace) module_trace("create", m.name);
  return m.create();
}
void destroyModule(const CommandModule& m) {
  if (module_trace) module_trace("destroy", m.name);
  m.destroy();
}
}  // namespace

void setCommandModules(const CommandModule* table, int count) {
  // A null table restores the built-in table and its count, whatever count is passed.
  modules = table ? table : runtime_modules;
  module_count = table ? count : runtime_module_count;
}

void linkRuntime(LinkCallback link) {
  system_link(link);
  for (int i = 0; i < module_count; ++i) modules[i].link(link);
}

void reportStartupError(const char* message) {
  std::string text = std::string("Startup Error: ") + message;
  // The built-in debugger shows information reports to nobody.
  if (!debug_mode) std::fprintf(stderr, "%s\n", text.c_str());
  if (gx_runtime) gx_runtime->runtimeInfo(text.c_str());
}

bool createSubsystems() {
  for (int i = 0; i < module_count; ++i) {
    if (createModule(modules[i])) continue;
    std::string failure = std::string(modules[i].name) + "_create failed";
    reportStartupError(failure.c_str());
    while (i-- > 0) destroyModule(modules[i]);
    return false;
  }
  return true;
}

const char* runProgram(gxRuntime* runtime, void (*entry)(), bool debug) {
  debug_mode = debug;
  gx_runtime = runtime;
  if (!createSubsystems()) return "Unable to start program";

  RunContext run;
  // A savemask of 1 saves the signal mask, so a jump out of a signal handler also restores the
  // mask the handler had blocked.
  if (sigsetjmp(run.jump, 1) == 0) {
    current_run = &run;
    try {
      // A false idle() ends the run through the qnEx path before the entry is ever called.
      if (!runtime->idle()) throw qnEx();
      entry();
      runtime->runtimeInfo("Program has ended");
    } catch (const qnEx& e) {
      // A caught qnEx counts as already reported. Only messages from abandonRun or a fault with
      // reported false are shown below.
      run.message = e.message;
      run.reported = true;
    }
  }
  // Here after a return, a caught qnEx, or a jump from a handler or a fault.
  current_run = nullptr;
  if (run.message && !run.reported) runtime->runtimeError(run.message);

  // Destruction runs in reverse creation order.
  for (int i = module_count; i-- > 0;) destroyModule(modules[i]);
  return run.message;
}
