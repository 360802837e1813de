/*
 * Implements buffered file streams over POSIX descriptors. open resolves the name, then opens and
 * checks the file. read, write, eof and seek share one buffer that holds either read-ahead,
 * buffer[start, end), or pending writes, buffer[0, pending). Each one switches the buffer over
 * first: reads flush pending writes, and writes drop the read-ahead. fileOffset tracks the
 * descriptor, and position is derived from it and the buffer.
 */
#include "core/streams/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/runtime/path_resolver.h"

namespace {

// Retries only when interrupted; returns -1 on other errors and 0 at the end of the file.
int64_t readSome(int fd, uint8_t* data, int32_t count) {
  for (;;) {
    ssize_t n = ::read(fd, data, size_t(count));
    if (n >= 0 || errno != EINTR) return n;
  }
}

// The number of bytes written before the first failure.
int64_t writeAll(int fd, const uint8_t* data, int32_t count) {
  int64_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, data + done, size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write also ends the loop, so it cannot spin.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

}  // namespace

qnFileStream* qnFileStream::open(const std::string& name, Mode mode) {
  std::string path = mode == WRITE ? resolveForCreating(name) : resolveForReading(name);
  if (path.empty()) return nullptr;
  // Only WRITE creates or empties the file; READ_WRITE opens an existing one as it is.
  int flags = mode == READ ? O_RDONLY : mode == WRITE ? O_WRONLY | O_CREAT | O_TRUNC : O_RDWR;
  // Non-blocking only while opening, so that a named pipe cannot hang the open.
  int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return nullptr;
  struct stat st;
  // Checked on the open descriptor, so the type is that of the file actually opened.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // Blocking again for the reads and writes that follow.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // Write-only files cannot read and read-only files cannot write.
  return new qnFileStream(fd, mode != WRITE, mode != READ);
}

qnFileStream::qnFileStream(int f, bool can_read, bool can_write)
    : qnStream(HK_FILE_STREAM),
      fd(f),
      canRead(can_read),
      canWrite(can_write),
      buffer(new uint8_t[BUFFER_SIZE]) {}

qnFileStream::~qnFileStream() {
  flush();
  ::close(fd);
}

bool qnFileStream::fill() {
  // On an empty or failed read the buffer is left empty, so read and eof report the end.
  start = end = 0;
  int64_t n = readSome(fd, buffer.get(), BUFFER_SIZE);
  if (n <= 0) return false;
  end = int32_t(n);
  fileOffset += n;
  return true;
}

bool qnFileStream::flush() {
  if (!pending) return true;
  int64_t done = writeAll(fd, buffer.get(), pending);
  // Only the bytes actually written advance the offset.
  fileOffset += done;
  bool ok = done == pending;
  pending = 0;
  return ok;
}

// Puts the descriptor back where the program stands, before the read-ahead.
bool qnFileStream::dropReadAhead() {
  if (start == end) return true;
  // Example: fileOffset 100 with start 10 and end 64 leaves 54 unread bytes, so the descriptor
  // goes back to 46.
  int64_t pos = fileOffset - (end - start);
  start = end = 0;
  if (lseek(fd, pos, SEEK_SET) < 0) {
    // On failure fileOffset is read back from the descriptor so the two still agree.
    fileOffset = lseek(fd, 0, SEEK_CUR);
    return false;
  }
  fileOffset = pos;
  return true;
}

int32_t qnFileStream::read(uint8_t* data, int32_t count) {
  if (!canRead || count <= 0) return 0;
  // Pending writes go out first, since the buffer cannot hold both kinds of data.
  if (pending && !flush()) return 0;
  int32_t got = 0;
  // Each pass drains the read-ahead or, once it is empty, reads straight into data when at least
  // BUFFER_SIZE bytes remain (count 100000 from an empty buffer: 100000 ≥ 65536), and otherwise
  // refills the buffer.
  while (got < count) {
    if (start < end) {
      int32_t n = std::min(end - start, count - got);
      std::memcpy(data + got, buffer.get() + start, size_t(n));
      start += n;
      got += n;
    } else if (count - got >= BUFFER_SIZE) {
      // Large reads go straight to the caller.
      int64_t n = readSome(fd, data + got, count - got);
      // A short direct read does not end the loop; only 0 or an error does.
      if (n <= 0) break;
      fileOffset += n;
      got += int32_t(n);
    } else if (!fill()) {
      break;
    }
  }
  return got;
}

int32_t qnFileStream::write(const uint8_t* data, int32_t count) {
  if (!canWrite || count <= 0) return 0;
  // Moves the descriptor back to the program's position before anything is written.
  if (!dropReadAhead()) return 0;
  // Pending bytes go out before any write that would not fit. This also keeps them ahead of the
  // direct write below, because count ≥ BUFFER_SIZE with pending > 0 always exceeds the buffer.
  if (pending + int64_t(count) > BUFFER_SIZE && !flush()) return 0;
  if (count >= BUFFER_SIZE) {
    int64_t done = writeAll(fd, data, count);
    fileOffset += done;
    return int32_t(done);
  }
  // Fits here: pending + count ≤ BUFFER_SIZE.
  std::memcpy(buffer.get() + pending, data, size_t(count));
  pending += count;
  return count;
}

int32_t qnFileStream::avail() { return end - start; }

int32_t qnFileStream::eof() {
  if (start < end) return 0;
  if (!canRead) return 1;
  // Flushed so that fill reads from where the program stands.
  if (pending && !flush()) return 1;
  return fill() ? 0 : 1;
}

// Example: fileOffset 100 with start 10 and end 64 gives 46; with no read-ahead and 20 pending
// bytes it gives 120.
int64_t qnFileStream::position() const { return fileOffset - (end - start) + pending; }

int64_t qnFileStream::seek(int64_t pos) {
  if (pos < 0) return -1;
  // Within the read-ahead the buffer is kept.
  if (start < end && pos >= fileOffset - end && pos <= fileOffset) {
    // The buffer covers file bytes fileOffset - end to fileOffset, so seeking back within it works
    // too. With fileOffset 100 and end 64, seeking to 50 sets start to 14, and seeking to 100
    // leaves nothing unread.
    start = int32_t(pos - (fileOffset - end));
    return pos;
  }
  flush();
  // Flushing and dropping the read-ahead make the descriptor match fileOffset before it moves.
  if (!dropReadAhead()) return -1;
  int64_t moved = lseek(fd, pos, SEEK_SET);
  if (moved < 0) return -1;  // the descriptor has not moved
  fileOffset = moved;
  return moved;
}
