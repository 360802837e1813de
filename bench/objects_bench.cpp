// Typed objects and Dim arrays through the support routines, the way
// compiled code drives them every frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/lang/arrays.h"
#include "core/lang/basic_module.h"
#include "core/lang/objects.h"
#include "core/lang/qnstr.h"

namespace {

// A type of three fields: integer, float, link to its own type.
struct ThingType {
  // Zeroed storage for a qnObjType followed by room for three fieldTypes entries, aligned as
  // qnObjType.
  alignas(qnObjType) unsigned char bytes[sizeof(qnObjType) + 3 * sizeof(qnType*)] = {};
  ThingType() {
    qnObjType* t = get();
    t->id = QN_TYPE_CUSTOM;
    // Both list heads point to themselves, the empty state.
    t->usedList.next = t->usedList.prev = &t->usedList;
    t->freeList.next = t->freeList.prev = &t->freeList;
    t->fieldCount = 3;
    t->fieldTypes[0] = &_qnIntType;
    t->fieldTypes[1] = &_qnFltType;
    // Field 2's type is this type itself, so that field holds a link to another object of the same
    // type.
    t->fieldTypes[2] = reinterpret_cast<qnType*>(t);
  }
  qnObjType* get() { return reinterpret_cast<qnObjType*>(bytes); }
};

void ObjectsCreateIterateDelete(benchmark::State& state) {
  // Each benchmark calls basic_create before its first support routine.
  basic_create();
  ThingType type;
  const int count = int(state.range(0));
  for (auto _ : state) {
    qnObj* previous = nullptr;
    for (int i = 0; i < count; ++i) {
      qnObj* o = _qnObjNew(type.get());
      o->fields[0].i = i;
      // Each new object links to the one made before, written through _qnObjStore as compiled code
      // would.
      _qnObjStore(&o->fields[2].o, previous);
      previous = o;
    }
    int64_t sum = 0;
    qnObj* each = nullptr;
    // If every object is visited, sum is 0 + 1 + ... + 99,999 = 4,999,950,000, beyond int32_t
    // range, hence int64_t.
    for (int32_t more = _qnObjEachFirst(&each, type.get()); more; more = _qnObjEachNext(&each))
      sum += each->fields[0].i;
    benchmark::DoNotOptimize(sum);
    // Removes every object of the type, so the next pass starts from none.
    _qnObjDeleteEach(type.get());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ObjectsCreateIterateDelete)->Arg(100000)->Unit(benchmark::kMillisecond);

void ObjectsDeleteInsideEach(benchmark::State& state) {
  basic_create();
  ThingType type;
  const int count = int(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) _qnObjNew(type.get())->fields[0].i = i;
    qnObj* each = nullptr;
    for (int32_t more = _qnObjEachFirst(&each, type.get()); more; more = _qnObjEachNext(&each))
      _qnObjDelete(each);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(ObjectsDeleteInsideEach)->Arg(100000)->Unit(benchmark::kMillisecond);

void ArrayFillAndRead(benchmark::State& state) {
  basic_create();
  // Zeroed storage for a qnArray followed by two scales entries, one per dimension; the string
  // array below makes room for one.
  alignas(qnArray) unsigned char bytes[sizeof(qnArray) + 2 * sizeof(int32_t)] = {};
  qnArray* grid = reinterpret_cast<qnArray*>(bytes);
  grid->elementType = QN_TYPE_INT;
  grid->dims = 2;
  const int side = int(state.range(0));
  for (auto _ : state) {
    // Scales are set to the highest index, side - 1 = 1023, before every _qnDimArray, because the
    // values read back from scales after it serve as stride and count.
    grid->scales[0] = side - 1;
    grid->scales[1] = side - 1;
    _qnDimArray(grid);
    const int32_t stride = grid->scales[0];
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) grid->data[i + j * stride].i = i ^ j;
    int64_t sum = 0;
    for (int32_t k = 0; k < grid->scales[1]; ++k) sum += grid->data[k].i;
    benchmark::DoNotOptimize(sum);
    _qnUndimArray(grid);
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(ArrayFillAndRead)->Arg(1024)->Unit(benchmark::kMillisecond);

void StringArrayFillAndRelease(benchmark::State& state) {
  basic_create();
  alignas(qnArray) unsigned char bytes[sizeof(qnArray) + sizeof(int32_t)] = {};
  qnArray* names = reinterpret_cast<qnArray*>(bytes);
  names->elementType = QN_TYPE_STRING;
  names->dims = 1;
  const int count = int(state.range(0));
  for (auto _ : state) {
    names->scales[0] = count - 1;
    _qnDimArray(names);
    // Every slot gets a string before the array is undimmed.
    for (int i = 0; i < count; ++i) names->data[i].s = new qnStr("element");
    _qnUndimArray(names);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(StringArrayFillAndRelease)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
