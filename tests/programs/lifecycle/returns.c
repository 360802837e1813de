/*
 * An empty program that returns at once, giving the plain module lifecycle trace.
 */
#include "quarn.h"

void qnmain(void) {}
