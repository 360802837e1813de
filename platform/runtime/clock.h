#pragma once
#include <cstdint>

// Milliseconds of the monotonic clock (time since boot), wrapping at 32 bits.
uint32_t monotonicMilliseconds();
// Sleeps on the same clock.
void sleepMilliseconds(uint32_t milliseconds);

// Tests run timed code on a clock of their own: `now` answers the time and
// `sleep` waits (a test clock usually just advances). Null restores the real clock.
void setClock(uint32_t (*now)(), void (*sleep)(uint32_t milliseconds));
