/*
 * Checks the 32-entry key event buffer. Extra pushes are dropped and reported as lost once, by the
 * next take; a short take leaves the rest in order; and clear forgets both events and loss.
 */
#include <gtest/gtest.h>

#include "platform/input/key_buffer.h"

namespace {

TEST(KeyEventBuffer, KeepsTheFirst32AndTellsOfTheLoss) {
  KeyEventBuffer b;
  // Odd i are presses, so the items alternate down and up, starting with down.
  for (int i = 1; i <= 40; ++i) b.push(i, i % 2 == 1);
  KeyItem items[32];
  bool lost = false;
  ASSERT_EQ(b.take(items, 32, &lost), 32);
  EXPECT_TRUE(lost);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(items[i].code, i + 1);
    EXPECT_EQ(items[i].down, i % 2 == 0);
  }
  EXPECT_EQ(b.take(items, 32, &lost), 0);
  EXPECT_FALSE(lost);  // told once
}

TEST(KeyEventBuffer, APartialTakeLeavesTheRestInOrder) {
  KeyEventBuffer b;
  for (int i = 1; i <= 5; ++i) b.push(i, true);
  KeyItem items[32];
  bool lost = true;
  ASSERT_EQ(b.take(items, 2, &lost), 2);
  EXPECT_FALSE(lost);
  EXPECT_EQ(items[1].code, 2);
  b.push(6, false);
  ASSERT_EQ(b.take(items, 32, &lost), 4);
  EXPECT_EQ(items[0].code, 3);
  EXPECT_EQ(items[3].code, 6);
  // A negative max takes nothing.
  EXPECT_EQ(b.take(items, -1, &lost), 0);
}

TEST(KeyEventBuffer, ClearForgetsEventsAndLoss) {
  KeyEventBuffer b;
  for (int i = 0; i < 33; ++i) b.push(1, true);
  b.clear();
  KeyItem items[32];
  bool lost = true;
  EXPECT_EQ(b.take(items, 32, &lost), 0);
  EXPECT_FALSE(lost);
}

}  // namespace
