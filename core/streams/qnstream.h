// The byte stream that files, TCP connections and UDP sockets all are to a
// program. Every stream gets its handle when it is made and gives it up when
// it is deleted, so a handle is valid exactly while its stream lives.
#pragma once
#include <cstdint>

#include "core/util/handles.h"

class qnStream {
 public:
  int32_t handleId;

  explicit qnStream(HandleKind kind);
  virtual ~qnStream();
  qnStream(const qnStream&) = delete;
  qnStream& operator=(const qnStream&) = delete;

  // Up to `count` bytes; the number read (0 at the end or on failure).
  virtual int32_t read(uint8_t* buffer, int32_t count) = 0;
  // The number of bytes written.
  virtual int32_t write(const uint8_t* buffer, int32_t count) = 0;
  // Bytes that can be read now without waiting.
  virtual int32_t avail() = 0;
  // 0 while more data may come; nonzero at the end or after a failure.
  virtual int32_t eof() = 0;
};

// The live stream a handle names (any kind), or null.
qnStream* findStream(int32_t handle);
