/*
 * Loads a program module into executable memory and resolves it. Runtime symbols are gathered
 * under their import names, and the code is copied into a fresh mapping. Module symbols are then
 * added as absolute addresses, and each relocation table patches its 32-bit fields in place. Any
 * failure after mapping unmaps the memory through fail. linkModule drives all this at start-up and
 * ends the process on failure.
 */
#include "core/module/linker.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "core/module/import_name.h"
#include "core/module/resource.h"
#include "core/runtime/runtime_interface.h"
#include "platform/runtime/message_box.h"

namespace {

using SymbolMap = std::unordered_map<std::string, int64_t>;

// A bounded read cursor over the module bytes.
struct ModuleReader {
  const uint8_t* p;
  const uint8_t* end;

  bool readU32(uint32_t& value) {
    if (end - p < 4) return false;
    // The word is assembled little-endian byte by byte, whatever the host byte order.
    value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    p += 4;
    return true;
  }

  // A count read as signed: zero or less is an empty table.
  bool readCount(int32_t& count) {
    uint32_t raw;
    if (!readU32(raw)) return false;
    // A raw value above INT32_MAX turns negative and reads as an empty table; for example,
    // 0xFFFFFFFF gives zero entries.
    count = int32_t(raw) > 0 ? int32_t(raw) : 0;
    return true;
  }

  // One table entry: the name up to its zero byte, then the offset.
  bool readSymbolEntry(std::string& name, uint32_t& offset) {
    // A name with no zero byte before end is unterminated and rejects the entry. An empty
    // remainder fails the same way.
    const void* zero = std::memchr(p, 0, size_t(end - p));
    if (!zero) return false;
    name.assign(reinterpret_cast<const char*>(p), static_cast<const uint8_t*>(zero) - p);
    p = static_cast<const uint8_t*>(zero) + 1;
    return readU32(offset);
  }
};

int32_t loadWord(uint8_t* at) {
  int32_t w;
  std::memcpy(&w, at, 4);
  return w;
}
void storeWord(uint8_t* at, int64_t value) {
  int32_t w = int32_t(value);
  std::memcpy(at, &w, 4);
}

}  // namespace

LinkResult linkModuleImage(Runtime* runtime, const uint8_t* data, size_t size) {
  LinkResult result;

  SymbolMap runtime_map;
  // Runtime symbols are keyed by their import names, the same names the relocation entries use.
  while (const char* name = runtime->nextSymbol())
    runtime_map[importName(name)] = runtime->symbolValue(name);

  ModuleReader in{data, data + size};
  uint32_t code_size;
  if (!in.readU32(code_size) || code_size == 0 || size_t(in.end - in.p) < code_size) return result;
  // MAP_32BIT places the mapping in the low 2 GiB, so module addresses can pass the 32-bit
  // absolute range check below.
  void* memory = mmap(nullptr, code_size, PROT_READ | PROT_WRITE | PROT_EXEC,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_32BIT, -1, 0);
  if (memory == MAP_FAILED) return result;
  uint8_t* base = static_cast<uint8_t*>(memory);
  std::memcpy(base, in.p, code_size);
  in.p += code_size;
  auto fail = [&](LinkResult::Status status) {
    munmap(memory, code_size);
    result.status = status;
    return result;
  };

  SymbolMap module_map;
  std::string name;
  uint32_t offset;
  int32_t count;
  if (!in.readCount(count)) return fail(LinkResult::LOAD_FAILED);
  for (int32_t i = 0; i < count; ++i) {
    // A symbol must point inside the code. A later entry with the same name overwrites an earlier
    // one.
    if (!in.readSymbolEntry(name, offset) || offset >= code_size) return fail(LinkResult::LOAD_FAILED);
    module_map[name] = int64_t(reinterpret_cast<uintptr_t>(base)) + offset;
  }

  auto findSymbol = [&](const std::string& n, int64_t& address) {
    auto it = module_map.find(n);
    // A module symbol shadows a runtime symbol of the same name.
    if (it == module_map.end()) it = runtime_map.find(n);
    if (it == runtime_map.end()) return false;
    address = it->second;
    return true;
  };

  // Relative fields first (PC-relative displacements), then absolute ones
  // (addresses, which lie below 2 GiB for both 32-bit forms). The old field
  // content is the addend.
  for (bool relative : {true, false}) {
    if (!in.readCount(count)) return fail(LinkResult::LOAD_FAILED);
    for (int32_t i = 0; i < count; ++i) {
      int64_t target;
      // The 4-byte field must lie wholly inside the code; code_size < 4 is tested first so that
      // code_size - 4 cannot wrap.
      if (!in.readSymbolEntry(name, offset) || code_size < 4 || offset > code_size - 4)
        return fail(LinkResult::LOAD_FAILED);
      if (!findSymbol(name, target)) {
        result.missing = name;
        return fail(LinkResult::MISSING_SYMBOL);
      }
      uint8_t* site = base + offset;
      // Worked example: a relative field holding -4, with target 0x401000 and the site at
      // 0x400100, becomes 0x401000 - 4 - 0x400100 = 0xEFC.
      int64_t value = int64_t(loadWord(site)) + target;
      if (relative) {
        value -= int64_t(reinterpret_cast<uintptr_t>(site));
        // A displacement that changes when truncated to 32 bits cannot be encoded, so the load
        // fails.
        if (value != int32_t(value)) return fail(LinkResult::LOAD_FAILED);
      } else if (value < 0 || value > INT32_MAX) {
        return fail(LinkResult::LOAD_FAILED);
      }
      storeWord(site, value);
    }
  }

  result.status = LinkResult::LINKED;
  // Execution starts at the first code byte.
  result.entry = reinterpret_cast<void (*)()>(base);
  result.codeSize = code_size;
  return result;
}

void moduleLoadFailed() {
  showMessageBox("Error", "Unable to run Quarn Basic module");
  std::fflush(nullptr);
  // _exit skips atexit handlers and static destructors, so buffered output is flushed by hand
  // first; the exit status is 255.
  _exit(255);
}

void symbolNotFound(const std::string& name) {
  std::string text = "Can't find symbol: " + name;
  showMessageBox("Error", text.c_str());
  std::fflush(nullptr);
  _exit(0);
}

void (*linkModule(Runtime* runtime))() {
  std::vector<uint8_t> module;
  // The module is read from this process's own executable file.
  if (!readResource("/proc/self/exe", RESOURCE_RCDATA, PROGRAM_RESOURCE_ID, module))
    moduleLoadFailed();
  LinkResult link = linkModuleImage(runtime, module.data(), module.size());
  if (link.status == LinkResult::MISSING_SYMBOL) symbolNotFound(link.missing);
  if (link.status != LinkResult::LINKED) moduleLoadFailed();
  return link.entry;
}
