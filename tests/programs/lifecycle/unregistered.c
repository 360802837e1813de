/*
 * Calls fnosuchcommand, which is declared here with no body, as its only step.
 */
#include "quarn.h"

void fnosuchcommand(void);

void qnmain(void) { fnosuchcommand(); }
