// The language's strings: byte strings (zero bytes kept) taken from a pool of
// fixed-size objects that are never returned to the system.
//
// Ownership: a string passed to a command or support routine belongs to the
// callee, which releases it or returns that same object; a returned string
// belongs to the caller.
#pragma once
#include <cstdint>
#include <string>

#include "core/runtime/prototypes.h"

struct qnStr {
  std::string text;
  qnStr* next;  // links of the pool's in-use list, kept by the pool
  qnStr* prev;

  qnStr();
  explicit qnStr(const char* zero_terminated);
  explicit qnStr(const std::string& bytes);
  ~qnStr();
  qnStr(const qnStr&) = delete;
  qnStr& operator=(const qnStr&) = delete;

  // From the pool's free list; blocks of 512 are added when it is empty.
  static void* operator new(size_t size);
  // Back to the end of the free list: freed objects are reused oldest first.
  static void operator delete(void* memory);
};

QN_C_TYPE(qnStr, "qnStr");

// Strings made and not yet released.
extern int32_t active_strings;

inline void qnStrRelease(qnStr* s) { delete s; }
// The text of a string argument; releases the string.
std::string takeText(qnStr* s);

// Starts a run's pool: empty lists, counter 0 (earlier blocks are abandoned).
void resetStringPool();
// Ends a run: releases every string still in use, first to last.
void releaseAllStrings();
// Objects allocated in blocks so far (for tests).
int64_t pooledStringCapacity();
