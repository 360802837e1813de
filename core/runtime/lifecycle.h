// Command registration and the run of one program between creating and
// destroying the command modules.
#pragma once

class gxRuntime;

// Called once per registered entry: a command signature (or a support-routine
// or type-record name beginning with "_") and its address. The text is kept
// by pointer, never copied.
typedef void (*LinkCallback)(const char* name, void* address);

struct CommandModule {
  const char* name;  // as in its failure text: "<name>_create failed"
  bool (*create)();
  bool (*destroy)();
  void (*link)(LinkCallback);
};

// True when the run was given a debugger: the debug-only checks run.
extern bool debug_mode;
// The open platform runtime while a program runs.
extern gxRuntime* gx_runtime;

bool returnTrue();

// Registers the system entries, then every module in table order.
void linkRuntime(LinkCallback link);
bool createSubsystems();
void reportStartupError(const char* message);
// One run; returns null, the message of the error that ended it, or
// "Unable to start program".
const char* runProgram(gxRuntime* runtime, void (*entry)(), bool debug);

// The module table, replaceable for tests (null restores the real one).
void setCommandModules(const CommandModule* modules, int count);
// When set, told of every module created ("create") and destroyed ("destroy").
extern void (*module_trace)(const char* action, const char* module);
