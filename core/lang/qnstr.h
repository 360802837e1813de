// The language's strings: byte strings (zero bytes kept) taken from a pool of
// fixed-size objects that are never returned to the system.
//
// Ownership: a string passed to a command or support routine belongs to the
// callee, which releases it or returns that same object; a returned string
// belongs to the caller.
#pragma once
#include <cstdint>
#include <new>
#include <string>

#include "core/runtime/prototypes.h"

// The two links every pooled object has, in the in-use list while it is a
// string and in the free list after its release.
struct qnStrLinks {
  qnStrLinks* next;
  qnStrLinks* prev;
};

// Strings constructed and not yet released.
extern int32_t active_strings;

// The pool's two circular lists, each with a sentinel of its own. Every pooled
// object is in exactly one of them. Inline below: strings are made and
// dropped all the time.
namespace string_pool {
extern qnStrLinks in_use;
extern qnStrLinks free_list;
// Appends one block of 512 objects to the free list, in address order.
void addBlock();

inline void unlink(qnStrLinks* node) {
  node->prev->next = node->next;
  node->next->prev = node->prev;
}

inline void append(qnStrLinks& list, qnStrLinks* node) {
  node->prev = list.prev;
  node->next = &list;
  list.prev->next = node;
  list.prev = node;
}
}  // namespace string_pool

struct qnStr : qnStrLinks {
  std::string text;  // std::string keeps a zero byte after the last byte

  qnStr() { made(); }
  explicit qnStr(const char* zero_terminated) : text(zero_terminated ? zero_terminated : "") { made(); }
  explicit qnStr(const std::string& bytes) : text(bytes) { made(); }
  explicit qnStr(std::string&& bytes) : text(std::move(bytes)) { made(); }
  ~qnStr() {
    string_pool::unlink(this);
    --active_strings;
  }
  qnStr(const qnStr&) = delete;
  qnStr& operator=(const qnStr&) = delete;

  // The first object of the free list; a block is added when it is empty.
  static void* operator new(size_t) {
    if (string_pool::free_list.next == &string_pool::free_list) string_pool::addBlock();
    qnStrLinks* slot = string_pool::free_list.next;
    string_pool::unlink(slot);
    return slot;
  }
  // Back to the end of the free list: freed objects are reused oldest first.
  static void operator delete(void* memory) {
    if (memory) string_pool::append(string_pool::free_list, new (memory) qnStrLinks);
  }

 private:
  void made() {
    string_pool::append(string_pool::in_use, this);
    ++active_strings;
  }
};

QN_C_TYPE(qnStr, "qnStr");

inline void qnStrRelease(qnStr* s) { delete s; }
// The text of a string argument; releases the string.
std::string takeText(qnStr* s);

// Starts a run's pool: empty lists, counter 0 (earlier blocks are abandoned).
void resetStringPool();
// Ends a run: releases every string still in use, first to last.
void releaseAllStrings();
// Objects allocated in blocks so far, over every run.
int64_t pooledStringCapacity();
