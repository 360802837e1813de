#include "quarn.h"

/* Shows its argument text between brackets as a runtime error (standard error). */
void qnmain(void) {
  fruntimeerror(_qnStrConcat(_qnStrConcat(_qnStrConst("["), fcommandline()), _qnStrConst("]")));
}
