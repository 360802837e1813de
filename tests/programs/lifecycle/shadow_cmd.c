#include "quarn.h"

/* A program function named like a command: the program's own is the one called. */
int32_t fmillisecs(void) { return 12345; }
