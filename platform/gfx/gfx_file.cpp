#include "platform/gfx/gfx_file.h"

#include <algorithm>

FILE* openGfxFile(const std::string& name) {
  std::string path = name;
  std::replace(path.begin(), path.end(), '\\', '/');
  return std::fopen(path.c_str(), "rb");
}
