/*
 * Table-driven checks that a command line splits into a file and its trimmed parameters, that
 * parameters become arguments with quotes removed but nothing expanded, and that an empty request
 * fails to start.
 */
#include <gtest/gtest.h>

#include "platform/runtime/exec_file.h"

TEST(ExecFile, SplitsFileAndParameters) {
  const struct {
    const char* command;
    const char* file;
    const char* parameters;
  } cases[] = {
      {"\"C:\\My Games\\run.exe\"  -a -b ", "C:\\My Games\\run.exe", "-a -b"},
      {"notepad.exe readme.txt", "notepad.exe", "readme.txt"},
      {"   notepad.exe    readme.txt  ", "notepad.exe", "readme.txt"},
      {"readme.txt", "readme.txt", ""},
      {"\"unclosed quote x", "\"unclosed quote x", ""},
      {"prog a;b $HOME", "prog", "a;b $HOME"},
  };
  // An unclosed quote does not start a quoted file name: the whole text stays the file and the
  // parameters are empty.
  for (const auto& c : cases) {
    ExecRequest r = splitExecCommand(c.command);
    // Streaming the command into each failure names the row that went wrong.
    EXPECT_EQ(r.file, c.file) << c.command;
    EXPECT_EQ(r.parameters, c.parameters) << c.command;
  }
}

TEST(ExecFile, ParametersBecomeArgumentsWithoutExpansion) {
  EXPECT_EQ(splitParameters("a;b  \"two words\" $HOME `x` *"),
            (std::vector<std::string>{"a;b", "two words", "$HOME", "`x`", "*"}));
  EXPECT_EQ(splitParameters(""), std::vector<std::string>{});
  // A pair of quotes gives one empty argument, while empty text gives no arguments at all.
  EXPECT_EQ(splitParameters("\"\""), std::vector<std::string>{""});
}

TEST(ExecFile, NothingToStartIsAFailure) {
  EXPECT_FALSE(startFile(ExecRequest{"", ""}));
}
