/*
 * Runs a child process through posix_spawn, with its standard output and standard error piped
 * back. The child gets this process's environment with headless SDL and EGL settings forced, plus
 * an optional working directory. The parent polls both pipes until each reaches end of file or the
 * deadline passes; on timeout it kills the child. It then reaps the child and records the exit
 * code or the signal. binPath and programPath build paths under the build directory, and lines
 * splits captured output for comparison.
 */
#include "tests/support/subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace {
// Uses the monotonic clock, so deadlines do not move when the wall clock changes.
long long nowMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}
}  // namespace

ProcessResult runProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         int timeout_ms, const std::string& working_dir) {
  ProcessResult result;
  int out_pipe[2], err_pipe[2];
  // If a pipe cannot be made, the result keeps its defaults: exit code -1 and no output.
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) return result;

  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.push_back(*e);
  // An entry replaces one of the same name (getenv would find the first).
  auto set = [&](const std::string& entry) {
    // The name keeps its '='. Replacing SDL_AUDIODRIVER therefore erases SDL_AUDIODRIVER=... but
    // not a longer name that starts the same way.
    std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(environment,
                  [&](const std::string& x) { return x.compare(0, name.size(), name) == 0; });
    environment.push_back(entry);
  };
  set("SDL_VIDEODRIVER=offscreen");
  set("SDL_AUDIODRIVER=dummy");
  set("EGL_PLATFORM=surfaceless");
  // Caller entries are applied last, so they can override the forced headless settings too.
  for (const std::string& e : env) set(e);
  std::vector<char*> envp, args;
  // envp and args point into strings owned by environment and argv, which stay alive until after
  // the spawn.
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, stdout and stderr become the pipes' write ends. The read ends are closed there,
  // so only the parent reads them.
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);
  posix_spawn_file_actions_addclose(&actions, out_pipe[0]);
  posix_spawn_file_actions_addclose(&actions, err_pipe[0]);
  // An empty working_dir keeps the parent's current directory.
  if (!working_dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, working_dir.c_str());
  pid_t pid;
  int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends, or its reads would never see end of file after the child
  // exits.
  close(out_pipe[1]);
  close(err_pipe[1]);
  // On spawn failure, exitCode stays -1 and err names the program that could not start.
  if (spawned != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    result.err = std::string("cannot start ") + argv[0];
    return result;
  }

  // One deadline covers the whole run, not each poll.
  long long deadline = nowMs() + timeout_ms;
  pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  int open_fds = 2;
  while (open_fds > 0) {
    long long left = deadline - nowMs();
    if (left <= 0) {
      result.timedOut = true;
      kill(pid, SIGKILL);
      break;
    }
    // A poll timeout or interruption loops back to recheck the deadline.
    if (poll(fds, 2, int(left)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      // POLLHUP is accepted as well, because a pipe whose writer closed may report only a hangup.
      // The read then returns 0 and that stream is retired.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      // End of file or a read error closes the stream. Its fd becomes -1, so poll ignores it and
      // the loop ends when both are retired.
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      } else {
        (i ? result.err : result.out).append(buffer, size_t(n));
      }
    }
  }
  // After a timeout, pipes can still be open; they are closed before waiting.
  for (pollfd& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // A signalled child leaves exitCode at -1, and a normal exit leaves signal at 0.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

std::string binPath(const std::string& tool) { return std::string(QN_BUILD_DIR) + "/bin/" + tool; }

std::string programPath(const std::string& name) {
  return std::string(QN_BUILD_DIR) + "/programs/" + name;
}

// A final newline adds no empty line: "a\nb\n" gives {"a", "b"}, while "a\n\nb" keeps the empty
// middle line. A trailing '\r' is dropped, so CRLF output compares equal.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    start = end + 1;
  }
  return out;
}
