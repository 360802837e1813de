#include "platform/audio/audio_path.h"

#include <sys/stat.h>

#include "platform/runtime/path_resolver.h"

std::string audioFilePath(const std::string& name) {
  std::string path = resolveForReading(name);
  // Only regular files: a pipe or a device would block the decoder for ever.
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return "";
  return path;
}
