#include "platform/runtime/gxtimer.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "core/util/handles.h"

namespace {
int64_t nowNs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}
}  // namespace

// The one thread that ticks every live timer. It starts with the first
// timer and stays for the rest of the process.
class TimerThread {
 public:
  static TimerThread& instance() {
    static TimerThread* thread = new TimerThread;  // never destroyed: outlives static teardown
    return *thread;
  }

  std::mutex lock;

  void add(gxTimer* t) {
    std::lock_guard<std::mutex> guard(lock);
    timers_.push_back(t);
    changed_.notify_one();
  }

  void remove(gxTimer* t) {
    std::lock_guard<std::mutex> guard(lock);
    timers_.erase(std::remove(timers_.begin(), timers_.end(), t), timers_.end());
    changed_.notify_one();
  }

 private:
  TimerThread() { std::thread([this] { run(); }).detach(); }

  void run() {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
      if (timers_.empty()) {
        changed_.wait(guard);
        continue;
      }
      int64_t next = timers_.front()->nextDeadline;
      for (gxTimer* t : timers_) next = std::min(next, t->nextDeadline);
      int64_t now = nowNs();
      if (next > now) {
        changed_.wait_for(guard, std::chrono::nanoseconds(next - now));
        continue;
      }
      for (gxTimer* t : timers_) {
        bool ticked = false;
        while (t->nextDeadline <= now) {  // a late wake-up counts every period it missed
          ++t->ticksPut;
          t->nextDeadline += t->period;
          ticked = true;
        }
        if (ticked) t->ticked.notify_all();
      }
    }
  }

  std::vector<gxTimer*> timers_;
  std::condition_variable changed_;
};

gxTimer* gxTimer::create(int32_t hertz) {
  // A rate of 0 gives no period and one above 1000 a period of 0 ms: a
  // timer that could never be waited on.
  if (hertz < 1 || hertz > 1000) return nullptr;
  gxTimer* t = new gxTimer(int64_t(1000 / hertz) * 1000000);
  TimerThread::instance().add(t);
  return t;
}

gxTimer::gxTimer(int64_t period_ns) : period(period_ns), nextDeadline(nowNs() + period_ns) {}

gxTimer::~gxTimer() {
  TimerThread::instance().remove(this);
  handleRelease(handleId);
}

int32_t gxTimer::wait() {
  TimerThread& thread = TimerThread::instance();
  std::unique_lock<std::mutex> guard(thread.lock);
  // Wait on the count itself, not on a signal, so a tick that lands between
  // the wake-up and the read is never mistaken for a tick still to come.
  while (ticksPut == ticksGot) ticked.wait_for(guard, std::chrono::milliseconds(1000));
  int32_t n = int32_t(ticksPut - ticksGot);
  ticksGot = ticksPut;
  return n;
}
