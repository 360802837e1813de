/*
 * Serialises a ModuleImage into the byte layout the linker reads: a little-endian code size, the
 * code bytes, then three tables in the order symbols, relative, absolute. Each table is a count
 * followed by zero-terminated names, each with a 32-bit offset.
 */
#include "core/module/module_image.h"

namespace {
void putU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void putTable(std::vector<uint8_t>& out, const std::vector<ModuleEntry>& table) {
  putU32(out, uint32_t(table.size()));
  for (const ModuleEntry& e : table) {
    // Names are written raw and end at the zero byte that follows, so a name holding a zero byte
    // would be cut short when read back.
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
    putU32(out, e.offset);
  }
}
}  // namespace

std::vector<uint8_t> writeModuleImage(const ModuleImage& image) {
  std::vector<uint8_t> out;
  putU32(out, uint32_t(image.code.size()));
  out.insert(out.end(), image.code.begin(), image.code.end());
  putTable(out, image.symbols);
  putTable(out, image.relative);
  putTable(out, image.absolute);
  return out;
}
