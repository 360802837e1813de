#include "core/lang/qnstr.h"

#include <cstdlib>
#include <new>

int32_t active_strings = 0;

namespace string_pool {

// Constant-initialised, so strings made by any static initialiser find the
// lists ready.
qnStrLinks in_use{&in_use, &in_use};
qnStrLinks free_list{&free_list, &free_list};

namespace {
constexpr int BLOCK_STRINGS = 512;
int64_t capacity = 0;
}  // namespace

// One allocation, never returned to the system.
void addBlock() {
  auto* block = static_cast<unsigned char*>(std::malloc(sizeof(qnStr) * BLOCK_STRINGS));
  if (!block) throw std::bad_alloc();
  for (int i = 0; i < BLOCK_STRINGS; ++i) append(free_list, new (block + sizeof(qnStr) * i) qnStrLinks);
  capacity += BLOCK_STRINGS;
}

}  // namespace string_pool

std::string takeText(qnStr* s) {
  if (!s) return "";
  std::string t = std::move(s->text);
  delete s;
  return t;
}

void resetStringPool() {
  using namespace string_pool;
  in_use.next = in_use.prev = &in_use;
  free_list.next = free_list.prev = &free_list;
  active_strings = 0;
}

void releaseAllStrings() {
  using namespace string_pool;
  while (in_use.next != &in_use) delete static_cast<qnStr*>(in_use.next);
}

int64_t pooledStringCapacity() { return string_pool::capacity; }
