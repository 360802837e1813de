/*
 * Shared checks for the program tests. hasLine splits output with lines and looks for an exact
 * match. expectEndsWithError runs a program twice, first under the qnhost debugging host and then
 * as its own executable, and checks that each run reports the given runtime error and still exits
 * normally.
 */
#include "tests/support/program_checks.h"

#include <gtest/gtest.h>

#include <algorithm>

bool hasLine(const std::string& out, const std::string& line) {
  std::vector<std::string> all = lines(out);
  return std::find(all.begin(), all.end(), line) != all.end();
}

void expectEndsWithError(const std::string& program, const std::string& argument,
                         const std::string& message, const std::string& working_dir,
                         const std::string& not_reached) {
  ProcessResult debug =
      runProcess({binPath("qnhost"), programPath(program), argument}, {}, 20000, working_dir);
  EXPECT_EQ(debug.exitCode, 0) << argument << debug.err;
  std::vector<std::string> out = lines(debug.out);
  // The host prints the message as an "error: " line. Counting the lines, rather than only finding
  // one, also catches a message reported twice.
  EXPECT_EQ(std::count(out.begin(), out.end(), "error: " + message), 1) << argument << "\n" << debug.out;
  EXPECT_FALSE(hasLine(debug.out, not_reached)) << argument;

  ProcessResult release = runProcess({programPath(program), argument}, {}, 20000, working_dir);
  EXPECT_EQ(release.exitCode, 0) << argument;
  EXPECT_EQ(release.signal, 0) << argument;
  // Without the host, the message and a newline must be the whole of standard error.
  EXPECT_EQ(release.err, message + "\n") << argument;
}
