#include "core/lang/qnstr.h"

#include <cstdlib>
#include <new>

int32_t active_strings = 0;

namespace {

constexpr int BLOCK_STRINGS = 512;

// Circular lists with a sentinel each; constant-initialised, so strings made
// by any static initialiser find them ready.
qnStrLinks in_use{&in_use, &in_use};
qnStrLinks free_list{&free_list, &free_list};
int64_t capacity = 0;

void unlink(qnStrLinks* node) {
  node->prev->next = node->next;
  node->next->prev = node->prev;
}

void append(qnStrLinks& list, qnStrLinks* node) {
  node->prev = list.prev;
  node->next = &list;
  list.prev->next = node;
  list.prev = node;
}

// One allocation, never returned; its objects join the free list in address
// order.
void addBlock() {
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(qnStr) * BLOCK_STRINGS));
  if (!block) throw std::bad_alloc();
  for (int i = 0; i < BLOCK_STRINGS; ++i) append(free_list, new (block + sizeof(qnStr) * i) qnStrLinks);
  capacity += BLOCK_STRINGS;
}

}  // namespace

void* qnStr::operator new(size_t) {
  if (free_list.next == &free_list) addBlock();
  qnStrLinks* slot = free_list.next;
  unlink(slot);
  return slot;
}

void qnStr::operator delete(void* memory) {
  if (memory) append(free_list, new (memory) qnStrLinks);
}

qnStr::qnStr() {
  append(in_use, this);
  ++active_strings;
}

qnStr::qnStr(const char* zero_terminated) : text(zero_terminated ? zero_terminated : "") {
  append(in_use, this);
  ++active_strings;
}

qnStr::qnStr(const std::string& bytes) : text(bytes) {
  append(in_use, this);
  ++active_strings;
}

qnStr::qnStr(std::string&& bytes) : text(std::move(bytes)) {
  append(in_use, this);
  ++active_strings;
}

qnStr::~qnStr() {
  unlink(this);
  --active_strings;
}

std::string takeText(qnStr* s) {
  if (!s) return "";
  std::string t = std::move(s->text);
  delete s;
  return t;
}

void resetStringPool() {
  in_use.next = in_use.prev = &in_use;
  free_list.next = free_list.prev = &free_list;
  active_strings = 0;
}

void releaseAllStrings() {
  while (in_use.next != &in_use) delete static_cast<qnStr*>(in_use.next);
}

int64_t pooledStringCapacity() { return capacity; }
