#include "core/lang/basic_module.h"

#include "core/lang/qnstr.h"
#include "core/lang/string_support.h"
#include "core/runtime/thunk.h"

bool basic_create() {
  resetStringPool();
  return true;
}

bool basic_destroy() {
  releaseAllStrings();
  return true;
}

void basic_link(LinkCallback link) {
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
}
