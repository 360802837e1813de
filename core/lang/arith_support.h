// Integer and float operations that compiled code calls. Integer results
// follow the x86 instructions (the most negative integer has no magnitude);
// float results are single precision.
#pragma once
#include <cstdint>

int32_t _qnAbs(int32_t n);
int32_t _qnSgn(int32_t n);
// Truncated division's remainder (its sign follows a); b = 0 raises
// "Integer divide by zero".
int32_t _qnMod(int32_t a, int32_t b);
float _qnFAbs(float f);
float _qnFSgn(float f);
float _qnFMod(float a, float b);
float _qnFPow(float a, float b);
