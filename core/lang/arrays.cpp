#include "core/lang/arrays.h"

#include <climits>
#include <cstdlib>
#include <new>

#include "core/lang/objects.h"
#include "core/lang/qnstr.h"
#include "core/runtime/qnex.h"

qnType _qnIntType{QN_TYPE_INT};
qnType _qnFltType{QN_TYPE_FLOAT};
qnType _qnStrType{QN_TYPE_STRING};
qnType _qnCStrType{QN_TYPE_CSTRING};

qnSlot* allocSlots(int64_t count) {
  if (count < 0 || count > INT32_MAX) throw std::bad_alloc();
  void* storage = std::calloc(size_t(count ? count : 1), sizeof(qnSlot));
  if (!storage) throw std::bad_alloc();
  return static_cast<qnSlot*>(storage);
}

void releaseSlots(qnSlot* slots, int64_t count, int32_t element_type) {
  if (element_type == QN_TYPE_STRING) {
    for (int64_t i = 0; i < count; ++i) {
      delete slots[i].s;
      slots[i].s = nullptr;
    }
  } else if (element_type == QN_TYPE_CUSTOM) {
    for (int64_t i = 0; i < count; ++i) {
      if (slots[i].o) objRelease(slots[i].o);
      slots[i].o = nullptr;
    }
  }
}

namespace {
// The element count of a dimensioned array: the last running product.
int64_t elementCount(const qnArray* array) {
  return array->dims > 0 ? array->scales[array->dims - 1] : 1;
}
}  // namespace

void _qnDimArray(qnArray* array) {
  // The bounds and their products are checked in 64 bits before anything is
  // stored: a product that wrapped in the 32-bit scale words would give a
  // small allocation that compiled indexing then overruns.
  int64_t total = 1;
  for (int32_t i = 0; i < array->dims; ++i) {
    int64_t entries = int64_t(array->scales[i]) + 1;
    if (entries < 0) raiseRuntimeError("Array index out of bounds");
    total *= entries;
    if (total > INT32_MAX) raiseRuntimeError("Out of memory");
  }
  qnSlot* storage = allocSlots(total);
  int64_t product = 1;
  for (int32_t i = 0; i < array->dims; ++i) {
    product *= int64_t(array->scales[i]) + 1;
    array->scales[i] = int32_t(product);
  }
  array->data = storage;
}

void _qnUndimArray(qnArray* array) {
  if (!array->data) return;
  releaseSlots(array->data, elementCount(array), array->elementType);
  std::free(array->data);
  array->data = nullptr;
}

void _qnArrayBoundsEx() { raiseRuntimeError("Array index out of bounds"); }

qnSlot* _qnVecAlloc(qnVecType* type) { return allocSlots(type->count); }

void _qnVecFree(qnSlot* storage, qnVecType* type) {
  if (!storage) return;
  releaseSlots(storage, type->count, type->elementType->id);
  std::free(storage);
}

void _qnVecBoundsEx() { raiseRuntimeError("Quarn array index out of bounds"); }
