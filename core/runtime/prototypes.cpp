/*
 * Keeps each registered address's prototype in one map, looked up by address.
 */
#include "core/runtime/prototypes.h"

#include <unordered_map>

namespace {
// Built on first use, so registration from any static initializer finds it ready.
std::unordered_map<const void*, Prototype>& prototypes() {
  static std::unordered_map<const void*, Prototype> map;
  return map;
}
}  // namespace

void rememberPrototype(const void* address, const Prototype& prototype) {
  // A second registration at the same address replaces the first.
  prototypes()[address] = prototype;
}

const Prototype* findPrototype(const void* address) {
  auto it = prototypes().find(address);
  return it == prototypes().end() ? nullptr : &it->second;
}
