// Dim arrays and vectors: compiled code holds their records and indexes the
// storage itself; the runtime allocates the storage, drops what the elements
// own when it is freed, and raises the bounds errors compiled code asks for.
#pragma once
#include <cstdint>

#include "core/lang/record_types.h"

// The records of the four basic types.
extern qnType _qnIntType;
extern qnType _qnFltType;
extern qnType _qnStrType;
extern qnType _qnCStrType;

void _qnDimArray(qnArray* array);
void _qnUndimArray(qnArray* array);
[[noreturn]] void _qnArrayBoundsEx();
qnSlot* _qnVecAlloc(qnVecType* type);
void _qnVecFree(qnSlot* storage, qnVecType* type);
[[noreturn]] void _qnVecBoundsEx();

// Zeroed storage for `count` slots (at least one, so it is never null).
// Throws std::bad_alloc when it cannot be had.
qnSlot* allocSlots(int64_t count);
// Drops what `count` slots of elements of the given type id own: strings are
// released, object references dropped; other types own nothing.
void releaseSlots(qnSlot* slots, int64_t count, int32_t element_type);
