#pragma once
#include "platform/input/input_backend.h"

// The key events of a directly read keyboard between two reads. When it is
// full, further events are lost and the next read is told so.
class KeyEventBuffer {
 public:
  void clear() {
    count = 0;
    overflow = false;
  }
  void push(int32_t code, bool down) {
    if (count == KeyboardBackend::BUFFER) {
      overflow = true;
      return;
    }
    items[count++] = {code, down};
  }
  // Up to `max` of the oldest events; the rest stay for the next read.
  int take(KeyItem* out, int max, bool* lost);

 private:
  KeyItem items[KeyboardBackend::BUFFER];
  int count = 0;
  bool overflow = false;
};
