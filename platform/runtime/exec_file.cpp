/*
 * Splits a command into a file and its parameters, then starts it as a child process that is never
 * waited on. startFile first tries the file resolved for reading, then a bare name found on PATH;
 * the parameters are split into arguments. Anything else is handed to xdg-open. Each start records
 * the child and first reaps children that have already ended, without blocking.
 */
#include "platform/runtime/exec_file.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/runtime/path_resolver.h"

extern char** environ;

namespace {

std::string trimBlanks(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

bool isExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool onPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string dirs = path;
  size_t start = 0;
  // Stepping to size + 1 ends the loop after the last entry; empty entries are skipped below.
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && isExecutableFile(dir + "/" + name)) return true;
    start = end + 1;
  }
  return false;
}

// Children are never waited for by the program: reap the ones that ended.
std::vector<pid_t> started;
void reapFinished() {
  for (size_t i = 0; i < started.size();) {
    // WNOHANG returns 0 while the child runs; a pid or -1 removes the entry.
    if (waitpid(started[i], nullptr, WNOHANG) != 0) {
      started.erase(started.begin() + long(i));
    } else {
      ++i;
    }
  }
}

bool spawn(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  // posix_spawnp searches PATH when args[0] has no slash. The pointers in args stay valid because
  // argv outlives the call.
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  started.push_back(pid);
  return true;
}

}  // namespace

ExecRequest splitExecCommand(const std::string& command) {
  ExecRequest r;
  std::string file = command;
  size_t lead = file.find_first_not_of(' ');
  file = lead == std::string::npos ? "" : file.substr(lead);
  // For example, `"my app" -x` gives the file `my app` and parameters `-x`. Without a closing
  // quote the whole text, quote included, stays as the file.
  if (!file.empty() && file[0] == '"') {
    size_t close = file.find('"', 1);
    if (close != std::string::npos) {
      r.parameters = file.substr(close + 1);
      file = file.substr(1, close - 1);
    }
  } else {
    size_t blank = file.find(' ');
    if (blank != std::string::npos) {
      r.parameters = file.substr(blank + 1);
      file = file.substr(0, blank);
    }
  }
  r.file = file;
  r.parameters = trimBlanks(r.parameters);
  return r;
}

std::vector<std::string> splitParameters(const std::string& parameters) {
  std::vector<std::string> args;
  std::string current;
  bool quoted = false, have = false;
  // Quotes toggle grouping and are not copied. For example, `a "b c" ""` yields a, `b c` and an
  // empty argument, since a quote alone marks one as present.
  for (char c : parameters) {
    if (c == '"') {
      quoted = !quoted;
      have = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (have) args.push_back(current);
      current.clear();
      have = false;
    } else {
      current += c;
      have = true;
    }
  }
  if (have) args.push_back(current);
  return args;
}

bool startFile(const ExecRequest& request) {
  reapFinished();
  if (request.file.empty()) return false;
  std::string file = request.file;
  std::string local = resolveForReading(file);
  // Both slash and backslash count, so such a name is never looked up on PATH.
  bool has_separator = file.find_first_of("/\\") != std::string::npos;

  std::string program;
  if (!local.empty() && isExecutableFile(local)) {
    // A bare name in the current folder comes first, as on the original.
    program = has_separator || local[0] == '/' ? local : "./" + local;
  } else if (!has_separator && onPath(file)) {
    program = file;
  }
  if (!local.empty()) file = local;
  if (!program.empty()) {
    std::vector<std::string> argv = {program};
    for (const std::string& a : splitParameters(request.parameters)) argv.push_back(a);
    return spawn(argv);
  }
  // Without an executable, the file (or its resolved local path) is opened with xdg-open, and the
  // parameters are not passed.
  return spawn({"xdg-open", file});
}
