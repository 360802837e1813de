// The process entry of an executable that carries a program module.
#pragma once
#include <string>

// The process's arguments, kept by `main` before it calls the entry.
void setProcessArguments(int argc, char** argv);
// The command line rebuilt the Windows way: the program path, then the
// arguments joined by blanks; a path or argument holding a blank is quoted.
std::string processCommandLine();
// The argument text of a command line: what follows the program path.
std::string commandLineArguments(const std::string& command_line);

// Links the carried module, runs it and ends the process (exit code 0).
extern "C" [[noreturn]] void _qnWinMain();
