// Float to integer conversions as the x86 instructions do them: NaN and
// values out of range give 0x80000000, never undefined C++ behaviour.
#pragma once
#include <xmmintrin.h>

#include <cstdint>

// Truncating toward zero (cvttss2si).
inline int32_t truncToInt(float f) { return _mm_cvtt_ss2si(_mm_set_ss(f)); }
// Rounding by the current mode, nearest-even during a run (cvtss2si).
inline int32_t roundToInt(float f) { return _mm_cvt_ss2si(_mm_set_ss(f)); }
// Truncating toward zero into 64 bits (cvttss2si with a 64-bit result), for
// products that may pass 2^31.
inline int64_t truncToInt64(float f) { return _mm_cvttss_si64(_mm_set_ss(f)); }
