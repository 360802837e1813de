// Turns relocatable objects into one program module: code, read-only data,
// data and zero-filled data in one block with the entry at offset 0, every
// global name prefixed with "_", and the relocations the module format can
// carry (PC-relative and absolute 32-bit fields, and 64-bit data pointers
// whose high word stays zero).
#pragma once
#include <string>
#include <vector>

#include "core/module/module_image.h"
#include "tools/qnbuild/elf_object.h"

struct BuiltModule {
  ModuleImage image;
  std::vector<std::string> imports;  // names left for the runtime to supply
};

// `library` objects join only when they define a name the others need.
// False with a message naming the symbol or relocation it cannot carry.
bool buildModule(const std::vector<ElfObject>& objects, const std::vector<ElfObject>& library,
                 const std::string& entry, BuiltModule& out, std::string& error);
