#include "core/util/handles.h"

#include <new>
#include <vector>

namespace {

// id = generation << 22 | slot index. Slot 0 is never used, generations run
// 1..511, so every id is positive and never 0. A slot that has used all its
// generations is retired: about two billion ids can be made in one process.
constexpr uint32_t INDEX_BITS = 22;
constexpr uint32_t INDEX_MASK = (1u << INDEX_BITS) - 1;
constexpr uint32_t MAX_GENERATION = 511;

struct Slot {
  void* object = nullptr;
  uint16_t generation = 1;
  uint8_t kind = HK_NONE;
  uint32_t nextFree = 0;  // next slot of the free queue, 0 for none
};

struct Table {
  std::vector<Slot> slots{1};  // slot 0 stays unused
  // Freed slots are reused oldest first, so a generation comes round again
  // only after many releases of the same slot.
  uint32_t freeHead = 0, freeTail = 0;
  int live = 0;
};

Table& table() {
  static Table t;
  return t;
}

Slot* slotOf(int32_t id) {
  if (id <= 0) return nullptr;
  Table& t = table();
  uint32_t index = uint32_t(id) & INDEX_MASK;
  uint32_t generation = uint32_t(id) >> INDEX_BITS;
  if (index == 0 || index >= t.slots.size()) return nullptr;
  Slot& s = t.slots[index];
  if (s.kind == HK_NONE || s.generation != generation) return nullptr;
  return &s;
}

}  // namespace

int32_t handleCreate(HandleKind kind, void* object) {
  Table& t = table();
  uint32_t index;
  if (t.freeHead) {
    index = t.freeHead;
    t.freeHead = t.slots[index].nextFree;
    if (!t.freeHead) t.freeTail = 0;
  } else {
    if (t.slots.size() > INDEX_MASK) throw std::bad_alloc();
    index = uint32_t(t.slots.size());
    t.slots.emplace_back();
  }
  Slot& s = t.slots[index];
  s.object = object;
  s.kind = uint8_t(kind);
  s.nextFree = 0;
  ++t.live;
  return int32_t((uint32_t(s.generation) << INDEX_BITS) | index);
}

void handleRelease(int32_t id) {
  Slot* s = slotOf(id);
  if (!s) return;
  Table& t = table();
  uint32_t index = uint32_t(id) & INDEX_MASK;
  s->object = nullptr;
  s->kind = HK_NONE;
  --t.live;
  // A slot whose generations are used up is retired, never reused, so an old
  // id can never come to name a new object.
  if (s->generation == MAX_GENERATION) return;
  ++s->generation;
  if (t.freeTail)
    t.slots[t.freeTail].nextFree = index;
  else
    t.freeHead = index;
  t.freeTail = index;
}

void* handleLookup(int32_t id, uint32_t kindMask) {
  Slot* s = slotOf(id);
  if (!s || !(kindMask & handleMask(HandleKind(s->kind)))) return nullptr;
  return s->object;
}

HandleKind handleKind(int32_t id) {
  Slot* s = slotOf(id);
  return s ? HandleKind(s->kind) : HK_NONE;
}

int handleCount() { return table().live; }
