/*
 * Drives gcc to turn program sources into objects. Every compile uses one fixed flag list plus the
 * caller's flags, and the tool is started directly by spawn-and-wait, with failures reported
 * through an error string. The file also holds, as C source, the memory routines a module may
 * need, along with whole-file read and write helpers.
 */
#include "tools/qnbuild/compile.h"

#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

extern char** environ;

const std::vector<std::string>& programCompileFlags() {
  // The list is built once, on first call, as a function-local static.
  static const std::vector<std::string> flags = {
      "-std=gnu11", "-O2", "-fno-pic", "-fno-pie", "-mcmodel=small", "-fno-stack-protector",
      "-ffp-contract=off", "-ffreestanding", "-fno-builtin", "-fno-common",
      "-ffunction-sections", "-fdata-sections", "-fno-asynchronous-unwind-tables",
      "-fno-unwind-tables", "-fcf-protection=none", "-fno-tree-loop-distribute-patterns",
      "-Wall"};
  return flags;
}

bool runTool(const std::vector<std::string>& argv, std::string& error) {
  std::vector<char*> args;
  // posix_spawnp takes non-const char pointers. The strings in argv outlive the spawn, so these
  // pointers stay valid.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  // spawnp searches PATH for argv[0]. A nonzero return means the child never started.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
    error = "cannot run " + argv[0];
    return false;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  // A child killed by a signal counts as a failure, just like a nonzero exit.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = argv[0] + " failed";
    return false;
  }
  return true;
}

bool compileSource(const std::string& source, const std::string& object,
                   const std::vector<std::string>& extra_flags, std::string& error) {
  std::vector<std::string> argv = {"gcc", "-c"};
  // The order is gcc -c, the fixed flags, the caller's flags, then source -o object. Because gcc
  // takes the last -O, a caller's -O3 overrides the fixed -O2.
  argv.insert(argv.end(), programCompileFlags().begin(), programCompileFlags().end());
  argv.insert(argv.end(), extra_flags.begin(), extra_flags.end());
  argv.insert(argv.end(), {source, "-o", object});
  return runTool(argv, error);
}

// memmove copies forward when the destination lies below the source and backward otherwise, so
// overlapping ranges keep their bytes.
const char* const module_libc_source = R"(
typedef __SIZE_TYPE__ size_t;
void* memcpy(void* d, const void* s, size_t n) {
  unsigned char* dp = d;
  const unsigned char* sp = s;
  while (n--) *dp++ = *sp++;
  return d;
}
void* memmove(void* d, const void* s, size_t n) {
  unsigned char* dp = d;
  const unsigned char* sp = s;
  if (dp < sp) {
    while (n--) *dp++ = *sp++;
  } else {
    while (n--) dp[n] = sp[n];
  }
  return d;
}
void* memset(void* d, int c, size_t n) {
  unsigned char* dp = d;
  while (n--) *dp++ = (unsigned char)c;
  return d;
}
int memcmp(const void* a, const void* b, size_t n) {
  const unsigned char* x = a;
  const unsigned char* y = b;
  for (; n; --n, ++x, ++y)
    if (*x != *y) return *x < *y ? -1 : 1;
  return 0;
}
)";

bool readFile(const std::string& path, std::vector<unsigned char>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // Reads the whole file as raw bytes, with no text translation.
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  // Returns false when either opening or writing failed, since the stream state records both.
  return bool(out);
}
