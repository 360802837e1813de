/*
 * Causes the processor fault named on its command line: a divide by zero, a null write, a trap or
 * runaway recursion. It logs only when no name matches.
 */
#include "quarn.h"

/* The command line names the fault to cause. */
static int is(const char* name) { return _qnStrCompare(fcommandline(), _qnStrConst(name)) == 0; }

/* Declared volatile, so the divide and the store stay in the program and happen at run time. */
volatile int zero = 0;
volatile int sink;

static int recurse(int n) {
  /* The volatile 256-byte frame, read after the call returns, uses up stack on each call until it
     runs out. */
  volatile char frame[256];
  frame[0] = (char)n;
  return recurse(n + 1) + frame[0];
}

void qnmain(void) {
  if (is("div")) sink = 10 / zero;
  if (is("null")) *(volatile int*)(long)zero = 1;
  if (is("ill")) __builtin_trap();
  if (is("recurse")) sink = recurse(0);
  fdebuglog(_qnStrConst("no fault"));
}
