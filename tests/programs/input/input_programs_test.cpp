/*
 * Runs input_idle under qnhost and expects one log line per command in call order. It also runs
 * the program on its own and expects no output at all.
 */
#include <gtest/gtest.h>

#include "tests/support/subprocess.h"

namespace {

TEST(InputPrograms, CommandsWithNothingPressed) {
  ProcessResult r = runProcess({binPath("qnhost"), programPath("input_idle")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The order follows the show calls in input_idle.c. The last two lines come after the program's
  // own output, once qnmain returns.
  std::vector<std::string> expected = {
      "log: GetKey 0",          "log: KeyDown 30 0",       "log: KeyDown 300 0",
      "log: KeyHit -1 0",       "log: MouseDown 1 0",      "log: MouseHit 1000 0",
      "log: GetMouse 0",        "log: MouseX 0",           "log: MouseZ 0",
      "log: MouseZSpeed 0",     "log: MouseX 100",         "log: MouseY 50",
      "log: MouseXSpeed 0",     "log: MouseYSpeed 0",      "log: JoyType 0",
      "log: JoyType 0",         "log: JoyX 0.0",           "log: JoyYaw 0.0",
      "log: JoyHat 0",          "log: JoyXDir 0",          "log: JoyDown 0",
      "log: GetJoy 0",          "log: WaitJoy 0",          "log: JoyWait 0",
      "log: DirectInputEnabled 0", "log: DirectInputEnabled 1", "log: DirectInputEnabled 0",
      "log: KeyHit 1 0",        "stop",                    "info: Program has ended"};
  EXPECT_EQ(lines(r.out), expected);
}

TEST(InputPrograms, ReleaseRunIsSilent) {
  // Started without qnhost, the program must exit with 0 and write nothing to either stream.
  ProcessResult r = runProcess({programPath("input_idle")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

}  // namespace
