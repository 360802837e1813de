/*
 * Raises a runtime error five calls deep, with log lines after each return point.
 */
#include "quarn.h"

static void descend(int n) {
  if (n == 0)
    fruntimeerror(_qnStrConst("Deep error"));
  else
    descend(n - 1);
  fdebuglog(_qnStrConst("unwound through program code"));
}

void qnmain(void) {
  descend(5);
  fdebuglog(_qnStrConst("not reached"));
}
