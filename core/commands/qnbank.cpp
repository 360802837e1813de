/*
 * Storage for qnBank. Blocks come from calloc, so they start zeroed, and an empty request gives a
 * null block. Capacities are multiples of 16.
 */
#include "core/commands/qnbank.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/util/handles.h"

namespace {

// For example, 17 rounds to 32 and 32 stays 32.
int64_t roundUp16(int64_t n) { return (n + 15) / 16 * 16; }

uint8_t* allocate(int64_t bytes) {
  if (bytes == 0) return nullptr;
  void* memory = std::calloc(size_t(bytes), 1);
  // A failed calloc throws std::bad_alloc instead of answering null.
  if (!memory) throw std::bad_alloc();
  return static_cast<uint8_t*>(memory);
}

}  // namespace

qnBank::qnBank(int32_t n) {
  size = n > 0 ? n : 0;
  capacity = roundUp16(size);
  data = allocate(capacity);
}

qnBank::~qnBank() {
  handleRelease(handleId);
  std::free(data);
}

void qnBank::resize(int32_t new_size) {
  if (new_size < 0) new_size = 0;
  if (new_size > capacity) {
    // Growth is by half. For example, capacity 32 resized to 40 gives 48, and resized to 100 gives
    // 112.
    int64_t grown = capacity * 3 / 2;
    int64_t new_capacity = roundUp16(grown > new_size ? grown : new_size);
    uint8_t* block = allocate(new_capacity);
    if (size) std::memcpy(block, data, size_t(size));
    std::free(data);
    data = block;
    capacity = new_capacity;
  } else if (new_size > size) {
    // Bytes that were cut off by an earlier shrink are zeroed again, so they never reappear.
    std::memset(data + size, 0, size_t(new_size - size));
  }
  size = new_size;
}
