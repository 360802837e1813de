// A clock that only moves when told to or when something sleeps on it.
#pragma once
#include <cstdint>

#include "platform/runtime/clock.h"

struct TestClock {
  static inline uint32_t now = 0;
  static inline uint32_t slept = 0;  // total sleeping asked for
  static uint32_t read() { return now; }
  static void sleep(uint32_t ms) {
    now += ms;
    slept += ms;
  }
  static void install(uint32_t start = 100000) {
    now = start;
    slept = 0;
    setClock(read, sleep);
  }
  static void remove() { setClock(nullptr, nullptr); }
};
