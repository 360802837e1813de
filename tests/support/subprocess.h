// Runs a program as a subprocess with a time limit and collects what it
// printed and how it ended.
#pragma once
#include <string>
#include <vector>

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not exit normally
  int signal = 0;     // the signal that ended it, if any
  bool timedOut = false;
  std::string out, err;
};

// `env` entries are "NAME=value" added to the environment (headless SDL
// drivers are always set). The process is killed after `timeout_ms`.
ProcessResult runProcess(const std::vector<std::string>& argv,
                         const std::vector<std::string>& env = {}, int timeout_ms = 20000,
                         const std::string& working_dir = "");

// Paths of the toolchain and of built programs.
std::string binPath(const std::string& tool);       // build/bin/<tool>
std::string programPath(const std::string& name);   // build/programs/<name>

// The lines of a text, without their line ends.
std::vector<std::string> lines(const std::string& text);
