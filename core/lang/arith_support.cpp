#include "core/lang/arith_support.h"

#include <math.h>

#include "core/runtime/qnex.h"

int32_t _qnAbs(int32_t n) { return n < 0 ? int32_t(0u - uint32_t(n)) : n; }

int32_t _qnSgn(int32_t n) { return n > 0 ? 1 : n < 0 ? -1 : 0; }

int32_t _qnMod(int32_t a, int32_t b) {
  // Checked here rather than left to the processor's fault: the compiler may
  // fold or move a division it knows to be undefined.
  if (b == 0) raiseRuntimeError("Integer divide by zero");
  if (b == -1) return 0;  // INT_MIN % -1 would fault; every remainder by -1 is 0
  return a % b;
}

float _qnFAbs(float f) { return f < 0.0f ? -f : f; }

float _qnFSgn(float f) {
  if (f > 0.0f) return 1.0f;
  if (f == 0.0f) return 0.0f;
  return -1.0f;  // below zero or NaN
}

float _qnFMod(float a, float b) { return fmodf(a, b); }

float _qnFPow(float a, float b) { return powf(a, b); }
