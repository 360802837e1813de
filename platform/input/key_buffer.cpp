/*
 * Hands the oldest buffered key events to a reader.
 */
#include "platform/input/key_buffer.h"

#include <cstring>

int KeyEventBuffer::take(KeyItem* out, int max, bool* lost) {
  int n = max < 0 ? 0 : count < max ? count : max;
  std::memcpy(out, items, sizeof(KeyItem) * size_t(n));
  std::memmove(items, items + n, sizeof(KeyItem) * size_t(count - n));
  count -= n;
  *lost = overflow;
  overflow = false;
  return n;
}
