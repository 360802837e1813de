// A stream over a file, with its own buffer: reads fill it ahead, writes
// collect in it. The buffer holds either read-ahead or pending writes, never
// both, so reading and writing may follow each other in any order.
#pragma once
#include <memory>
#include <string>

#include "core/streams/qnstream.h"

class qnFileStream final : public qnStream {
 public:
  enum Mode {
    READ,        // the file must exist
    WRITE,       // created, or emptied when it exists
    READ_WRITE,  // the file must exist; nothing is emptied
  };
  static constexpr int32_t BUFFER_SIZE = 1 << 16;

  // Opens the program's file name (through the path resolver). Null when it
  // cannot be opened or is not a regular file (a directory, a device).
  static qnFileStream* open(const std::string& name, Mode mode);
  // Flushes pending writes and closes the file.
  ~qnFileStream() override;

  int32_t read(uint8_t* buffer, int32_t count) override;
  int32_t write(const uint8_t* buffer, int32_t count) override;
  // The bytes read ahead and not yet handed out.
  int32_t avail() override;
  // 0 while a byte can be read; 1 at the end of the file, after a failure and
  // always for a file opened only for writing.
  int32_t eof() override;

  // Bytes from the start of the file.
  int64_t position() const;
  // Moves to `pos` bytes from the start; the new position, or -1 (the
  // position unchanged) when it cannot.
  int64_t seek(int64_t pos);

 private:
  qnFileStream(int fd, bool can_read, bool can_write);
  bool fill();
  bool flush();
  bool dropReadAhead();

  int fd;
  bool canRead, canWrite;
  std::unique_ptr<uint8_t[]> buffer;
  int32_t start = 0, end = 0;  // read-ahead: buffer[start, end)
  int32_t pending = 0;         // writes not yet made: buffer[0, pending)
  int64_t fileOffset = 0;      // where the descriptor stands
};
