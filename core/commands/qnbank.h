// A resizable block of memory that a program addresses by byte offset. Every
// byte from 0 to size - 1 has been written or zeroed.
#pragma once
#include <cstdint>

class qnBank {
 public:
  int32_t handleId = 0;  // the program's handle, once handed out
  uint8_t* data = nullptr;
  int32_t size = 0;
  int64_t capacity = 0;  // allocated bytes, at least size

  // A zeroed bank; its capacity is the size rounded up to a multiple of 16.
  // A negative size makes an empty bank.
  explicit qnBank(int32_t size);
  virtual ~qnBank();
  qnBank(const qnBank&) = delete;
  qnBank& operator=(const qnBank&) = delete;

  // Growing zeroes the new bytes, moving to a block of 3/2 the capacity (or
  // the new size when that is larger, rounded up to 16) when it does not fit;
  // shrinking only changes the size. A negative size empties the bank.
  void resize(int32_t new_size);
  // Whether count bytes from offset lie wholly inside the bank.
  bool holds(int32_t offset, int32_t count) const {
    return offset >= 0 && count >= 0 && int64_t(offset) + count <= size;
  }
};
