/*
 * Tests Dim arrays and vectors. _qnDimArray turns the bounds held in scales into running products
 * and allocates zeroed storage. _qnUndimArray frees that storage along with whatever the string or
 * object elements own. Bounds that are negative or overflow raise an error and leave the record
 * unchanged. Each fixture test starts a fresh run with basic_create, so the string and object
 * counters begin at zero.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/unit/basic/type_records.h"

namespace {

// A Dim array record with room for its scale words, as program data holds it.
struct ArrayRecord {
  // Raw zeroed bytes aligned as a qnArray, with room for eight scale words after the record, so
  // scales can be indexed past the struct itself.
  alignas(qnArray) unsigned char bytes[sizeof(qnArray) + 8 * sizeof(int32_t)] = {};
  ArrayRecord(int32_t element_type, std::initializer_list<int32_t> bounds) {
    get()->elementType = element_type;
    // dims starts at zero from the zeroed bytes and counts the bounds as they are written.
    for (int32_t b : bounds) get()->scales[get()->dims++] = b;
  }
  qnArray* get() { return reinterpret_cast<qnArray*>(bytes); }
  qnArray* operator->() { return get(); }
  std::vector<int32_t> scales() {
    return std::vector<int32_t>(get()->scales, get()->scales + get()->dims);
  }
};

// Compares raw bytes, so any set bit counts as nonzero, including the sign bit of a -0.0f float.
bool allZero(const qnSlot* slots, int count) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(slots);
  for (size_t i = 0; i < size_t(count) * sizeof(qnSlot); ++i)
    if (bytes[i]) return false;
  return true;
}

struct Arrays : testing::Test {
  void SetUp() override { basic_create(); }
};

}  // namespace

// Each scale is the running product of (bound + 1). Bounds {3, 4} give 4, then 4 * 5 = 20, and
// bound -1 gives a factor of 0. The last scale is the element count whose storage must be zero.
TEST_F(Arrays, DimFormsRunningProductsAndZeroedStorage) {
  const struct {
    std::initializer_list<int32_t> bounds;
    std::vector<int32_t> scales;
  } cases[] = {
      {{3, 4}, {4, 20}},
      {{0}, {1}},
      {{9}, {10}},
      {{1, 2, 3}, {2, 6, 24}},
      {{-1}, {0}},  // a dimension with no entries
      {{4, -1}, {5, 0}},
  };
  for (const auto& c : cases) {
    ArrayRecord a(QN_TYPE_INT, c.bounds);
    _qnDimArray(a.get());
    EXPECT_EQ(a.scales(), c.scales);
    // Storage must exist even when the element count is 0, as with bound -1.
    ASSERT_NE(a->data, nullptr);
    EXPECT_TRUE(allZero(a->data, c.scales.back()));
    _qnUndimArray(a.get());
    EXPECT_EQ(a->data, nullptr);
    EXPECT_EQ(a.scales(), c.scales);  // left as they are
  }
}

// A bound below -1 is out of bounds, and a total beyond 32 bits is out of memory, even when a
// later factor of 1 follows. For example, 46341 * 46341 = 2147488281 just exceeds INT_MAX. In
// every case data stays null.
TEST_F(Arrays, BoundsThatDoNotFitAreRefusedBeforeAnythingChanges) {
  const struct {
    std::initializer_list<int32_t> bounds;
    const char* message;
  } cases[] = {
      {{-2}, "Array index out of bounds"},
      {{5, INT_MIN}, "Array index out of bounds"},
      {{65535, 65535}, "Out of memory"},     // 2^32 entries: 0 in 32 bits
      {{65535, 65535, 0}, "Out of memory"},  // the wrapped product would look tiny
      {{INT_MAX}, "Out of memory"},          // bound + 1 wraps negative in 32 bits
      {{46340, 46340}, "Out of memory"},     // just above 2^31 entries
  };
  for (const auto& c : cases) {
    ArrayRecord a(QN_TYPE_FLOAT, c.bounds);
    // The bounds are copied first so the check can show they were not rewritten into products.
    std::vector<int32_t> before = a.scales();
    EXPECT_EQ(raisedBy([&] { _qnDimArray(a.get()); }), c.message) << before[0];
    EXPECT_EQ(a->data, nullptr);
    EXPECT_EQ(a.scales(), before);
  }
}

// Undim on an array that was never dimmed, or was already undimmed, leaves data null and creates
// or frees no string.
TEST_F(Arrays, UndimensioningIsHarmlessWhenNotDimensioned) {
  ArrayRecord a(QN_TYPE_STRING, {2});
  _qnUndimArray(a.get());
  EXPECT_EQ(a->data, nullptr);
  _qnDimArray(a.get());
  _qnUndimArray(a.get());
  _qnUndimArray(a.get());
  EXPECT_EQ(a->data, nullptr);
  EXPECT_EQ(active_strings, 0);
}

// After Undim the scales still hold products, so the next Dim reads them as bounds. Setting them
// to 1 and 1 gives {2, 4}, and the 7 written earlier must not survive in the new storage.
TEST_F(Arrays, RedimReadsTheNewBounds) {
  ArrayRecord a(QN_TYPE_INT, {3, 4});
  _qnDimArray(a.get());
  a->data[19].i = 7;
  _qnUndimArray(a.get());
  a->scales[0] = 1;
  a->scales[1] = 1;
  _qnDimArray(a.get());
  EXPECT_EQ(a.scales(), (std::vector<int32_t>{2, 4}));
  EXPECT_TRUE(allZero(a->data, 4));
  _qnUndimArray(a.get());
}

// Undim frees each non-null string element and drops each object reference. kept falls back to
// refs 1. The deleted shell loses both of its holders, so it ends up as the last entry of its
// type's free list.
TEST_F(Arrays, UndimReleasesWhatTheElementsOwn) {
  TypeRecord type({&_qnIntType});
  ArrayRecord strings(QN_TYPE_STRING, {4});
  // Bounds {2, 1} give 3 * 2 = 6 elements, so indexes 0 to 5 are valid.
  ArrayRecord objects(QN_TYPE_CUSTOM, {2, 1});
  _qnDimArray(strings.get());
  _qnDimArray(objects.get());
  strings->data[0].s = new qnStr("a");
  strings->data[4].s = new qnStr("b");
  qnObj* kept = _qnObjNew(type);
  qnObj* dropped = _qnObjNew(type);
  _qnObjStore(&objects->data[0].o, kept);
  _qnObjStore(&objects->data[5].o, dropped);
  _qnObjStore(&objects->data[3].o, dropped);
  _qnObjDelete(dropped);  // now a shell held by two elements
  EXPECT_EQ(active_strings, 2);
  EXPECT_EQ(unreleased_objects, 2);

  _qnUndimArray(strings.get());
  _qnUndimArray(objects.get());
  EXPECT_EQ(active_strings, 0);
  EXPECT_EQ(unreleased_objects, 1);  // the shell went back to its free list
  EXPECT_EQ(active_objects, 1);
  EXPECT_EQ(kept->refs, 1);
  EXPECT_EQ(type.get()->freeList.prev, dropped);
}

// Nonzero values fill all 16 int or float elements. Undim must free the storage without treating
// them as strings or objects.
TEST_F(Arrays, NumberElementsAreNeverTakenForPointers) {
  for (int32_t element_type : {QN_TYPE_INT, QN_TYPE_FLOAT}) {
    ArrayRecord a(element_type, {15});
    _qnDimArray(a.get());
    for (int i = 0; i < 16; ++i) a->data[i].i = 0x10 + i;
    _qnUndimArray(a.get());
    EXPECT_EQ(a->data, nullptr);
  }
}

// _qnVecAlloc must return zeroed slots for the vector type's size, and _qnVecFree releases strings
// or object references according to the element type.
TEST_F(Arrays, VectorsAreZeroedAndReleaseTheirElements) {
  TypeRecord type({&_qnIntType});
  qnVecType ints = vectorOf(10, &_qnIntType);
  qnSlot* v = _qnVecAlloc(&ints);
  EXPECT_TRUE(allZero(v, 10));
  v[9].i = 0x20;
  _qnVecFree(v, &ints);

  // All-null strings are freed without touching the pool.
  qnVecType strs = vectorOf(6, &_qnStrType);
  v = _qnVecAlloc(&strs);
  // The pool capacity taken beforehand lets the check show that freeing a vector of nulls left the
  // string pool unchanged.
  int64_t capacity = pooledStringCapacity();
  _qnVecFree(v, &strs);
  EXPECT_EQ(active_strings, 0);
  EXPECT_EQ(pooledStringCapacity(), capacity);

  v = _qnVecAlloc(&strs);
  v[1].s = new qnStr("x");
  v[5].s = new qnStr("y");
  _qnVecFree(v, &strs);
  EXPECT_EQ(active_strings, 0);

  qnVecType objs = vectorOf(3, reinterpret_cast<qnType*>(type.get()));
  v = _qnVecAlloc(&objs);
  qnObj* o = _qnObjNew(type);
  _qnObjStore(&v[2].o, o);
  // refs is 2: one from _qnObjNew and one from the store into the vector. Freeing the vector drops
  // only the latter.
  EXPECT_EQ(o->refs, 2);
  _qnVecFree(v, &objs);
  EXPECT_EQ(o->refs, 1);

  // A vector of no elements still has storage.
  qnVecType empty = vectorOf(0, &_qnIntType);
  v = _qnVecAlloc(&empty);
  EXPECT_NE(v, nullptr);
  _qnVecFree(v, &empty);
}

// Dim arrays and vectors raise different messages, so each routine is checked separately.
TEST_F(Arrays, BoundsRoutinesRaiseTheirMessages) {
  EXPECT_EQ(raisedBy(_qnArrayBoundsEx), "Array index out of bounds");
  EXPECT_EQ(raisedBy(_qnVecBoundsEx), "Quarn array index out of bounds");
}

TEST_F(Arrays, TypeRecordsCarryTheirIds) {
  EXPECT_EQ(_qnIntType.id, 1);
  EXPECT_EQ(_qnFltType.id, 2);
  EXPECT_EQ(_qnStrType.id, 3);
  EXPECT_EQ(_qnCStrType.id, 4);
}
