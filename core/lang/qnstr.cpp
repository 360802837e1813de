#include "core/lang/qnstr.h"

#include <cstdlib>
#include <new>

int32_t active_strings = 0;

namespace {

constexpr int BLOCK_STRINGS = 512;

// A free slot holds only its links.
struct FreeSlot {
  FreeSlot* next;
  FreeSlot* prev;
};
static_assert(sizeof(FreeSlot) <= sizeof(qnStr));

// Both lists are circular with a sentinel; the in-use sentinel is a qnStr
// whose links alone are used.
alignas(qnStr) unsigned char used_sentinel_memory[sizeof(qnStr)];
qnStr* const used = reinterpret_cast<qnStr*>(used_sentinel_memory);
FreeSlot free_list{&free_list, &free_list};
int64_t capacity = 0;

void initLists() {
  used->next = used->prev = used;
  free_list.next = free_list.prev = &free_list;
}

struct ListInit {
  ListInit() { initLists(); }
} list_init;

void appendFree(FreeSlot* slot) {
  slot->prev = free_list.prev;
  slot->next = &free_list;
  free_list.prev->next = slot;
  free_list.prev = slot;
}

void linkUsed(qnStr* s) {
  s->prev = used->prev;
  s->next = used;
  used->prev->next = s;
  used->prev = s;
}

}  // namespace

void* qnStr::operator new(size_t) {
  if (free_list.next == &free_list) {
    auto* block = static_cast<unsigned char*>(std::malloc(sizeof(qnStr) * BLOCK_STRINGS));
    if (!block) throw std::bad_alloc();
    for (int i = 0; i < BLOCK_STRINGS; ++i)
      appendFree(new (block + sizeof(qnStr) * i) FreeSlot);
    capacity += BLOCK_STRINGS;
  }
  FreeSlot* slot = free_list.next;
  slot->prev->next = slot->next;
  slot->next->prev = slot->prev;
  return slot;
}

void qnStr::operator delete(void* memory) {
  if (memory) appendFree(new (memory) FreeSlot);
}

qnStr::qnStr() {
  linkUsed(this);
  ++active_strings;
}

qnStr::qnStr(const char* zero_terminated) : text(zero_terminated ? zero_terminated : "") {
  linkUsed(this);
  ++active_strings;
}

qnStr::qnStr(const std::string& bytes) : text(bytes) {
  linkUsed(this);
  ++active_strings;
}

qnStr::~qnStr() {
  prev->next = next;
  next->prev = prev;
  --active_strings;
}

std::string takeText(qnStr* s) {
  if (!s) return "";
  std::string t = std::move(s->text);
  delete s;
  return t;
}

void resetStringPool() {
  initLists();
  active_strings = 0;
}

void releaseAllStrings() {
  while (used->next != used) delete used->next;
}

int64_t pooledStringCapacity() { return capacity; }
