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

// The two links every pooled object has, in the in-use list while it is a
// string and in the free list after its release.
struct qnStrLinks {
  qnStrLinks* next;
  qnStrLinks* prev;
};

struct qnStr : qnStrLinks {
  std::string text;  // std::string keeps a zero byte after the last byte

  qnStr();
  explicit qnStr(const char* zero_terminated);
  explicit qnStr(const std::string& bytes);
  explicit qnStr(std::string&& bytes);
  ~qnStr();
  qnStr(const qnStr&) = delete;
  qnStr& operator=(const qnStr&) = delete;

  // From the pool's free list; a block of 512 is added when it is empty.
  static void* operator new(size_t size);
  // Back to the end of the free list: freed objects are reused oldest first.
  static void operator delete(void* memory);
};

QN_C_TYPE(qnStr, "qnStr");

// Strings constructed and not yet released.
extern int32_t active_strings;

inline void qnStrRelease(qnStr* s) { delete s; }
// The text of a string argument; releases the string.
std::string takeText(qnStr* s);

// Starts a run's pool: empty lists, counter 0 (earlier blocks are abandoned).
void resetStringPool();
// Ends a run: releases every string still in use, first to last.
void releaseAllStrings();
// Objects allocated in blocks so far, over every run.
int64_t pooledStringCapacity();
