/*
 * Reads the table compiled into the program, opens each named shared object, and writes into each
 * of the program's slots either the function's address or the thunk of a stub that raises a
 * runtime error. A missing library or function thus fails only when the program calls it, not at
 * load. Opened libraries are kept in loaded_libraries until userlibs_destroy closes them, newest
 * first.
 */
#include "core/commands/userlibs.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/lang/string_support.h"
#include "core/runtime/qnex.h"
#include "core/runtime/thunk.h"

namespace {

std::vector<void*> loaded_libraries;

void userLibNotFound() { raiseRuntimeError("User lib not found"); }
void userFuncNotFound() { raiseRuntimeError("User lib function not found"); }

void* loadLibrary(const std::string& name, const std::string& search_folder) {
  void* lib = dlopen(name.c_str(), RTLD_NOW);
  // First the name as given, with dlopen's own search; then under quarnpath, e.g. "/x" and "a.so"
  // give "/x/userlibs/a.so".
  if (!lib && !search_folder.empty()) lib = dlopen((search_folder + "/userlibs/" + name).c_str(), RTLD_NOW);
  return lib;
}

}  // namespace

void _qnLoadLibs(const uint8_t* table) {
  const char* folder = std::getenv("quarnpath");
  std::string search_folder = folder ? folder : "";
  // The stubs are reached straight from program code, so through their thunks.
  void* lib_missing = handler<userLibNotFound>();
  void* func_missing = handler<userFuncNotFound>();

  const char* p = reinterpret_cast<const char*>(table);
  while (*p) {
    std::string lib_name = p;
    p += lib_name.size() + 1;
    void* lib = loadLibrary(lib_name, search_folder);
    if (lib) loaded_libraries.push_back(lib);
    while (*p) {
      std::string func_name = p;
      p += func_name.size() + 1;
      uint32_t slot_address;
      // Copied byte-wise because the u32 may sit at any offset in the table.
      std::memcpy(&slot_address, p, 4);
      p += 4;
      void* address = lib ? dlsym(lib, func_name.c_str()) : nullptr;
      // No library gives the library stub; a library without the symbol gives the function stub.
      void* value = !lib ? lib_missing : address ? address : func_missing;
      std::memcpy(reinterpret_cast<void*>(uintptr_t(slot_address)), &value, sizeof value);
    }
    // Steps over the empty name that ends this library's functions.
    ++p;  // the end of this library's functions
  }
}

bool userlibs_destroy() {
  while (!loaded_libraries.empty()) {
    dlclose(loaded_libraries.back());
    loaded_libraries.pop_back();
  }
  return true;
}

void userlibs_link(LinkCallback link) {
  link("_qnLoadLibs", handler<_qnLoadLibs>());
  link("_qnStrToCStr", handler<_qnStrToCStr>());
  link("_qnCStrToStr", handler<_qnCStrToStr>());
}
