// A relocatable x86-64 ELF object, as gcc writes it: sections, symbols and
// relocations, read with every offset checked against the file.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ElfSection {
  std::string name;
  uint32_t type = 0;
  uint64_t flags = 0;
  uint64_t size = 0;
  uint64_t align = 1;
  uint32_t link = 0, info = 0;
  std::vector<uint8_t> data;  // empty for zero-filled sections
};

struct ElfSymbol {
  std::string name;
  uint8_t binding = 0;  // STB_LOCAL, STB_GLOBAL, STB_WEAK
  uint8_t type = 0;     // STT_NOTYPE, STT_FUNC, STT_OBJECT, STT_SECTION, ...
  uint16_t section = 0; // SHN_UNDEF, SHN_ABS, SHN_COMMON or a section index
  uint64_t value = 0;
  uint64_t size = 0;
};

struct ElfRelocation {
  uint32_t section;  // the section the field lies in
  uint64_t offset;
  uint32_t type;
  uint32_t symbol;
  int64_t addend;
};

struct ElfObject {
  std::string path;
  std::vector<ElfSection> sections;
  std::vector<ElfSymbol> symbols;
  std::vector<ElfRelocation> relocations;
};

// False with a message when the bytes are not a relocatable x86-64 object.
bool readElfObject(const std::string& path, const std::vector<uint8_t>& bytes, ElfObject& out,
                   std::string& error);
