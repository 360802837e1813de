// The language's string functions. Positions count from 1, lengths in bytes.
// Left, Right, Replace, Mid, Upper, Lower, Trim, LSet and RSet change the
// string they are given and hand it back; the others release their string
// arguments and return a new string or a number.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"

qnStr* String(qnStr* string, int32_t repeat);
qnStr* Left(qnStr* string, int32_t count);
qnStr* Right(qnStr* string, int32_t count);
qnStr* Replace(qnStr* string, qnStr* from, qnStr* to);
int32_t Instr(qnStr* string, qnStr* find, int32_t from);
qnStr* Mid(qnStr* string, int32_t start, int32_t count);
qnStr* Upper(qnStr* string);
qnStr* Lower(qnStr* string);
qnStr* Trim(qnStr* string);
qnStr* LSet(qnStr* string, int32_t size);
qnStr* RSet(qnStr* string, int32_t size);
qnStr* Chr(int32_t ascii);
int32_t Asc(qnStr* string);
int32_t Len(qnStr* string);
qnStr* Hex(int32_t value);
qnStr* Bin(int32_t value);
qnStr* CurrentDate();
qnStr* CurrentTime();

// The texts of CurrentDate ("05 Mar 2004", English month names whatever the
// locale) and CurrentTime ("13:07:09") for a broken-down local time.
std::string dateText(const std::tm& time);
std::string timeText(const std::tm& time);

void string_link(LinkCallback link);
