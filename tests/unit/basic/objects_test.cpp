/*
 * Tests the object runtime. Objects of a type come from blocks of 512, sit in a used list in
 * creation order and carry a reference count. _qnObjDelete empties an object into a shell that
 * every walk skips and that returns to the free list once its last reference is dropped. The tests
 * also cover the counted and uncounted Each loops, moving objects within the list, and handles
 * that count from one in each run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/unit/basic/type_records.h"

namespace {

struct Objects : testing::Test {
  void SetUp() override { basic_create(); }

  // A new object of `type` whose first field holds n.
  static qnObj* make(qnObjType* type, int32_t n) {
    qnObj* o = _qnObjNew(type);
    o->fields[0].i = n;
    return o;
  }
};

qnType* asType(qnObjType* t) { return reinterpret_cast<qnType*>(t); }

}  // namespace

// Fields start right after the object header. A string field starts null, a vector field is
// allocated with its five elements zeroed, and refs starts at 1 for the creating reference.
TEST_F(Objects, NewObjectsAreZeroedAndJoinTheEndOfTheList) {
  qnVecType floats = vectorOf(5, &_qnFltType);
  TypeRecord type({&_qnIntType, &_qnStrType, &floats});
  qnObj* a = make(type, 1);
  qnObj* b = make(type, 2);
  EXPECT_EQ(liveOrder(type), "1 2");
  EXPECT_EQ(b->fields, reinterpret_cast<qnSlot*>(b + 1));
  EXPECT_EQ(b->type, type.get());
  EXPECT_EQ(b->refs, 1);
  EXPECT_EQ(b->fields[1].s, nullptr);
  ASSERT_NE(b->fields[2].v, nullptr);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(b->fields[2].v[i].i, 0);
  EXPECT_EQ(active_objects, 2);
  EXPECT_EQ(unreleased_objects, 2);
  EXPECT_EQ(_qnObjFirst(type), a);
  EXPECT_EQ(_qnObjLast(type), b);
  EXPECT_EQ(_qnObjPrev(a), nullptr);
  EXPECT_EQ(_qnObjNext(b), nullptr);
}

// The first _qnObjNew fills a block of 512. The other 511 wait in the free list with no fields but
// with their type already set.
TEST_F(Objects, ObjectsOfANewBlockStartEmptyAndTyped) {
  TypeRecord type({&_qnIntType, &_qnIntType});
  _qnObjNew(type);
  int free_objects = 0;
  for (qnObj* o = type.get()->freeList.next; o != &type.get()->freeList; o = o->next) {
    EXPECT_EQ(o->fields, nullptr);
    EXPECT_EQ(o->type, type.get());
    ++free_objects;
  }
  EXPECT_EQ(free_objects, 511);
}

// The 513th object needs a second block, so capacity grows to 1024, and the new object still lands
// at the list's end.
TEST_F(Objects, The513thObjectTakesASecondBlock) {
  TypeRecord type({&_qnIntType});
  for (int i = 0; i < 512; ++i) make(type, i);
  EXPECT_EQ(pooledObjectCapacity(type), 512);
  qnObj* last = make(type, 512);
  EXPECT_EQ(pooledObjectCapacity(type), 1024);
  EXPECT_EQ(_qnObjLast(type), last);
  _qnObjDeleteEach(type);
  EXPECT_EQ(active_objects, 0);
  EXPECT_EQ(unreleased_objects, 0);
}

// Freed objects join the end of the free list and allocation takes from its front, so b, freed
// first, comes back first.
TEST_F(Objects, FreedObjectsAreReusedOldestFirst) {
  TypeRecord type({&_qnIntType});
  qnObj* a = make(type, 1);
  qnObj* b = make(type, 2);
  qnObj* c = make(type, 3);
  // Use up the rest of the block so reuse comes from what was freed.
  for (int i = 3; i < 512; ++i) make(type, 0);
  _qnObjDelete(b);
  _qnObjDelete(a);
  EXPECT_EQ(_qnObjNew(type), b);
  EXPECT_EQ(_qnObjNew(type), a);
  EXPECT_EQ(c->refs, 1);
}

// Because held keeps a reference to b, deleting b clears its fields but leaves a shell with refs
// 1. A shell compares equal to null, has no handle, and is skipped by Next, Prev, First, Last and
// both Each loops.
TEST_F(Objects, DeletedShellsAreSkippedByEveryWalkAndEqualNull) {
  TypeRecord type({&_qnIntType});
  qnObj* a = make(type, 1);
  qnObj* b = make(type, 2);
  qnObj* c = make(type, 3);
  qnObj* held = nullptr;
  _qnObjStore(&held, b);
  int32_t handle = _qnObjToHandle(b);
  _qnObjDelete(b);

  EXPECT_EQ(b->fields, nullptr);
  EXPECT_EQ(b->refs, 1);
  EXPECT_EQ(liveOrder(type), "1 3");
  EXPECT_EQ(_qnObjNext(a), c);
  EXPECT_EQ(_qnObjPrev(c), a);
  EXPECT_EQ(_qnObjCompare(b, nullptr), 0);
  EXPECT_EQ(_qnObjCompare(nullptr, b), 0);
  EXPECT_EQ(_qnObjCompare(a, b), 1);
  EXPECT_EQ(_qnObjCompare(a, a), 0);
  EXPECT_EQ(_qnObjToHandle(b), 0);
  EXPECT_EQ(_qnObjFromHandle(handle, type), nullptr);
  // The same walk runs once with the counted Each routines and once with the uncounted ones.
  for (bool counted : {true, false}) {
    std::string seen;
    qnObj* loop = nullptr;
    for (int32_t more = counted ? _qnObjEachFirst(&loop, type) : _qnObjEachFirst2(&loop, type);
         more; more = counted ? _qnObjEachNext(&loop) : _qnObjEachNext2(&loop))
      seen += std::to_string(loop->fields[0].i);
    EXPECT_EQ(seen, "13") << counted;
  }
  EXPECT_EQ(active_objects, 2);
  EXPECT_EQ(unreleased_objects, 3);  // the shell still counts

  // Shells at both ends are skipped too.
  qnObj* first_holder = nullptr;
  qnObj* last_holder = nullptr;
  _qnObjStore(&first_holder, a);
  _qnObjStore(&last_holder, c);
  _qnObjDelete(a);
  _qnObjDelete(c);
  EXPECT_EQ(_qnObjFirst(type), nullptr);
  EXPECT_EQ(_qnObjLast(type), nullptr);
  qnObj* loop = nullptr;
  EXPECT_EQ(_qnObjEachFirst(&loop, type), 0);
  EXPECT_EQ(_qnObjEachFirst2(&loop, type), 0);

  // Dropping each shell's last reference moves it to the free list, bringing the unreleased count
  // to 0.
  _qnObjStore(&held, nullptr);
  _qnObjRelease(first_holder);
  _qnObjRelease(last_holder);
  EXPECT_EQ(unreleased_objects, 0);
  EXPECT_EQ(active_objects, 0);
}

// A second delete of a shell, a delete of null and a release of null all change nothing.
TEST_F(Objects, DeletingTwiceDoesNothingTheSecondTime) {
  TypeRecord type({&_qnIntType});
  qnObj* a = make(type, 1);
  qnObj* held = nullptr;
  _qnObjStore(&held, a);
  _qnObjDelete(a);
  _qnObjDelete(a);
  _qnObjDelete(nullptr);
  EXPECT_EQ(a->refs, 1);
  EXPECT_EQ(active_objects, 0);
  EXPECT_EQ(unreleased_objects, 1);
  _qnObjRelease(held);
  _qnObjRelease(nullptr);
  EXPECT_EQ(unreleased_objects, 0);
}

// Deleting o releases its string field, the strings in its string vector, and the object
// references in its field and its object vector, so target's refs fall from 3 back to its own 1.
TEST_F(Objects, DeleteReleasesWhatTheFieldsOwn) {
  TypeRecord other({&_qnIntType});
  qnVecType strs = vectorOf(3, &_qnStrType);
  qnVecType objs = vectorOf(2, asType(other.get()));
  TypeRecord type({&_qnStrType, asType(other.get()), &strs, &objs, &_qnFltType});
  qnObj* target = _qnObjNew(other);
  qnObj* o = _qnObjNew(type);
  o->fields[0].s = new qnStr("name");
  _qnObjStore(&o->fields[1].o, target);
  o->fields[2].v[0].s = new qnStr("one");
  o->fields[2].v[2].s = new qnStr("two");
  _qnObjStore(&o->fields[3].v[1].o, target);
  EXPECT_EQ(target->refs, 3);
  EXPECT_EQ(active_strings, 3);

  _qnObjDelete(o);
  EXPECT_EQ(active_strings, 0);
  EXPECT_EQ(target->refs, 1);
  EXPECT_EQ(active_objects, 1);
  EXPECT_EQ(unreleased_objects, 1);
}

// Deleting each object drops the references it holds, which can free objects still ahead in the
// walk. Mutual holds, a self reference and a hold from behind must still leave nothing active,
// unreleased or linked.
TEST_F(Objects, DeleteEachOverObjectsThatReferToEachOther) {
  TypeRecord type({&_qnIntType, nullptr});
  type.get()->fieldTypes[1] = asType(type.get());
  qnObj* a = make(type, 1);
  qnObj* b = make(type, 2);
  qnObj* c = make(type, 3);
  qnObj* d = make(type, 4);
  _qnObjStore(&a->fields[1].o, b);  // a and b hold each other
  _qnObjStore(&b->fields[1].o, a);
  _qnObjStore(&c->fields[1].o, c);  // c holds itself
  _qnObjStore(&d->fields[1].o, a);  // d holds a from behind
  _qnObjDeleteEach(type);
  EXPECT_EQ(_qnObjFirst(type), nullptr);
  EXPECT_EQ(active_objects, 0);
  EXPECT_EQ(unreleased_objects, 0);
  EXPECT_EQ(type.get()->usedList.next, &type.get()->usedList);
}

// The walk must end with every object gone, including the shell that a's deletion releases.
TEST_F(Objects, DeleteEachStepsPastAShellItsDeletionFrees) {
  TypeRecord type({&_qnIntType, nullptr});
  type.get()->fieldTypes[1] = asType(type.get());
  qnObj* a = make(type, 1);
  qnObj* shell = make(type, 2);
  make(type, 3);
  make(type, 4);
  _qnObjStore(&a->fields[1].o, shell);
  _qnObjDelete(shell);  // held by a alone, right after it
  // Deleting a moves the shell to the free list; the walk must not follow it.
  _qnObjDeleteEach(type);
  EXPECT_EQ(liveOrder(type), "");
  EXPECT_EQ(active_objects, 0);
  EXPECT_EQ(unreleased_objects, 0);
}

// The counted Each holds the loop object with a reference, so refs is 2 inside the body. Deleting
// it there leaves a shell that stays linked, and the next step still finds the following object.
// At the end loop is null and every shell has been released.
TEST_F(Objects, CountingEachKeepsTheLoopObjectLinkedAcrossADelete) {
  TypeRecord type({&_qnIntType});
  for (int i = 1; i <= 4; ++i) make(type, i);
  std::string seen;
  qnObj* loop = nullptr;
  for (int32_t found = _qnObjEachFirst(&loop, type); found; found = _qnObjEachNext(&loop)) {
    seen += std::to_string(loop->fields[0].i);
    EXPECT_EQ(loop->refs, 2);
    _qnObjDelete(loop);
  }
  EXPECT_EQ(seen, "1234");
  EXPECT_EQ(loop, nullptr);
  EXPECT_EQ(active_objects, 0);
  EXPECT_EQ(unreleased_objects, 0);
}

// The uncounted Each puts the object in loop without adding a reference, so refs stays 1.
TEST_F(Objects, UncountedEachStoresWithoutCounting) {
  TypeRecord type({&_qnIntType});
  for (int i = 1; i <= 3; ++i) make(type, i);
  std::string seen;
  qnObj* loop = nullptr;
  for (int32_t found = _qnObjEachFirst2(&loop, type); found; found = _qnObjEachNext2(&loop)) {
    seen += std::to_string(loop->fields[0].i);
    EXPECT_EQ(loop->refs, 1);
  }
  EXPECT_EQ(seen, "123");
}

// With no extra reference, deleting the loop object frees it at once. The next step must then end
// with loop null.
TEST_F(Objects, UncountedWalkFromAFreedObjectEndsWithoutReadingGarbage) {
  TypeRecord type({&_qnIntType});
  make(type, 1);
  qnObj* loop = nullptr;
  ASSERT_EQ(_qnObjEachFirst2(&loop, type), 1);
  _qnObjDelete(loop);  // freed at once: it now sits in the free list
  EXPECT_EQ(_qnObjEachNext2(&loop), 0);
  EXPECT_EQ(loop, nullptr);
}

// Storing the object a variable already holds leaves refs unchanged, even for a shell whose only
// reference is that variable. Storing null then drops it.
TEST_F(Objects, StoringTheHeldObjectLeavesItsCount) {
  TypeRecord type({&_qnIntType});
  qnObj* a = make(type, 1);
  qnObj* v = nullptr;
  _qnObjStore(&v, a);
  EXPECT_EQ(a->refs, 2);
  _qnObjStore(&v, a);
  EXPECT_EQ(a->refs, 2);
  _qnObjDelete(a);
  _qnObjStore(&v, v);  // a shell whose last reference is the variable's
  EXPECT_EQ(a->refs, 1);
  EXPECT_EQ(unreleased_objects, 1);
  _qnObjStore(&v, nullptr);
  EXPECT_EQ(unreleased_objects, 0);
}

// Each step moves o[a] before or after o[b] and returns o[a], and moving an object next to itself
// changes nothing. The order is checked forward with liveOrder and backward with Prev.
TEST_F(Objects, InsertionMovesObjectsWithinTheList) {
  TypeRecord type({&_qnIntType});
  qnObj* o[4];
  for (int i = 0; i < 4; ++i) o[i] = make(type, i + 1);
  const struct {
    int a, b;
    bool before;
    const char* order;
  } steps[] = {
      {0, 0, true, "1 2 3 4"},   // before itself: nothing
      {3, 3, false, "1 2 3 4"},  // after itself: nothing
      {3, 0, true, "4 1 2 3"},
      {3, 2, false, "1 2 3 4"},
      {1, 2, false, "1 3 2 4"},
      {1, 2, true, "1 2 3 4"},
      {0, 3, false, "2 3 4 1"},
      {0, 1, true, "1 2 3 4"},
  };
  for (const auto& s : steps) {
    qnObj* moved = s.before ? _qnObjInsBefore(o[s.a], o[s.b]) : _qnObjInsAfter(o[s.a], o[s.b]);
    EXPECT_EQ(moved, o[s.a]);
    EXPECT_EQ(liveOrder(type), s.order) << s.a << (s.before ? " before " : " after ") << s.b;
    // The list stays consistent backwards too.
    std::string back;
    for (qnObj* x = _qnObjLast(type); x; x = _qnObjPrev(x))
      back = std::to_string(x->fields[0].i) + (back.empty() ? "" : " ") + back;
    EXPECT_EQ(back, s.order);
  }
}

// Handles start at 1 in the order objects are first asked for, counted across all types. A lookup
// also checks the type, so handle 3 finds c only under other. A deleted object's handle is never
// given to a new one, so later gets 4.
TEST_F(Objects, HandlesAreStableCountFromOneAndAreNeverReused) {
  TypeRecord type({&_qnIntType});
  TypeRecord other({&_qnIntType});
  qnObj* a = make(type, 1);
  qnObj* b = make(type, 2);
  qnObj* c = make(other, 3);
  EXPECT_EQ(_qnObjToHandle(nullptr), 0);
  EXPECT_EQ(_qnObjToHandle(b), 1);  // in the order first asked
  EXPECT_EQ(_qnObjToHandle(a), 2);
  EXPECT_EQ(_qnObjToHandle(b), 1);
  EXPECT_EQ(_qnObjToHandle(c), 3);
  EXPECT_EQ(_qnObjFromHandle(1, type), b);
  EXPECT_EQ(_qnObjFromHandle(2, type), a);
  EXPECT_EQ(_qnObjFromHandle(3, type), nullptr);  // another type
  EXPECT_EQ(_qnObjFromHandle(3, other), c);
  for (int32_t unknown : {0, -1, 4, INT_MAX, INT_MIN}) EXPECT_EQ(_qnObjFromHandle(unknown, type), nullptr);

  _qnObjDelete(a);
  EXPECT_EQ(_qnObjFromHandle(2, type), nullptr);
  qnObj* later = _qnObjNew(type);
  EXPECT_EQ(_qnObjToHandle(later), 4);
  EXPECT_EQ(_qnObjFromHandle(2, type), nullptr);

  // A new run counts from 1 again.
  basic_create();
  EXPECT_EQ(_qnObjFromHandle(1, type), nullptr);
  EXPECT_EQ(_qnObjToHandle(c), 1);
}

TEST_F(Objects, NullObjectRoutineRaisesItsMessage) {
  EXPECT_EQ(raisedBy(_qnNullObjEx), "Object does not exist");
}
