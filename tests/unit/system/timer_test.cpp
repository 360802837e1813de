#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/runtime/gxtimer.h"

TEST(Timer, RefusesRatesWithoutAUsablePeriod) {
  for (int hz : {0, -5, 1001, 100000}) EXPECT_EQ(gxTimer::create(hz), nullptr) << hz;
  gxTimer* fastest = gxTimer::create(1000);
  ASSERT_NE(fastest, nullptr);
  delete fastest;
}

TEST(Timer, EveryWaitWaitsForAtLeastOneTick) {
  // At 1000 Hz ticks keep landing while a wait wakes up and reads the count:
  // none of them may make a later wait return without waiting.
  gxTimer* t = gxTimer::create(1000);
  for (int i = 0; i < 200; ++i) ASSERT_GE(t->wait(), 1) << i;
  delete t;
}

TEST(Timer, TicksDuringWorkAreCountedNotLost) {
  gxTimer* t = gxTimer::create(50);  // every 20 ms
  t->wait();
  std::this_thread::sleep_for(std::chrono::milliseconds(70));
  int n = t->wait();
  EXPECT_GE(n, 3);
  EXPECT_LE(n, 5);
  delete t;
}
