// The libraries and procedures that CallDLL reaches, over dlopen and dlsym.
#include <dlfcn.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/runtime/gxruntime.h"
#include "platform/runtime/path_resolver.h"

namespace {

typedef int32_t (*DllProcedure)(void* in, int32_t in_size, void* out, int32_t out_size);

struct DllEntry {
  void* library;
  std::map<std::string, DllProcedure> procedures;
};

// Library name, exactly as the program gave it, to its entry. Entries are
// only added; all go when the runtime closes.
std::map<std::string, DllEntry> dll_cache;

std::string executableFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return "";
  std::string text(path, size_t(n));
  return text.substr(0, text.rfind('/') + 1);
}

// A name with a folder in it is a file, found through the path resolver. A
// bare name is looked for beside the executable first, then wherever the
// system keeps its libraries.
void* loadLibrary(const std::string& name) {
  if (name.empty() || name.find('\0') != std::string::npos) return nullptr;
  bool has_folder = false;
  for (char c : name) has_folder = has_folder || isPathSeparator(c);
  std::string path;
  if (has_folder) {
    path = resolveForReading(name);
    if (path.empty()) return nullptr;
    if (path.find('/') == std::string::npos) path = "./" + path;
  } else {
    std::string folder = executableFolder();
    path = folder.empty() ? "" : resolveForReading(folder + name);
    if (path.empty()) path = name;
  }
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

int32_t gxRuntime::callDll(const std::string& library, const std::string& procedure, void* in,
                           int32_t in_size, void* out, int32_t out_size) {
  auto entry = dll_cache.find(library);
  if (entry == dll_cache.end()) {
    void* handle = loadLibrary(library);
    if (!handle) return 0;
    entry = dll_cache.emplace(library, DllEntry{handle, {}}).first;
  }
  auto found = entry->second.procedures.find(procedure);
  if (found == entry->second.procedures.end()) {
    bool usable = !procedure.empty() && procedure.find('\0') == std::string::npos;
    void* address = usable ? dlsym(entry->second.library, procedure.c_str()) : nullptr;
    if (!address) return 0;
    found = entry->second.procedures.emplace(procedure, reinterpret_cast<DllProcedure>(address)).first;
  }
  return found->second(in, in_size, out, out_size);
}

void gxRuntime::freeDllCache() {
  for (auto& [name, entry] : dll_cache) dlclose(entry.library);
  dll_cache.clear();
}
