#include "platform/gfx/gfx_file.h"

#include <sys/stat.h>

#include "platform/runtime/path_resolver.h"

FILE* openGfxFile(const std::string& name) {
  std::string path = resolveForReading(name);
  // Only regular files: a pipe or a device would block the read for ever.
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  return std::fopen(path.c_str(), "rb");
}
