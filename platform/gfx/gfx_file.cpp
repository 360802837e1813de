#include "platform/gfx/gfx_file.h"

#include "platform/runtime/path_resolver.h"

FILE* openGfxFile(const std::string& name) {
  std::string path = resolveForReading(name);
  return path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
}
