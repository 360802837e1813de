// Starting other programs and opening documents, never through a shell.
#pragma once
#include <string>
#include <vector>

struct ExecRequest {
  std::string file;
  std::string parameters;
};

// Splits a command into its file part (quoted, or up to the first blank)
// and its parameters, blanks around them removed.
ExecRequest splitExecCommand(const std::string& command);

// The parameters as separate arguments: blanks separate, double quotes group.
std::vector<std::string> splitParameters(const std::string& parameters);

// Starts the file as a program when it is one (by its path, in the current
// folder or on PATH), else hands it to the desktop's opener. False when
// nothing could be started.
bool startFile(const ExecRequest& request);
