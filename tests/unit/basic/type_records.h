// Type records as compiled code would emit them, built at run time for tests.
#pragma once
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/lang/arrays.h"
#include "core/lang/basic_module.h"
#include "core/lang/objects.h"
#include "core/lang/qnstr.h"
#include "core/runtime/qnex.h"

struct TypeRecord {
  alignas(qnObjType) unsigned char bytes[sizeof(qnObjType) + 16 * sizeof(qnType*)];

  explicit TypeRecord(std::initializer_list<const void*> field_types) {
    std::memset(bytes, 0, sizeof(bytes));
    qnObjType* t = get();
    t->id = QN_TYPE_CUSTOM;
    t->usedList.next = t->usedList.prev = &t->usedList;
    t->freeList.next = t->freeList.prev = &t->freeList;
    for (const void* f : field_types)
      t->fieldTypes[t->fieldCount++] = static_cast<qnType*>(const_cast<void*>(f));
  }
  TypeRecord(const TypeRecord&) = delete;
  qnObjType* get() { return reinterpret_cast<qnObjType*>(bytes); }
  operator qnObjType*() { return get(); }
};

inline qnVecType vectorOf(int32_t count, qnType* element) {
  return qnVecType{QN_TYPE_VECTOR, count, element};
}

// The message of the runtime error that `f` raised, "(none)" if it returned.
template <class F>
std::string raisedBy(F f) {
  try {
    f();
  } catch (const qnEx& e) {
    return e.message ? e.message : "(quiet end)";
  }
  return "(none)";
}

// The live objects of a type, first to last, by their first (integer) field.
inline std::string liveOrder(qnObjType* type) {
  std::string s;
  for (qnObj* o = _qnObjFirst(type); o; o = _qnObjNext(o))
    s += (s.empty() ? "" : " ") + std::to_string(o->fields[0].i);
  return s;
}
