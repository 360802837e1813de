/*
 * Runs the values program under qnhost and compares its whole output with a fixed log. It checks
 * that without qnhost the program prints nothing at all. It also runs each error cause and checks
 * that the run ends with the matching message.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/program_checks.h"
#include "tests/support/subprocess.h"

namespace {

// Lines appear in the order values.c logs them; each three-line block of counts is fruntimestats
// output, which shows only under qnhost.
const char* const expected_log[] = {
    "grid scales 4 20",
    "grid sum 340",
    "grid[3,4] 34",
    "regrid scales 2 4",
    "regrid[1,1] 0",
    "halves sum 22.5",
    "names n0n1n2n3",
    "Active strings :4",
    "Active objects :0",
    "Unreleased objs:0",
    "points[1] is null 1",
    "points[2] is null 1",
    "Active strings :0",
    "Active objects :1",
    "Unreleased objs:2",
    "Active strings :0",
    "Active objects :1",
    "Unreleased objs:1",
    "triple[2] 300",
    "words[1] word",
    "made 1234",
    "moved 4231",
    "backwards 1324",
    "first 4",
    "after first 2",
    "p2 [2,3.0,\"p2\",[3,4.5,\"p3\",[NULL],???],???]",
    "handles 1 2",
    "handle again 1",
    "from handle 3",
    "after delete 421",
    "p2 [2,3.0,\"p2\",[NULL],???]",
    "link is null 1",
    "stale handle converts 0",
    "shell handle 0",
    "Active strings :3",
    "Active objects :3",
    "Unreleased objs:4",
    "odd ones 1",
    "Active strings :1",
    "Active objects :1",
    "Unreleased objs:1",
    "counted with the odd one 601 last 599",
    "left 0",
    "read int 7",
    "read float 2.9",
    "read str 12abc",
    "read int -2",
    "restored int 12",
    "restored float -2.5",
    "from start 7 2",
    "mod -1 1 0",
    "abs 5 -2147483648",
    "sgn -1",
    "fmod -1.5",
    "fsgn 0.0 -1.0",
    "fabs 2.25",
    "fpow 1024.0",
    "Active strings :0",
    "Active objects :0",
    "Unreleased objs:0",
};

}  // namespace

TEST(BasicProgram, ArraysObjectsAndDataWorkThroughTheSharedRecords) {
  ProcessResult r = runProcess({binPath("qnhost"), programPath("values")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> expected;
  // Each logged line comes out with a "log: " prefix, and the host adds "stop" and the end notice
  // after the program returns.
  for (const char* line : expected_log) expected.push_back(std::string("log: ") + line);
  expected.push_back("stop");
  expected.push_back("info: Program has ended");
  EXPECT_EQ(lines(r.out), expected);
}

TEST(BasicProgram, RuntimeStatsShowsNothingWithoutADebugger) {
  // Without qnhost neither fdebuglog nor fruntimestats writes anything, so both streams must be
  // empty.
  ProcessResult r = runProcess({programPath("values")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
}

TEST(BasicProgram, ErrorsEndTheRunWithTheirMessages) {
  const struct {
    const char* cause;
    const char* message;
  } cases[] = {
      {"bounds", "Array index out of bounds"},
      {"vbounds", "Quarn array index out of bounds"},
      {"outofdata", "Out of data"},
      {"baddata", "Bad data type"},
      {"modzero", "Integer divide by zero"},
      {"nullobj", "Object does not exist"},
      {"hugedim", "Out of memory"},
  };
  // Each cause is the command line that values.c matches whole; "log: no error" is what it would
  // print if the mistake did not end the run.
  for (const auto& c : cases) expectEndsWithError("values", c.cause, c.message, "", "log: no error");
}
