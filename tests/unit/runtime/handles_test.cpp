/*
 * Tests the handle table. handleCreate gives a positive id for an object and a kind, and
 * handleLookup returns the object only when its kind is in the mask given. handleRelease retires
 * the id. handOut keeps an object's id in a caller's slot so that later calls reuse it.
 */
#include <gtest/gtest.h>

#include "core/util/handles.h"

TEST(Handles, IdsArePositiveAndNameTheirObjectByKind) {
  int a = 1, b = 2;
  int32_t ia = handleCreate(HK_BANK, &a);
  int32_t ib = handleCreate(HK_FILE_STREAM, &b);
  EXPECT_GT(ia, 0);
  EXPECT_GT(ib, 0);
  EXPECT_NE(ia, ib);
  EXPECT_EQ(handleLookup(ia, handleMask(HK_BANK)), &a);
  // HM_STREAM is a mask that includes HK_FILE_STREAM, while a mask of another single kind leaves
  // it out.
  EXPECT_EQ(handleLookup(ib, HM_STREAM), &b);
  // The wrong kind is no object at all.
  EXPECT_EQ(handleLookup(ia, handleMask(HK_FILE_STREAM)), nullptr);
  EXPECT_EQ(handleLookup(ib, handleMask(HK_TCP_STREAM)), nullptr);
  EXPECT_EQ(handleKind(ib), HK_FILE_STREAM);
  handleRelease(ia);
  handleRelease(ib);
}

TEST(Handles, StaleIdsNeverNameANewerObject) {
  int first = 1, second = 2;
  int32_t old_id = handleCreate(HK_IMAGE, &first);
  handleRelease(old_id);
  EXPECT_EQ(handleLookup(old_id, handleMask(HK_IMAGE)), nullptr);
  EXPECT_EQ(handleKind(old_id), HK_NONE);
  // Reuse every slot many times: the old id stays dead.
  for (int i = 0; i < 2000; ++i) {
    // Each new id must differ from the released one, even when the same slot is reused.
    int32_t id = handleCreate(HK_IMAGE, &second);
    EXPECT_NE(id, old_id);
    EXPECT_EQ(handleLookup(old_id, handleMask(HK_IMAGE)), nullptr);
    handleRelease(id);
  }
  handleRelease(old_id);  // releasing a dead id does nothing
}

TEST(Handles, UnknownIdsAndZeroNameNothing) {
  for (int32_t id : {0, -1, 1, 12345, 0x7fffffff, int32_t(0x80000000)})
    EXPECT_EQ(handleLookup(id, ~0u), nullptr) << id;
  int before = handleCount();
  handleRelease(0);
  EXPECT_EQ(handleCount(), before);
}

TEST(Handles, HandOutGivesAnObjectOneIdForLife) {
  int object = 0;
  int32_t slot = 0;
  int32_t id = handOut(slot, HK_ENTITY, &object);
  // The second call finds the id already in slot and returns it.
  EXPECT_EQ(handOut(slot, HK_ENTITY, &object), id);
  EXPECT_EQ(slot, id);
  handleRelease(slot);
}
