/*
 * Process entry for an executable that carries a program module. _qnWinMain starts the runtime,
 * links the module from its own executable, runs it with the argument text, shuts down and exits.
 * That text is rebuilt Windows-style from the argv kept by setProcessArguments, which must run
 * first, and then the program path is split off again.
 */
#include "core/module/startup.h"

#include <cstdio>
#include <cstdlib>

#include "core/module/linker.h"
#include "core/runtime/runtime_interface.h"

// __executable_start is defined by the GNU linker at the start of the executable image; its
// address serves as the instance.
extern "C" char __executable_start;

namespace {
int process_argc = 0;
char** process_argv = nullptr;
}  // namespace

void setProcessArguments(int argc, char** argv) {
  process_argc = argc;
  process_argv = argv;
}

std::string processCommandLine() {
  std::string line;
  for (int i = 0; i < process_argc; ++i) {
    std::string arg = process_argv[i];
    if (i) line += ' ';
    if (arg.find(' ') != std::string::npos)
      line += '"' + arg + '"';
    else
      line += arg;
  }
  return line;
}

std::string commandLineArguments(const std::string& command_line) {
  size_t start = command_line.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  std::string text = command_line.substr(start);
  // A quoted path ends at its closing quote, and the arguments start right after it. For example,
  // "\"my app\" -x" gives " -x" and keeps the blank, while an unquoted path drops one blank.
  if (text[0] == '"') {
    size_t close = text.find('"', 1);
    return close == std::string::npos ? "" : text.substr(close + 1);
  }
  size_t blank = text.find(' ');
  return blank == std::string::npos ? "" : text.substr(blank + 1);
}

void _qnWinMain() {
  // The C++ start-up and teardown around main stand in for the runtime's
  // own static initialisation and teardown.
  void* instance = &__executable_start;
  Runtime* runtime = runtimeGetRuntime();
  runtime->startup(instance);
  void (*entry)() = linkModule(runtime);
  std::string args = commandLineArguments(processCommandLine());
  runtime->execute(entry, args.c_str(), nullptr);
  runtime->shutdown();
  std::exit(0);
}
