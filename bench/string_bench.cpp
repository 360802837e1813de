// Pooled strings through the support routines and string commands against
// the same work on std::string, side by side: X/qnStr next to X/std.
// Compiled code copies a variable before every use (_qnStrLoad) and each
// routine releases what it is given, so the std side copies as well.
#include <benchmark/benchmark.h>

#include <string>

#include "core/commands/string_commands.h"
#include "core/lang/string_support.h"

namespace {

const char* const piece = "piece of text ";

// Joining `range(0)` constants onto one string.
void concatPooled(benchmark::State& state) {
  int64_t n = state.range(0);
  for (auto _ : state) {
    qnStr* acc = _qnStrConst("");
    for (int64_t i = 0; i < n; ++i) acc = _qnStrConcat(acc, _qnStrConst(piece));
    benchmark::DoNotOptimize(acc->text.data());
    _qnStrRelease(acc);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void concatStd(benchmark::State& state) {
  int64_t n = state.range(0);
  for (auto _ : state) {
    std::string acc;
    for (int64_t i = 0; i < n; ++i) acc += std::string(piece);
    benchmark::DoNotOptimize(acc.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

std::string sampleText(int64_t length) {
  std::string t;
  for (int64_t i = 0; i < length; ++i) t += char('a' + i % 26);
  return t;
}

// Left, Right and Mid of a string variable of `range(0)` bytes.
void slicePooled(benchmark::State& state) {
  qnStr* variable = _qnStrConst(sampleText(state.range(0)).c_str());
  int32_t half = int32_t(state.range(0) / 2);
  for (auto _ : state) {
    qnStr* left = Left(_qnStrLoad(&variable), 10);
    qnStr* right = Right(_qnStrLoad(&variable), 10);
    qnStr* mid = Mid(_qnStrLoad(&variable), half, 20);
    benchmark::DoNotOptimize(left->text.data());
    benchmark::DoNotOptimize(right->text.data());
    benchmark::DoNotOptimize(mid->text.data());
    _qnStrRelease(left);
    _qnStrRelease(right);
    _qnStrRelease(mid);
  }
  _qnStrRelease(variable);
  state.SetItemsProcessed(state.iterations() * 3);
}

void sliceStd(benchmark::State& state) {
  std::string variable = sampleText(state.range(0));
  size_t half = size_t(state.range(0) / 2);
  for (auto _ : state) {
    std::string left = std::string(variable).substr(0, 10);
    std::string copy = variable;
    std::string right = copy.substr(copy.size() - 10);
    std::string mid = std::string(variable).substr(half - 1, 20);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
    benchmark::DoNotOptimize(mid.data());
  }
  state.SetItemsProcessed(state.iterations() * 3);
}

// Comparing two variables of `range(0)` bytes that differ in the last byte.
void comparePooled(benchmark::State& state) {
  std::string text = sampleText(state.range(0));
  qnStr* a = _qnStrConst(text.c_str());
  text.back() = '!';
  qnStr* b = _qnStrConst(text.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(_qnStrCompare(_qnStrLoad(&a), _qnStrLoad(&b)));
  _qnStrRelease(a);
  _qnStrRelease(b);
}

void compareStd(benchmark::State& state) {
  std::string a = sampleText(state.range(0));
  std::string b = a;
  b.back() = '!';
  for (auto _ : state) {
    std::string x = a, y = b;
    benchmark::DoNotOptimize(x.compare(y));
  }
}

}  // namespace

BENCHMARK(concatPooled)->Name("Concat/qnStr")->Arg(16)->Arg(256);
BENCHMARK(concatStd)->Name("Concat/std")->Arg(16)->Arg(256);
BENCHMARK(slicePooled)->Name("Slice/qnStr")->Arg(64)->Arg(4096);
BENCHMARK(sliceStd)->Name("Slice/std")->Arg(64)->Arg(4096);
BENCHMARK(comparePooled)->Name("Compare/qnStr")->Arg(8)->Arg(1024);
BENCHMARK(compareStd)->Name("Compare/std")->Arg(8)->Arg(1024);

BENCHMARK_MAIN();
