// Typed objects: per-type lists of reference-counted objects. An object is
// counted once for its own existence (until it is deleted) and once for each
// variable, element or field that holds it. A deleted object whose count is
// not yet zero stays in its type's used list as a shell (null fields) that
// every walk skips; at zero it moves to the end of the type's free list.
#pragma once
#include <cstdint>

#include "core/lang/record_types.h"

// Objects made and not yet deleted.
extern int32_t active_objects;
// Objects taken from a free list and not yet returned, shells included.
extern int32_t unreleased_objects;

// Drops one reference of a non-null object.
void objRelease(qnObj* object);
// Objects allocated in blocks for the type so far (for tests).
int64_t pooledObjectCapacity(const qnObjType* type);

qnObj* _qnObjNew(qnObjType* type);
void _qnObjDelete(qnObj* object);
void _qnObjDeleteEach(qnObjType* type);
void _qnObjRelease(qnObj* object);
void _qnObjStore(qnObj** variable, qnObj* object);
// 0 when equal: the same live object, or both null or deleted.
int32_t _qnObjCompare(qnObj* a, qnObj* b);
qnObj* _qnObjNext(qnObj* object);
qnObj* _qnObjPrev(qnObj* object);
qnObj* _qnObjFirst(qnObjType* type);
qnObj* _qnObjLast(qnObjType* type);
qnObj* _qnObjInsBefore(qnObj* a, qnObj* b);
qnObj* _qnObjInsAfter(qnObj* a, qnObj* b);
// For Each: the counting pair holds a reference on the loop variable's
// object, so one deleted inside the loop stays linked until the loop moves on.
int32_t _qnObjEachFirst(qnObj** variable, qnObjType* type);
int32_t _qnObjEachNext(qnObj** variable);
int32_t _qnObjEachFirst2(qnObj** variable, qnObjType* type);
int32_t _qnObjEachNext2(qnObj** variable);
[[noreturn]] void _qnNullObjEx();

// The text form, e.g. [1,2.5,"abc",[NULL]].
qnStr* _qnObjToStr(qnObj* object);

// Handles count from 1 and are never reused during a run; 0 for null or
// deleted objects.
int32_t _qnObjToHandle(qnObj* object);
// Null unless the handle names a live object of that type.
qnObj* _qnObjFromHandle(int32_t handle, qnObjType* type);
// Drops an object's handle entries (when it is deleted).
void forgetObjectHandle(qnObj* object);
// Empties both handle maps; with `restart` the counter starts again from 0.
void clearObjectHandles(bool restart);
