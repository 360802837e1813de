/*
 * Objects of each type live in two circular lists whose sentinels sit in the type record: usedList
 * for live objects and shells, freeList for reusable memory. Memory comes in calloc'd blocks of
 * 512 objects that are never freed. _qnObjNew moves the head of the free list to the end of the
 * used list, and objRelease moves an object whose count reaches zero to the end of the free list.
 * Walks skip objects with null fields and stop at a sentinel, which they recognise by its null
 * type.
 */
#include "core/lang/objects.h"

#include <cstdlib>
#include <new>

#include "core/lang/arrays.h"
#include "core/lang/qnstr.h"
#include "core/runtime/qnex.h"

int32_t active_objects = 0;
int32_t unreleased_objects = 0;

namespace {

constexpr int BLOCK_OBJECTS = 512;

// Leaves o's own links pointing at its old neighbours; every caller relinks it at once.
void unlink(qnObj* o) {
  o->prev->next = o->next;
  o->next->prev = o->prev;
}

void linkBefore(qnObj* o, qnObj* at) {
  o->next = at;
  o->prev = at->prev;
  at->prev->next = o;
  at->prev = o;
}

// Objects of a new block start with null fields and their type set, so a
// walk that strays into the free list skips them and ends at its sentinel.
void addBlock(qnObjType* type) {
  if (type->fieldCount < 0) throw std::bad_alloc();
  // The fields sit right after the header, which is why _qnObjNew finds them at o + 1; with 3
  // fields each object takes sizeof(qnObj) + 3 * sizeof(qnSlot) bytes.
  size_t size = sizeof(qnObj) + sizeof(qnSlot) * size_t(type->fieldCount);
  auto* block = static_cast<unsigned char*>(std::calloc(BLOCK_OBJECTS, size));
  if (!block) throw std::bad_alloc();
  for (int i = 0; i < BLOCK_OBJECTS; ++i) {
    auto* o = reinterpret_cast<qnObj*>(block + size * i);
    o->type = type;
    linkBefore(o, &type->freeList);
  }
}

// The first live object from `o` on (or back), null at a sentinel.
qnObj* liveForward(qnObj* o) {
  // Relies on the sentinels having a null type; every object linked by addBlock has its type set.
  for (; o->type; o = o->next)
    if (o->fields) return o;
  return nullptr;
}
qnObj* liveBackward(qnObj* o) {
  for (; o->type; o = o->prev)
    if (o->fields) return o;
  return nullptr;
}

// A loop variable moves on: the new object is counted before the old one
// is dropped, so storing the same object leaves its count as it was.
int32_t storeCounted(qnObj** variable, qnObj* found) {
  if (found) ++found->refs;
  if (*variable) objRelease(*variable);
  *variable = found;
  return found != nullptr;
}

}  // namespace

void objRelease(qnObj* o) {
  // A live object's count includes its own existence, so it reaches zero only after _qnObjDelete.
  if (--o->refs != 0) return;
  unlink(o);
  linkBefore(o, &o->type->freeList);
  // active_objects is not touched here; _qnObjDelete lowers it.
  --unreleased_objects;
}

int64_t pooledObjectCapacity(const qnObjType* type) {
  int64_t count = 0;
  // Every object of every block is in one of the two lists, so the sum is 512 times the blocks
  // added.
  for (const qnObj* o = type->freeList.next; o != &type->freeList; o = o->next) ++count;
  for (const qnObj* o = type->usedList.next; o != &type->usedList; o = o->next) ++count;
  return count;
}

qnObj* _qnObjNew(qnObjType* type) {
  if (type->freeList.next == &type->freeList) addBlock(type);
  qnObj* o = type->freeList.next;
  qnSlot* fields = reinterpret_cast<qnSlot*>(o + 1);
  // Reused objects keep old int, float and vector values, so every field is zeroed first; that
  // also lets the cleanup below free only nulls or fresh vectors.
  for (int32_t i = 0; i < type->fieldCount; ++i) fields[i] = qnSlot{};
  try {
    for (int32_t i = 0; i < type->fieldCount; ++i) {
      const qnType* field_type = type->fieldTypes[i];
      if (field_type->id == QN_TYPE_VECTOR)
        fields[i].v = allocSlots(reinterpret_cast<const qnVecType*>(field_type)->count);
    }
  } catch (...) {
    // On failure the object stays at the head of the free list and no counter has moved.
    for (int32_t i = 0; i < type->fieldCount; ++i)
      if (type->fieldTypes[i]->id == QN_TYPE_VECTOR) std::free(fields[i].v);
    throw;
  }
  unlink(o);
  o->type = type;
  // The one reference is the object's own existence.
  o->refs = 1;
  o->fields = fields;
  linkBefore(o, &type->usedList);
  ++active_objects;
  ++unreleased_objects;
  return o;
}

