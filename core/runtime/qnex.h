// The runtime-error exception. A null message is the program's orderly,
// silent end; a message is reported the moment the exception is made.
#pragma once

struct qnEx {
  const char* message;  // a literal or a static buffer, never owned
  explicit qnEx(const char* message = nullptr);
};

// Reports the message (when not null) and throws it as qnEx.
[[noreturn]] void raiseRuntimeError(const char* message);
