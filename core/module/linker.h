// Links a program module against the runtime's registered symbols.
//
// Module layout (all integers 32-bit little-endian, no padding):
//   u32 code size N, N code bytes (the first is the entry),
//   s32 count + symbol entries, s32 count + relative relocations,
//   s32 count + absolute relocations;
// each entry is a zero-terminated name and a u32 offset into the code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class Runtime;

struct LinkResult {
  enum Status { LINKED, LOAD_FAILED, MISSING_SYMBOL } status = LOAD_FAILED;
  void (*entry)() = nullptr;  // the code base
  size_t codeSize = 0;
  std::string missing;  // the name a relocation could not find
};

// Copies the code into executable memory below 2 GiB and patches every
// relocation. Every read is bounded by `size`; a field outside the code or a
// result that does not fit its 32 bits is a load failure.
LinkResult linkModuleImage(Runtime* runtime, const uint8_t* data, size_t size);

// The start-up's link: the module carried as resource 1111 of this executable.
// Ends the process on failure ("Unable to run Quarn Basic module", exit code
// -1; "Can't find symbol: " and the name, exit code 0).
void (*linkModule(Runtime* runtime))();

[[noreturn]] void moduleLoadFailed();
[[noreturn]] void symbolNotFound(const std::string& name);
