#pragma once
#include <cstdint>

// Milliseconds of the monotonic clock (time since boot), wrapping at 32 bits.
uint32_t monotonicMilliseconds();
