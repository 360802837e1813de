// String support routines called by compiled code.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"

qnStr* _qnStrConst(const char* text);
qnStr* _qnStrLoad(qnStr** variable);
void _qnStrRelease(qnStr* s);
void _qnStrStore(qnStr** variable, qnStr* s);
qnStr* _qnStrConcat(qnStr* a, qnStr* b);
int32_t _qnStrCompare(qnStr* a, qnStr* b);
int32_t _qnStrToInt(qnStr* s);
qnStr* _qnStrFromInt(int32_t n);
float _qnStrToFloat(qnStr* s);
qnStr* _qnStrFromFloat(float n);
// Valid until 256 further conversions have been made.
const char* _qnStrToCStr(qnStr* s);
qnStr* _qnCStrToStr(const char* text);
