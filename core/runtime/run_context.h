// Where control returns when a command or a processor fault ends the program.
// Module code carries no unwind tables, so no C++ exception may cross it:
// errors are caught at the edge of each handler and finish with siglongjmp to
// the context saved just before the program's entry was called.
#pragma once
#include <csetjmp>

struct RunContext {
  sigjmp_buf jump;
  const char* message = nullptr;  // result of the run
  bool reported = false;          // message already reported
};

// The context of the program that runs now, or null.
extern RunContext* current_run;

// Ends the running program with the message (null: the quiet end). A message
// not yet reported is reported by the run lifecycle after the jump.
[[noreturn]] void abandonRun(const char* message, bool reported);

// Processor-fault translation for the program's thread, installed for the
// duration of one run.
void installFaultHandlers();
void restoreFaultHandlers();
