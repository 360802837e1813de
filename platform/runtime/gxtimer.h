// Periodic user timers. One timer thread ticks every timer at absolute
// deadlines on the monotonic clock, so periods never drift.
#pragma once
#include <condition_variable>
#include <cstdint>

class gxTimer {
 public:
  int32_t handleId = 0;

  // Null for a rate outside 1..1000 ticks per second.
  static gxTimer* create(int32_t hertz);
  ~gxTimer();

  // Waits until the timer has ticked since the previous wait (at least one
  // tick is always returned); the number of ticks since then.
  int32_t wait();

 private:
  explicit gxTimer(int64_t period_ns);
  friend class TimerThread;

  int64_t period;        // nanoseconds
  int64_t nextDeadline;  // monotonic nanoseconds
  uint32_t ticksPut = 0; // raised by the timer thread, under its lock
  uint32_t ticksGot = 0;
  std::condition_variable ticked;
};
