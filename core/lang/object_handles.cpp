// Integer handles of typed objects, made on first request. They count from 1
// and are never reused during a run, so a stale handle converts to null.
#include <unordered_map>

#include "core/lang/objects.h"

namespace {
std::unordered_map<qnObj*, int32_t> handle_of;
std::unordered_map<int32_t, qnObj*> object_of;
int32_t handle_counter = 0;
}  // namespace

int32_t _qnObjToHandle(qnObj* o) {
  if (!o || !o->fields) return 0;
  auto [it, made] = handle_of.try_emplace(o, 0);
  if (made) {
    it->second = ++handle_counter;
    object_of[it->second] = o;
  }
  return it->second;
}

qnObj* _qnObjFromHandle(int32_t handle, qnObjType* type) {
  auto it = object_of.find(handle);
  if (it == object_of.end() || it->second->type != type) return nullptr;
  return it->second;
}

void forgetObjectHandle(qnObj* o) {
  if (handle_of.empty()) return;
  auto it = handle_of.find(o);
  if (it == handle_of.end()) return;
  object_of.erase(it->second);
  handle_of.erase(it);
}

void clearObjectHandles(bool restart) {
  handle_of.clear();
  object_of.clear();
  if (restart) handle_counter = 0;
}
