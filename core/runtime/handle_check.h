// Looking up a handle the program passed in: an id that names no live object
// of the expected kind ends the run with that kind's "does not exist"
// message, in every mode.
#pragma once
#include "core/runtime/qnex.h"
#include "core/util/handles.h"

template <class T>
T* checkedHandle(int32_t id, uint32_t kind_mask, const char* does_not_exist) {
  void* object = handleLookup(id, kind_mask);
  if (!object) raiseRuntimeError(does_not_exist);
  return static_cast<T*>(object);
}
