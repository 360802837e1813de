/*
 * Gives a monotonic millisecond clock and a sleep through replaceable function pointers, which
 * setClock swaps.
 */
#include "platform/runtime/clock.h"

#include <errno.h>
#include <time.h>

namespace {
uint32_t realNow() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Truncating to 32 bits makes the value wrap about every 49.7 days.
  return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

void realSleep(uint32_t ms) {
  timespec ts{time_t(ms / 1000u), long(ms % 1000u) * 1000000L};
  // nanosleep stores the remaining time in ts, so an interrupted sleep resumes for only the rest.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

uint32_t (*clock_now)() = realNow;
void (*clock_sleep)(uint32_t) = realSleep;
}  // namespace

uint32_t monotonicMilliseconds() { return clock_now(); }

void sleepMilliseconds(uint32_t ms) { clock_sleep(ms); }

void setClock(uint32_t (*now)(), void (*sleep)(uint32_t)) {
  clock_now = now ? now : realNow;
  clock_sleep = sleep ? sleep : realSleep;
}
