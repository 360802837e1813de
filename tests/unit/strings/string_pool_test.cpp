/*
 * Tests the pooled allocation behind qnStr. Objects come from blocks of 512 laid out in address
 * order, and pooledStringCapacity grows one whole block at a time. Freed objects join a free list
 * and are handed out again in the order they were freed, after a block's untouched objects.
 * releaseAllStrings frees every live string in in-use order, and resetStringPool starts a run on
 * fresh blocks. active_strings counts the live objects throughout.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/lang/qnstr.h"

namespace {

struct StringPool : testing::Test {
  void SetUp() override { resetStringPool(); }
  // Releasing every string at teardown keeps leftovers out of the next test.
  void TearDown() override { releaseAllStrings(); }
};

// Tests compare raw addresses to learn where each object was placed.
uintptr_t address(const qnStr* s) { return reinterpret_cast<uintptr_t>(s); }

// Where the n-th object after `first` lies when both come from one block.
uintptr_t blockSlot(uintptr_t first, int n) { return first + uintptr_t(n) * sizeof(qnStr); }

}  // namespace

// delete, takeText and qnStrRelease each lower the count by one; releasing null changes nothing.
TEST_F(StringPool, ConstructionsAndReleasesMoveTheCounter) {
  qnStr* empty = new qnStr();
  qnStr* text = new qnStr("abc");
  qnStr* bytes = new qnStr(std::string("a\0b", 3));
  EXPECT_EQ(active_strings, 3);
  EXPECT_EQ(empty->text, "");
  EXPECT_EQ(text->text, "abc");
  EXPECT_EQ(bytes->text.size(), 3u);  // the zero byte is kept
  EXPECT_EQ(bytes->text.c_str()[3], '\0');
  delete text;
  qnStrRelease(nullptr);  // nothing
  EXPECT_EQ(active_strings, 2);
  EXPECT_EQ(takeText(bytes), std::string("a\0b", 3));
  delete empty;
  EXPECT_EQ(active_strings, 0);
}

// The first 512 objects lie in consecutive slots of one block, and the 513th adds a whole new
// block of 512.
TEST_F(StringPool, BlocksOf512InAddressOrderAndASecondBlockForThe513th) {
  int64_t before = pooledStringCapacity();
  std::vector<qnStr*> live;
  for (int i = 0; i < 512; ++i) live.push_back(new qnStr());
  EXPECT_EQ(pooledStringCapacity(), before + 512);
  for (int i = 0; i < 512; ++i) ASSERT_EQ(address(live[size_t(i)]), blockSlot(address(live[0]), i)) << i;
  live.push_back(new qnStr());
  EXPECT_EQ(pooledStringCapacity(), before + 1024);
  EXPECT_EQ(active_strings, 513);
}

TEST_F(StringPool, FreedObjectsAreReusedOldestFreedFirst) {
  qnStr* a = new qnStr("a");
  qnStr* b = new qnStr("b");
  uintptr_t first = address(a), second = address(b);
  delete a;
  delete b;
  // The block's 510 untouched objects joined the free list before a and b.
  for (int i = 2; i < 512; ++i) ASSERT_EQ(address(new qnStr()), blockSlot(first, i)) << i;
  // After the 510 untouched slots come a and then b, in the order they were freed.
  EXPECT_EQ(address(new qnStr()), first);
  EXPECT_EQ(address(new qnStr()), second);
}

TEST_F(StringPool, ReleaseAllEmptiesTheInUseListFirstToLast) {
  std::vector<uintptr_t> live;
  for (int i = 0; i < 512; ++i) live.push_back(address(new qnStr(std::to_string(i))));
  releaseAllStrings();
  EXPECT_EQ(active_strings, 0);
  // Released in in-use order, so they come back in that order.
  for (int i = 0; i < 512; ++i) ASSERT_EQ(address(new qnStr()), live[size_t(i)]) << i;
}

// After resetStringPool the freed object is not reused: the next string takes a slot in a new
// block, and capacity grows by 512.
TEST_F(StringPool, ANewRunAbandonsTheBlocksOfTheLastOne) {
  qnStr* s = new qnStr("old");
  uintptr_t old = address(s);
  delete s;
  int64_t before = pooledStringCapacity();
  resetStringPool();
  EXPECT_EQ(active_strings, 0);
  uintptr_t fresh = address(new qnStr());
  EXPECT_EQ(pooledStringCapacity(), before + 512);
  EXPECT_NE(fresh, old);
}
