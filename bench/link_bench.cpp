// Linking a program module of the size the shipped game carried: 255,352
// bytes of code, 2,398 symbols, 7,095 relative and 6,585 absolute
// relocations, 152 distinct runtime imports.
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/module/import_name.h"
#include "core/module/linker.h"
#include "core/module/module_image.h"
#include "core/runtime/runtime_interface.h"

namespace {

std::vector<uint8_t> gameSizedModule() {
  // The module imports every name the runtime lists, each passed through importName.
  Runtime* rt = runtimeGetRuntime();
  std::vector<std::string> imports;
  while (const char* name = rt->nextSymbol()) imports.push_back(importName(name));
  ModuleImage m;
  m.code.assign(255352, 0);
  for (int i = 0; i < 2398; ++i) m.symbols.push_back({"_sym" + std::to_string(i), uint32_t(i * 100)});
  auto target = [&](int i) {
    // About one in twelve references goes to the runtime, over 152 names.
    return i % 12 == 0 ? imports[size_t(i / 12) % 152 % imports.size()] : m.symbols[size_t(i) % 2398].name;
  };
  for (int i = 0; i < 7095; ++i) {
    // Relative sites sit every 8 bytes with 4 bytes of -4 each, and absolute sites at offset 4
    // between them; the last ends at byte 56,756, well inside the 255,352 bytes of code.
    uint32_t site = uint32_t(i) * 8;
    int32_t minus4 = -4;
    std::memcpy(&m.code[site], &minus4, 4);
    m.relative.push_back({target(i), site});
  }
  for (int i = 0; i < 6585; ++i) m.absolute.push_back({m.symbols[size_t(i) % 2398].name, uint32_t(i) * 8 + 4});
  return writeModuleImage(m);
}

void BM_LinkGameSizedModule(benchmark::State& state) {
  std::vector<uint8_t> module = gameSizedModule();
  for (auto _ : state) {
    LinkResult r = linkModuleImage(runtimeGetRuntime(), module.data(), module.size());
    if (r.status != LinkResult::LINKED) state.SkipWithError("link failed");
    benchmark::DoNotOptimize(r.entry);
    // The code mapped by each link is unmapped from r.entry for r.codeSize bytes every pass, so
    // mappings do not build up over iterations.
    munmap(reinterpret_cast<void*>(r.entry), r.codeSize);
  }
  // Throughput counts the whole module image once per link.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(module.size()));
}
BENCHMARK(BM_LinkGameSizedModule)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
