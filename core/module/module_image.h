// The program module file format, as a writer sees it (the linker reads the
// bytes directly, see linker.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ModuleEntry {
  std::string name;
  uint32_t offset;
};

struct ModuleImage {
  std::vector<uint8_t> code;  // code and data; the first byte is the entry
  std::vector<ModuleEntry> symbols;
  std::vector<ModuleEntry> relative;  // 32-bit PC-relative fields
  std::vector<ModuleEntry> absolute;  // 32-bit address fields
};

std::vector<uint8_t> writeModuleImage(const ModuleImage& image);
