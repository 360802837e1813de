/*
 * Answers SystemProperty keys on Linux: the key is lower-cased and compared with a fixed set, each
 * answered from /proc, the environment or the SDL window, and anything else gives "".
 */
#include "platform/runtime/system_properties.h"

#include <SDL_syswm.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "core/util/text.h"
#include "platform/runtime/gxruntime.h"

namespace {

std::string withSeparator(const std::string& dir) {
  if (dir.empty() || dir.back() == '/') return dir;
  return dir + "/";
}

std::string cpuVendor() {
  std::ifstream info("/proc/cpuinfo");
  std::string line;
  while (std::getline(info, line)) {
    // Only the first vendor_id line counts; the two common vendor strings are shortened, any other
    // is returned as found after its leading blanks.
    if (line.rfind("vendor_id", 0) != 0) continue;
    std::string vendor = line.substr(line.find(':') + 1);
    vendor.erase(0, vendor.find_first_not_of(" \t"));
    if (vendor == "GenuineIntel") return "Intel";
    if (vendor == "AuthenticAMD") return "AMD";
    return vendor;
  }
  return "";
}

std::string appDir() {
  char path[4096];
  // readlink writes no terminator, so the string is built from the returned length.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string exe(path, size_t(n));
  size_t slash = exe.rfind('/');
  return withSeparator(slash == std::string::npos ? exe : exe.substr(0, slash));
}

// The window as the desktop knows it: the X11 window where SDL runs on X11,
// else SDL's own id for it.
std::string windowHandle(gxRuntime* rt) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(rt->window, &info) && info.subsystem == SDL_SYSWM_X11)
    return intToText(int32_t(info.info.x11.window));
  return intToText(int32_t(SDL_GetWindowID(rt->window)));
}

}  // namespace

std::string systemProperty(gxRuntime* rt, const std::string& name) {
  std::string key = lowerCased(name);
  if (key == "cpu") return cpuVendor();
  if (key == "os") return "Linux";
  if (key == "appdir") return appDir();
  if (key == "apphwnd") return windowHandle(rt);
  if (key == "apphinstance") return intToText(int32_t(reinterpret_cast<intptr_t>(rt->hinstance)));
  if (key == "tempdir") {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp, and the result ends in a slash either way.
    return withSeparator(tmp && *tmp ? tmp : "/tmp");
  }
  // "windowsdir", "systemdir" and the DirectX interfaces have no counterpart here.
  return "";
}
