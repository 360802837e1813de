// Commands that belong to no module: ending and pausing the program, the
// window title, runtime errors, delays and the clock, the command line,
// environment variables, timers, the debug log and the debugging hooks.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"

void End();
void Stop();
void AppTitle(qnStr* title, qnStr* close_prompt);
void RuntimeError(qnStr* message);
void ExecFile(qnStr* command);
void Delay(int32_t millisecs);
int32_t MilliSecs();
qnStr* CommandLine();
qnStr* SystemProperty(qnStr* property);
qnStr* GetEnv(qnStr* env_var);
void SetEnv(qnStr* env_var, qnStr* value);
int32_t CreateTimer(int32_t hertz);
int32_t WaitTimer(int32_t timer);
void FreeTimer(int32_t timer);
void DebugLog(qnStr* text);
void _qnDebugStmt(int32_t a, int32_t b);
void _qnDebugEnter(int32_t a, int32_t b, int32_t c);
void _qnDebugLeave();

// Runs the pump once; ends the program quietly when it has been told to end.
void pumpCheck();

void system_link(LinkCallback link);
