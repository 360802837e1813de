/*
 * Builds runtime-error exceptions, reporting each message once to the open runtime when the
 * exception is made.
 */
#include "core/runtime/qnex.h"

#include "core/runtime/lifecycle.h"
#include "platform/runtime/gxruntime.h"

qnEx::qnEx(const char* m) : message(m) {
  if (m && gx_runtime) gx_runtime->runtimeError(m);
}

void raiseRuntimeError(const char* message) { throw qnEx(message); }
