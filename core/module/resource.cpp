/*
 * Reads and writes resources appended to an executable file. Read back from the end of the file,
 * the layout is payloads, then a directory of 24-byte little-endian entries, then an 8-byte magic
 * word and a 32-bit entry count. readDirectory finds and checks that directory and the lowest
 * payload offset. readResource looks up one entry; writeWithResources cuts off the old resources
 * and appends new ones with a fresh directory.
 */
#include "core/module/resource.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

const char MAGIC[8] = {'Q', 'N', 'R', 'S', 'R', 'C', '0', '1'};
constexpr size_t TRAILER_SIZE = 8 + 4;    // magic, entry count
// Example: a file with 3 entries has a 72-byte directory that ends 12 bytes before the end of the
// file.
constexpr size_t ENTRY_SIZE = 4 + 4 + 8 + 8;  // type, id, offset, size
// Caps the count read from the file, so a damaged trailer cannot demand a huge directory read.
constexpr uint32_t MAX_ENTRIES = 1024;

struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

struct Entry {
  uint32_t type, id;
  uint64_t offset, size;
};

uint32_t getU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t getU64(const uint8_t* p) { return uint64_t(getU32(p)) | uint64_t(getU32(p + 4)) << 32; }
void putU32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void putU64(std::vector<uint8_t>& v, uint64_t x) {
  putU32(v, uint32_t(x));
  putU32(v, uint32_t(x >> 32));
}

bool fileSize(FILE* f, uint64_t& size) {
  if (std::fseek(f, 0, SEEK_END) != 0) return false;
  long end = std::ftell(f);
  if (end < 0) return false;
  size = uint64_t(end);
  return true;
}

bool readAt(FILE* f, uint64_t offset, void* buffer, size_t size) {
  if (std::fseek(f, long(offset), SEEK_SET) != 0) return false;
  return std::fread(buffer, 1, size, f) == size;
}

// The directory of a file, and where its resources begin (the file size when
// it carries none). False when a directory is there but does not fit.
bool readDirectory(FILE* f, std::vector<Entry>& entries, uint64_t& payload_start) {
  uint64_t size;
  if (!fileSize(f, size)) return false;
  payload_start = size;
  entries.clear();
  // A file shorter than the trailer, or one without the magic at its end, carries no resources.
  // That case succeeds with no entries and payload_start at the file size.
  if (size < TRAILER_SIZE) return true;
  uint8_t trailer[TRAILER_SIZE];
  if (!readAt(f, size - TRAILER_SIZE, trailer, TRAILER_SIZE)) return false;
  if (std::memcmp(trailer, MAGIC, 8) != 0) return true;
  uint32_t count = getU32(trailer + 8);
  // The count is bounded before it is multiplied, and the directory must fit before the trailer.
  // size >= TRAILER_SIZE here, so the subtraction cannot wrap.
  if (count > MAX_ENTRIES || uint64_t(count) * ENTRY_SIZE > size - TRAILER_SIZE) return false;
  // Example: a 1000-byte file with 2 entries has its directory at 1000 - 12 - 48 = 940.
  uint64_t dir_start = size - TRAILER_SIZE - uint64_t(count) * ENTRY_SIZE;
  std::vector<uint8_t> dir(size_t(count) * ENTRY_SIZE);
  if (count && !readAt(f, dir_start, dir.data(), dir.size())) return false;
  payload_start = dir_start;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* p = dir.data() + size_t(i) * ENTRY_SIZE;
    Entry e{getU32(p), getU32(p + 4), getU64(p + 8), getU64(p + 16)};
    // Each payload must lie wholly before the directory. The size test is written as a subtraction
    // so that offset + size cannot overflow.
    if (e.offset > dir_start || e.size > dir_start - e.offset) return false;
    // payload_start ends as the lowest payload offset, where the plain executable bytes stop.
    // writeWithResources keeps only the bytes before it.
    if (e.offset < payload_start) payload_start = e.offset;
    entries.push_back(e);
  }
  return true;
}

}  // namespace

bool readResource(const std::string& path, uint32_t type, uint32_t id, std::vector<uint8_t>& data) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  std::vector<Entry> entries;
  uint64_t payload_start;
  if (!readDirectory(f.get(), entries, payload_start)) return false;
  for (const Entry& e : entries) {
    if (e.type != type || e.id != id) continue;
    data.resize(size_t(e.size));
    // The first matching entry decides the result. An empty payload succeeds without reading.
    return e.size == 0 || readAt(f.get(), e.offset, data.data(), data.size());
  }
  return false;
}

bool writeWithResources(const std::string& executable, const std::string& out,
                        const std::vector<Resource>& resources, std::string& error) {
  File in(std::fopen(executable.c_str(), "rb"));
  if (!in) {
    error = "cannot read " + executable;
    return false;
  }
  std::vector<Entry> old_entries;
  uint64_t image_size;
  if (!readDirectory(in.get(), old_entries, image_size)) {
    error = executable + " carries a damaged resource directory";
    return false;
  }
  // image_size is where any old resources began, so writing from a file that already carries
  // resources replaces them rather than stacking new ones on top.
  std::vector<uint8_t> bytes(static_cast<size_t>(image_size));
  if (image_size && !readAt(in.get(), 0, bytes.data(), bytes.size())) {
    error = "cannot read " + executable;
    return false;
  }
  std::vector<uint8_t> dir;
  for (const Resource& r : resources) {
    putU32(dir, r.type);
    putU32(dir, r.id);
    // Each offset is the output size before its payload is appended, so offsets are absolute
    // positions in the new file.
    putU64(dir, bytes.size());
    putU64(dir, r.data.size());
    bytes.insert(bytes.end(), r.data.begin(), r.data.end());
  }
  bytes.insert(bytes.end(), dir.begin(), dir.end());
  bytes.insert(bytes.end(), MAGIC, MAGIC + 8);
  // The directory, magic and count go last, in the order readDirectory expects to find them from
  // the end.
  putU32(bytes, uint32_t(resources.size()));

  File o(std::fopen(out.c_str(), "wb"));
  // A short write counts as a failure.
  if (!o || std::fwrite(bytes.data(), 1, bytes.size(), o.get()) != bytes.size()) {
    error = "cannot write " + out;
    return false;
  }
  return true;
}
