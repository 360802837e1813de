/*
 * Logs fmillisecs() as decimal text; the program's own fmillisecs returns 12345.
 */
#include "quarn.h"

void qnmain(void) { fdebuglog(_qnStrFromInt(fmillisecs())); }
