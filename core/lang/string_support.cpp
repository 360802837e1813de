/*
 * Implements the string routines that compiled code calls, on heap-allocated qnStr records. A
 * variable owns its string: loading gives a fresh copy, and storing deletes the old string and
 * adopts the new one. Concat, Compare and ToCStr consume their operands, deleting them or handing
 * them back as the result. Text handed to C goes through a ring of reusable buffers.
 */
#include "core/lang/string_support.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/util/text.h"

qnStr* _qnStrConst(const char* text) { return new qnStr(text); }

qnStr* _qnStrLoad(qnStr** variable) {
  // A null variable loads as a default-constructed qnStr, so the caller always gets a new string
  // of its own.
  return *variable ? new qnStr((*variable)->text) : new qnStr();
}

void _qnStrRelease(qnStr* s) { delete s; }

void _qnStrStore(qnStr** variable, qnStr* s) {
  delete *variable;
  *variable = s;
}

qnStr* _qnStrConcat(qnStr* a, qnStr* b) {
  a->text += b->text;
  delete b;
  return a;
}

int32_t _qnStrCompare(qnStr* a, qnStr* b) {
  // Unsigned bytes; on an equal prefix the shorter string is smaller.
  int c = a->text.compare(b->text);
  delete a;
  delete b;
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int32_t _qnStrToInt(qnStr* s) { return textToInt(takeText(s)); }

qnStr* _qnStrFromInt(int32_t n) { return new qnStr(intToText(n)); }

float _qnStrToFloat(qnStr* s) { return float(textToFloat(takeText(s))); }

qnStr* _qnStrFromFloat(float n) { return new qnStr(floatToText(n)); }

namespace {
struct TextSlot {
  char* buffer = nullptr;
  size_t capacity = 0;
};
TextSlot text_ring[256];
uint32_t conversions = 0;
}  // namespace

const char* _qnStrToCStr(qnStr* s) {
  // conversions wraps at 2^32, a multiple of 256, so the slot order runs on unbroken across the
  // wrap. A returned pointer is overwritten only when its slot comes round again, 256 conversions
  // later.
  TextSlot& slot = text_ring[conversions++ % 256];
  size_t length = s->text.size();
  // A slot's buffer only grows. A shorter text reuses it, and capacity counts the text bytes
  // without the terminator byte allocated after them.
  if (!slot.buffer || slot.capacity < length) {
    char* bigger = static_cast<char*>(std::malloc(length + 1));
    if (!bigger) throw std::bad_alloc();
    std::free(slot.buffer);
    slot.buffer = bigger;
    slot.capacity = length;
  }
  std::memcpy(slot.buffer, s->text.data(), length);
  slot.buffer[length] = 0;
  delete s;
  return slot.buffer;
}

qnStr* _qnCStrToStr(const char* text) { return new qnStr(text); }
