/* A user library for the tests, loaded by a program at run time. */
#include <stdint.h>

int32_t add3(int32_t a, int32_t b, int32_t c) { return a + b + c; }
