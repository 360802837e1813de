// Writing and reading back 64 MiB through a file stream: integer by integer
// (WriteInt / ReadInt) and in 64 KiB blocks from a bank (WriteBytes /
// ReadBytes), against the C library's fwrite / fread of the same bytes in the
// same pieces.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/commands/bank_commands.h"
#include "core/streams/file_commands.h"
#include "core/streams/stream_commands.h"

namespace {

// TOTAL is 67,108,864 bytes and BLOCK 65,536, so 1,024 blocks or 16,777,216 integers.
constexpr int64_t TOTAL = 64 << 20;
constexpr int32_t BLOCK = 64 << 10;

std::string scratchFile() {
  const char* dir = getenv("TMPDIR");
  // TMPDIR is used when set and non-empty, otherwise /tmp; mkstemp replaces the six Xs and creates
  // the file.
  std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/qnbenchXXXXXX";
  int fd = mkstemp(pattern.data());
  // Only the name is needed, so the descriptor is closed at once.
  if (fd >= 0) close(fd);
  return pattern;
}

const std::string& path() {
  // One scratch file for the whole run, made on first use and unlinked in main.
  static const std::string p = scratchFile();
  return p;
}

void BM_StreamInts(benchmark::State& state) {
  for (auto _ : state) {
    // Each pass writes the whole file, closes it, then reopens it and reads it back.
    int32_t out = WriteFile(new qnStr(path()));
    for (int32_t i = 0; i < TOTAL / 4; ++i) WriteInt(out, i);
    CloseFile(out);
    int32_t in = ReadFile(new qnStr(path()));
    int32_t sum = 0;
    for (int32_t i = 0; i < TOTAL / 4; ++i) sum += ReadInt(in);
    CloseFile(in);
    benchmark::DoNotOptimize(sum);
  }
  // Bytes are counted twice, once written and once read.
  state.SetBytesProcessed(state.iterations() * TOTAL * 2);
}

void BM_StdioInts(benchmark::State& state) {
  for (auto _ : state) {
    FILE* out = std::fopen(path().c_str(), "wb");
    for (int32_t i = 0; i < TOTAL / 4; ++i) std::fwrite(&i, 4, 1, out);
    std::fclose(out);
    FILE* in = std::fopen(path().c_str(), "rb");
    int32_t sum = 0, value = 0;
    for (int32_t i = 0; i < TOTAL / 4; ++i) {
      // Only successful reads add to the sum.
      if (std::fread(&value, 4, 1, in) == 1) sum += value;
    }
    std::fclose(in);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * TOTAL * 2);
}

void BM_StreamBankBlocks(benchmark::State& state) {
  int32_t bank = CreateBank(BLOCK);
  // The bank is filled once outside the timed loop.
  for (int32_t i = 0; i < BLOCK; ++i) PokeByte(bank, i, i);
  for (auto _ : state) {
    int32_t out = WriteFile(new qnStr(path()));
    for (int64_t done = 0; done < TOTAL; done += BLOCK) WriteBytes(bank, out, 0, BLOCK);
    CloseFile(out);
    int32_t in = ReadFile(new qnStr(path()));
    int64_t got = 0;
    // got totals the byte counts ReadBytes reports.
    for (int64_t done = 0; done < TOTAL; done += BLOCK) got += ReadBytes(bank, in, 0, BLOCK);
    CloseFile(in);
    benchmark::DoNotOptimize(got);
  }
  FreeBank(bank);
  state.SetBytesProcessed(state.iterations() * TOTAL * 2);
}

void BM_StdioBlocks(benchmark::State& state) {
  std::vector<uint8_t> block(BLOCK);
  for (int32_t i = 0; i < BLOCK; ++i) block[size_t(i)] = uint8_t(i);
  for (auto _ : state) {
    FILE* out = std::fopen(path().c_str(), "wb");
    for (int64_t done = 0; done < TOTAL; done += BLOCK) std::fwrite(block.data(), 1, BLOCK, out);
    std::fclose(out);
    FILE* in = std::fopen(path().c_str(), "rb");
    int64_t got = 0;
    for (int64_t done = 0; done < TOTAL; done += BLOCK) got += int64_t(std::fread(block.data(), 1, BLOCK, in));
    std::fclose(in);
    benchmark::DoNotOptimize(got);
  }
  state.SetBytesProcessed(state.iterations() * TOTAL * 2);
}

}  // namespace

BENCHMARK(BM_StreamInts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdioInts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamBankBlocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdioBlocks)->Unit(benchmark::kMillisecond);

// A custom main in place of BENCHMARK_MAIN lets the scratch file be unlinked after all benchmarks
// have run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  unlink(path().c_str());
  return 0;
}