void _qnObjDelete(qnObj* o) {
  // Null or already deleted objects are ignored, so deleting twice is harmless.
  if (!o || !o->fields) return;
  const qnObjType* type = o->type;
  for (int32_t i = 0; i < type->fieldCount; ++i) {
    const qnType* field_type = type->fieldTypes[i];
    qnSlot& field = o->fields[i];
    switch (field_type->id) {
      case QN_TYPE_STRING:
        delete field.s;
        field.s = nullptr;
        break;
      case QN_TYPE_CUSTOM:
        if (field.o) objRelease(field.o);
        field.o = nullptr;
        break;
      case QN_TYPE_VECTOR: {
        auto* vector = reinterpret_cast<const qnVecType*>(field_type);
        releaseSlots(field.v, vector->count, vector->elementType->id);
        std::free(field.v);
        field.v = nullptr;
        break;
      }
    }
  }
  // The handle goes first, so _qnObjFromHandle gives null for it from now on.
  forgetObjectHandle(o);
  // Null fields mark a shell, which stays in the used list while other references remain.
  o->fields = nullptr;
  objRelease(o);
  --active_objects;
}

void _qnObjDeleteEach(qnObjType* type) {
  // The next object is found before each deletion and is live: a deletion
  // may free shells that its fields held, but never a live object.
  qnObj* o = liveForward(type->usedList.next);
  while (o) {
    // Found before the deletion, since the deletion may change o's links.
    qnObj* next = liveForward(o->next);
    _qnObjDelete(o);
    o = next;
  }
}

void _qnObjRelease(qnObj* o) {
  if (o) objRelease(o);
}

void _qnObjStore(qnObj** variable, qnObj* o) { storeCounted(variable, o); }

int32_t _qnObjCompare(qnObj* a, qnObj* b) {
  const qnSlot* fa = a ? a->fields : nullptr;
  const qnSlot* fb = b ? b->fields : nullptr;
  // Deleted objects have null fields, so a shell compares equal to null and to any other shell.
  return fa == fb ? 0 : 1;
}

qnObj* _qnObjNext(qnObj* o) { return liveForward(o->next); }
qnObj* _qnObjPrev(qnObj* o) { return liveBackward(o->prev); }
qnObj* _qnObjFirst(qnObjType* type) { return liveForward(type->usedList.next); }
qnObj* _qnObjLast(qnObjType* type) { return liveBackward(type->usedList.prev); }

qnObj* _qnObjInsBefore(qnObj* a, qnObj* b) {
  // Unlinking a and linking it before itself would break the list.
  if (a == b) return a;
  unlink(a);
  linkBefore(a, b);
  return a;
}

qnObj* _qnObjInsAfter(qnObj* a, qnObj* b) {
  if (a == b) return a;
  unlink(a);
  // If a was b->next, unlinking it first makes b->next its old successor, so a still ends up right
  // after b.
  linkBefore(a, b->next);
  return a;
}

int32_t _qnObjEachFirst(qnObj** variable, qnObjType* type) {
  return storeCounted(variable, _qnObjFirst(type));
}

int32_t _qnObjEachNext(qnObj** variable) {
  return storeCounted(variable, _qnObjNext(*variable));
}

// The uncounted pair stores the object without taking or dropping a reference.
int32_t _qnObjEachFirst2(qnObj** variable, qnObjType* type) {
  *variable = _qnObjFirst(type);
  return *variable != nullptr;
}

int32_t _qnObjEachNext2(qnObj** variable) {
  *variable = _qnObjNext(*variable);
  return *variable != nullptr;
}

void _qnNullObjEx() { raiseRuntimeError("Object does not exist"); }
