/*
 * Commands that pass their work to the platform runtime through gx_runtime and turn its "stop now"
 * answers into a thrown qnEx. Stop, ExecFile, WaitTimer and the statement hook call pumpCheck
 * after their runtime call, so a program told to end while paused, launching or waiting leaves at
 * that point. String arguments are read with takeText, which releases them, and each returned
 * string is a new qnStr for the caller. Timers are given out as integer handles of kind HK_TIMER
 * and found again by that kind's mask.
 */
#include "core/commands/system_commands.h"

#include <cstdlib>
#include <cstring>

#include "core/runtime/handle_check.h"
#include "core/runtime/qnex.h"
#include "core/runtime/thunk.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/gxruntime.h"
#include "platform/runtime/gxtimer.h"

void pumpCheck() {
  // A qnEx with no message is the quiet end of the program, the same one End throws.
  if (!gx_runtime->idle()) throw qnEx();
}

void End() { throw qnEx(); }

void Stop() {
  gx_runtime->suspend();
  pumpCheck();
}

void AppTitle(qnStr* title, qnStr* close_prompt) {
  // The title is taken into a local first so the two strings are read and released in a fixed
  // order, since C++ leaves the order of argument evaluation unspecified.
  std::string t = takeText(title);
  gx_runtime->setTitle(t, takeText(close_prompt));
}

void RuntimeError(qnStr* message) {
  // Static storage stays in place after this frame unwinds; the text is cut to 255 bytes, leaving
  // room for the terminating zero, and a zero byte inside it ends the message early.
  static char buffer[256];
  std::string text = takeText(message);
  size_t n = text.size() < 255 ? text.size() : 255;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  throw qnEx(buffer);
}

void ExecFile(qnStr* command) {
  gx_runtime->execute(takeText(command));
  pumpCheck();
}

void Delay(int32_t millisecs) {
  if (!gx_runtime->delay(millisecs)) throw qnEx();
}

int32_t MilliSecs() { return int32_t(monotonicMilliseconds()); }

qnStr* CommandLine() { return new qnStr(gx_runtime->commandLine()); }

qnStr* SystemProperty(qnStr* property) {
  return new qnStr(gx_runtime->systemProperty(takeText(property)));
}

qnStr* GetEnv(qnStr* env_var) {
  // An unset variable and one set to the empty text both give "".
  const char* value = std::getenv(takeText(env_var).c_str());
  return new qnStr(value ? value : "");
}

void SetEnv(qnStr* env_var, qnStr* value) {
  // As the text name=value: the variable is named up to its first "=".
  std::string setting = takeText(env_var) + "=";
  setting += takeText(value);
  // Example: env_var "A=B" with value "C" gives "A=B=C", so the name is "A" and the text "B=C"; an
  // empty text unsets the variable and an empty name does nothing.
  size_t equals = setting.find('=');
  std::string name = setting.substr(0, equals);
  std::string text = setting.substr(equals + 1);
  if (name.empty()) return;
  if (text.empty())
    unsetenv(name.c_str());
  else
    setenv(name.c_str(), text.c_str(), 1);
}

int32_t CreateTimer(int32_t hertz) {
  gxTimer* t = gx_runtime->createTimer(hertz);
  // A timer the runtime could not make gives handle 0.
  return t ? handOut(t->handleId, HK_TIMER, t) : 0;
}

int32_t WaitTimer(int32_t timer) {
  gxTimer* t = checkedHandle<gxTimer>(timer, handleMask(HK_TIMER), "Timer does not exist");
  // The tick count is saved first because pumpCheck may throw.
  int32_t ticks = t->wait();
  pumpCheck();
  return ticks;
}

void FreeTimer(int32_t timer) {
  // A handle that names no live timer is ignored.
  if (auto* t = static_cast<gxTimer*>(handleLookup(timer, handleMask(HK_TIMER)))) gx_runtime->freeTimer(t);
}

void DebugLog(qnStr* text) { gx_runtime->debugLog(takeText(text).c_str()); }

void _qnDebugStmt(int32_t a, int32_t b) {
  gx_runtime->debugStmt(a, b);
  // Run after each debugged statement, so the program can end between any two of them.
  pumpCheck();
}

void _qnDebugEnter(int32_t a, int32_t b, int32_t c) { gx_runtime->debugEnter(a, b, c); }

void _qnDebugLeave() { gx_runtime->debugLeave(); }

void system_link(LinkCallback link) {
  link("End", handler<End>());
  link("Stop", handler<Stop>());
  link("AppTitle$title$close_prompt=\"\"", handler<AppTitle>());
  link("RuntimeError$message", handler<RuntimeError>());
  link("ExecFile$command", handler<ExecFile>());
  link("Delay%millisecs", handler<Delay>());
  link("%MilliSecs", handler<MilliSecs>());
  link("$CommandLine", handler<CommandLine>());
  link("$SystemProperty$property", handler<SystemProperty>());
  link("$GetEnv$env_var", handler<GetEnv>());
  link("SetEnv$env_var$value", handler<SetEnv>());
  link("%CreateTimer%hertz", handler<CreateTimer>());
  link("%WaitTimer%timer", handler<WaitTimer>());
  link("FreeTimer%timer", handler<FreeTimer>());
  link("DebugLog$text", handler<DebugLog>());
  link("_qnDebugStmt", handler<_qnDebugStmt>());
  link("_qnDebugEnter", handler<_qnDebugEnter>());
  link("_qnDebugLeave", handler<_qnDebugLeave>());
}
