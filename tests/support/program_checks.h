// Checks shared by the program-test drivers.
#pragma once
#include <string>

#include "tests/support/subprocess.h"

// True when the output holds exactly this line.
bool hasLine(const std::string& out, const std::string& line);

// Runs the program with `argument` twice, under the debugging host and on
// its own: each run must end with the runtime error `message` reported once
// (on its own, the message is all it prints), exit with code 0, and never
// log `not_reached`.
void expectEndsWithError(const std::string& program, const std::string& argument,
                         const std::string& message, const std::string& working_dir = "",
                         const std::string& not_reached = "log: not reached");
