/*
 * Sets up and tears down the shared runtime state for a run and publishes the basic routines to
 * compiled code. basic_create resets the handle maps, the string pool, the object counters and the
 * data cursor before a run; basic_destroy releases the strings a run left and empties the handle
 * maps. basic_link registers each type record and support routine under the fixed name compiled
 * code uses.
 */
#include "core/lang/basic_module.h"

#include <string>

#include "core/lang/arith_support.h"
#include "core/lang/arrays.h"
#include "core/lang/data_statements.h"
#include "core/lang/objects.h"
#include "core/lang/qnstr.h"
#include "core/lang/string_support.h"
#include "core/runtime/thunk.h"
#include "core/util/text.h"
#include "platform/runtime/gxruntime.h"

void RuntimeStats() {
  // The counters come from the string pool and the object lists; each is printed straight after
  // its label.
  gx_runtime->debugLog(("Active strings :" + intToText(active_strings)).c_str());
  gx_runtime->debugLog(("Active objects :" + intToText(active_objects)).c_str());
  gx_runtime->debugLog(("Unreleased objs:" + intToText(unreleased_objects)).c_str());
}

bool basic_create() {
  // true also restarts the handle counter, so handles of a new run count from 1 again.
  clearObjectHandles(true);
  resetStringPool();
  active_objects = 0;
  unreleased_objects = 0;
  // Until the program calls _qnRestore, every read raises "Out of data".
  resetDataCursor();
  return true;
}

bool basic_destroy() {
  // Objects stay: their memory belongs to the per-type blocks.
  releaseAllStrings();
  // false keeps the counter, so no handle of this run is given out again before the next
  // basic_create.
  clearObjectHandles(false);
  return true;
}

void basic_link(LinkCallback link) {
  // Type records are passed as data addresses through record, not as thunks, because compiled code
  // refers to them rather than calling them.
  link("_qnIntType", record(&_qnIntType));
  link("_qnFltType", record(&_qnFltType));
  link("_qnStrType", record(&_qnStrType));
  link("_qnCStrType", record(&_qnCStrType));

  // Each routine is published through its thunk from handler.
  link("_qnStrLoad", handler<_qnStrLoad>());
  link("_qnStrRelease", handler<_qnStrRelease>());
  link("_qnStrStore", handler<_qnStrStore>());
  link("_qnStrCompare", handler<_qnStrCompare>());
  link("_qnStrConcat", handler<_qnStrConcat>());
  link("_qnStrToInt", handler<_qnStrToInt>());
  link("_qnStrFromInt", handler<_qnStrFromInt>());
  link("_qnStrToFloat", handler<_qnStrToFloat>());
  link("_qnStrFromFloat", handler<_qnStrFromFloat>());
  link("_qnStrConst", handler<_qnStrConst>());

  link("_qnDimArray", handler<_qnDimArray>());
  link("_qnUndimArray", handler<_qnUndimArray>());
  link("_qnArrayBoundsEx", handler<_qnArrayBoundsEx>());
  link("_qnVecAlloc", handler<_qnVecAlloc>());
  link("_qnVecFree", handler<_qnVecFree>());
  link("_qnVecBoundsEx", handler<_qnVecBoundsEx>());

  link("_qnObjNew", handler<_qnObjNew>());
  link("_qnObjDelete", handler<_qnObjDelete>());
  link("_qnObjDeleteEach", handler<_qnObjDeleteEach>());
  link("_qnObjRelease", handler<_qnObjRelease>());
  link("_qnObjStore", handler<_qnObjStore>());
  link("_qnObjCompare", handler<_qnObjCompare>());
  link("_qnObjNext", handler<_qnObjNext>());
  link("_qnObjPrev", handler<_qnObjPrev>());
  link("_qnObjFirst", handler<_qnObjFirst>());
  link("_qnObjLast", handler<_qnObjLast>());
  link("_qnObjInsBefore", handler<_qnObjInsBefore>());
  link("_qnObjInsAfter", handler<_qnObjInsAfter>());
  link("_qnObjEachFirst", handler<_qnObjEachFirst>());
  link("_qnObjEachNext", handler<_qnObjEachNext>());
  link("_qnObjEachFirst2", handler<_qnObjEachFirst2>());
  link("_qnObjEachNext2", handler<_qnObjEachNext2>());
  link("_qnObjToStr", handler<_qnObjToStr>());
  link("_qnObjToHandle", handler<_qnObjToHandle>());
  link("_qnObjFromHandle", handler<_qnObjFromHandle>());
  link("_qnNullObjEx", handler<_qnNullObjEx>());

  link("_qnRestore", handler<_qnRestore>());
  link("_qnReadInt", handler<_qnReadInt>());
  link("_qnReadFloat", handler<_qnReadFloat>());
  link("_qnReadStr", handler<_qnReadStr>());
  link("_qnAbs", handler<_qnAbs>());
  link("_qnSgn", handler<_qnSgn>());
  link("_qnMod", handler<_qnMod>());
  link("_qnFAbs", handler<_qnFAbs>());
  link("_qnFSgn", handler<_qnFSgn>());
  link("_qnFMod", handler<_qnFMod>());
  link("_qnFPow", handler<_qnFPow>());

  link("RuntimeStats", handler<RuntimeStats>());
}
