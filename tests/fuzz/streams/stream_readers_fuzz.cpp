// Arbitrary bytes as a file, read back through the stream commands in an
// order the first byte chooses: no crash, no hang, and no allocation beyond
// what the file holds (run with -malloc_limit_mb=256 to catch one).
//
//   build-fuzz/bin/fuzz_stream_readers -malloc_limit_mb=256 -max_len=100000
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/lang/qnstr.h"
#include "core/streams/file_commands.h"
#include "core/streams/file_stream.h"
#include "core/streams/stream_commands.h"

namespace {

std::string scratchFile() {
  const char* dir = getenv("TMPDIR");
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/qnfuzzXXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) abort();
  close(fd);
  return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = scratchFile();
  if (size == 0) return 0;
  int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
  if (fd < 0) abort();
  if (write(fd, data + 1, size - 1) != ssize_t(size - 1)) abort();
  close(fd);

  qnFileStream* file = qnFileStream::open(path, qnFileStream::READ);
  if (!file) abort();
  int32_t stream = file->handleId;
  uint32_t choice = data[0] * 2654435761u + 1;
  for (int step = 0; step < 4096; ++step) {
    choice = choice * 1103515245u + 12345u;
    switch ((choice >> 16) % 10) {
      case 0: delete ReadString(stream); break;
      case 1: delete ReadLine(stream); break;
      case 2: ReadInt(stream); break;
      case 3: ReadShort(stream); break;
      case 4: ReadByte(stream); break;
      case 5: ReadFloat(stream); break;
      case 6: ReadAvail(stream); break;
      case 7: FilePos(stream); break;
      case 8: SeekFile(stream, int32_t(choice % (size + 8)) - 4); break;
      case 9: break;
    }
    if (Eof(stream) && (choice & 7) != 0) break;
  }
  delete file;
  return 0;
}
