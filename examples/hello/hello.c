/* A first program: builds a few strings and logs them. */
#include "quarn.h"

void qnmain(void) {
  qnStr* greeting = _qnStrConcat(_qnStrConst("Hello from "), fcommandline());
  fdebuglog(greeting);
  fdebuglog(_qnStrConcat(_qnStrConst("Milliseconds since boot: "), _qnStrFromInt(fmillisecs())));
}
