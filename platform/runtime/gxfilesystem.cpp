/*
 * Carries out the file and directory commands with POSIX calls. Each name is first turned into a
 * host path by resolveForReading or resolveForCreating, and an empty result counts as failure.
 * openDir reads a whole directory into a gxDir at once. The gxFileSystem keeps that listing in its
 * set until closeDir or its own destructor deletes it. copyFile writes into a temporary file
 * beside the destination and renames it into place.
 */
#include "platform/runtime/gxfilesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/util/handles.h"
#include "platform/runtime/path_resolver.h"

namespace {

// Only a to z are folded, so bytes outside ASCII keep their value and their case still decides the
// order.
std::string upperAscii(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = char(c - ('a' - 'A'));
  return out;
}

// Names are compared ignoring case first, and ties are broken by raw bytes: "B", "a", "A" sort to
// "A", "a", "B".
bool listingOrder(const std::string& a, const std::string& b) {
  std::string ua = upperAscii(a), ub = upperAscii(b);
  if (ua != ub) return ua < ub;
  return a < b;
}

// write may write only part of the buffer, so this loops on the rest. EINTR is retried, and a zero
// return counts as failure so the loop cannot spin forever.
bool writeAll(int fd, const char* data, size_t count) {
  while (count > 0) {
    ssize_t n = ::write(fd, data, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    count -= size_t(n);
  }
  return true;
}

// Copies in 64 KiB chunks and returns true on reaching end of file.
bool copyContents(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!writeAll(to, buffer.data(), size_t(n))) return false;
  }
}

}  // namespace

gxDir::gxDir(std::vector<std::string> n) : names(std::move(n)) {}

gxDir::~gxDir() { handleRelease(handleId); }

std::string gxDir::getNextFile() {
  if (next >= names.size()) return "";
  return names[next++];
}

// closeDir erases the listing from the set before deleting it, so each pass shrinks the set;
// iterating the set directly would use invalidated iterators.
gxFileSystem::~gxFileSystem() {
  while (!dirs.empty()) closeDir(*dirs.begin());
}

bool gxFileSystem::createDir(const std::string& dir) {
  std::string path = resolveForCreating(dir);
  // The 0777 mode is still reduced by the process umask.
  return !path.empty() && mkdir(path.c_str(), 0777) == 0;
}

bool gxFileSystem::deleteDir(const std::string& dir) {
  std::string path = resolveForReading(dir);
  return !path.empty() && rmdir(path.c_str()) == 0;
}

bool gxFileSystem::deleteFile(const std::string& file) {
  std::string path = resolveForReading(file);
  return !path.empty() && unlink(path.c_str()) == 0;
}

bool gxFileSystem::copyFile(const std::string& src, const std::string& dest) {
  std::string from_path = resolveForReading(src);
  std::string to_path = resolveForCreating(dest);
  if (from_path.empty() || to_path.empty()) return false;
  // Opened non-blocking so that a FIFO or device cannot stall the open before fstat rejects it;
  // blocking is switched back on once the file is known to be regular.
  int from = open(from_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (from < 0) return false;
  // Copying a file onto itself (through another spelling or case of its
  // name, or a link) would only empty it.
  struct stat from_st, to_st;
  bool regular = fstat(from, &from_st) == 0 && S_ISREG(from_st.st_mode);
  // stat follows links on the destination, and a missing destination simply means it is not the
  // same file.
  bool same = regular && stat(to_path.c_str(), &to_st) == 0 && from_st.st_dev == to_st.st_dev &&
              from_st.st_ino == to_st.st_ino;
  if (!regular || same) {
    close(from);
    return false;
  }
  fcntl(from, F_SETFL, fcntl(from, F_GETFL) & ~O_NONBLOCK);

  // The temporary file sits in the destination's folder, because rename cannot cross file systems:
  // "/a/b.txt" gives "/a/.copy-XXXXXX", and a bare "b.txt" gives ".copy-XXXXXX" in the current
  // folder.
  size_t slash = to_path.rfind('/');
  std::string temp_path = (slash == std::string::npos ? std::string() : to_path.substr(0, slash + 1)) +
                          ".copy-XXXXXX";
  std::vector<char> temp_name(temp_path.begin(), temp_path.end());
  temp_name.push_back('\0');
  int to = mkostemp(temp_name.data(), O_CLOEXEC);
  if (to < 0) {
    close(from);
    return false;
  }
  // Only the permission bits 0777 of the source's mode are copied.
  bool ok = copyContents(from, to) && fchmod(to, from_st.st_mode & 0777) == 0;
  // close is called even after a failed copy, and its result counts, since a write error can first
  // show up at close.
  ok = close(to) == 0 && ok;
  close(from);
  if (ok) ok = rename(temp_name.data(), to_path.c_str()) == 0;
  if (!ok) unlink(temp_name.data());
  return ok;
}

bool gxFileSystem::setCurrentDir(const std::string& dir) {
  std::string path = resolveForReading(dir);
  return !path.empty() && chdir(path.c_str()) == 0;
}

std::string gxFileSystem::getCurrentDir() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    // The buffer doubles on ERANGE: 4096, 8192 and so on up to 2 MiB, after which the call gives
    // up with "".
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
  std::string dir = buffer.data();
  if (dir.empty()) return "";
  if (dir.back() != '/') dir += '/';
  return dir;
}

int32_t gxFileSystem::getFileSize(const std::string& name) {
  std::string path = resolveForReading(name);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  // Only the low 32 bits are kept: a 3 GiB file (3221225472 bytes) comes back as -1073741824.
  return int32_t(uint32_t(uint64_t(st.st_size)));
}

int32_t gxFileSystem::getFileType(const std::string& name) {
  std::string path = resolveForReading(name);
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return 0;
  // Anything that is not a directory, a device or FIFO included, reports 1.
  return S_ISDIR(st.st_mode) ? 2 : 1;
}

gxDir* gxFileSystem::openDir(const std::string& dir) {
  std::string path = resolveForReading(dir.empty() ? std::string("/") : dir);
  if (path.empty()) return nullptr;
  DIR* d = opendir(path.c_str());
  if (!d) return nullptr;
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end(), listingOrder);
  // "." and ".." are dropped while reading and put back in front, so they always come first
  // whatever readdir returned.
  names.insert(names.begin(), {".", ".."});
  gxDir* listing = new gxDir(std::move(names));
  dirs.insert(listing);
  return listing;
}

void gxFileSystem::closeDir(gxDir* dir) {
  // erase returns 0 for a pointer not in the set, so a foreign or already closed listing is never
  // deleted twice.
  if (!dirs.erase(dir)) return;
  delete dir;
}
