/*
 * Runs the strings program three ways: under qnhost, on its own, and linked into this process with
 * a recording debugger. The in-process run points module_trace at sampleStrings, which records
 * active_strings as the userlibs module is created and destroyed. The test then requires the count
 * to be 0 at the start and the same at the end, so the program leaves no string alive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/lang/qnstr.h"
#include "core/module/linker.h"
#include "core/module/resource.h"
#include "core/runtime/lifecycle.h"
#include "core/runtime/runtime_interface.h"
#include "tests/support/recording_debugger.h"
#include "tests/support/subprocess.h"

namespace {

// The program logs each failed check, then how many checks it made: all of
// them, none failed.
void expectAllChecksPassed(const std::vector<std::string>& out, const std::string& raw) {
  int summaries = 0;
  for (const std::string& line : out) {
    EXPECT_EQ(line.rfind("log: FAIL", 0), std::string::npos) << line;
    // Exactly one summary line, reporting 67 checks and no failures, must appear.
    summaries += line == "log: checks 67 failures 0";
  }
  EXPECT_EQ(summaries, 1) << raw;
}

// The active-strings counter when the last module has been created and when
// the first is destroyed: just before the program's entry and just after.
int32_t strings_at_start = -1, strings_at_end = -1;
void sampleStrings(const char* action, const char* module) {
  // Events for other modules are ignored. A "create" sets the start sample, and any other action
  // sets the end sample.
  if (std::strcmp(module, "userlibs") != 0) return;
  (std::strcmp(action, "create") == 0 ? strings_at_start : strings_at_end) = active_strings;
}

}  // namespace

TEST(StringsProgram, ChecksItsOwnResultsUnderTheHost) {
  ProcessResult r = runProcess({binPath("qnhost"), programPath("strings")});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> out = lines(r.out);
  expectAllChecksPassed(out, r.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), "info: Program has ended") << r.out;
}

TEST(StringsProgram, RunsSilentlyWithoutADebugger) {
  ProcessResult r = runProcess({programPath("strings")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
}

TEST(StringsProgram, LeavesNoStringBehind) {
  std::vector<uint8_t> module;
  ASSERT_TRUE(readResource(programPath("strings"), RESOURCE_RCDATA, PROGRAM_RESOURCE_ID, module));
  Runtime* runtime = runtimeGetRuntime();
  // The runtime must be started before the image is linked, and it is shut down only after execute
  // returns.
  runtime->startup(nullptr);
  LinkResult link = linkModuleImage(runtime, module.data(), module.size());
  ASSERT_EQ(link.status, LinkResult::LINKED) << link.missing;

  RecordingDebugger debugger;
  // Set only around this run and cleared before shutdown, so later module events are not sampled.
  module_trace = sampleStrings;
  runtime->execute(link.entry, "", &debugger);
  module_trace = nullptr;
  runtime->shutdown();

  expectAllChecksPassed(debugger.events, "");
  EXPECT_EQ(debugger.count("info: Program has ended"), 1);
  EXPECT_EQ(strings_at_start, 0);
  EXPECT_EQ(strings_at_end, strings_at_start);
}
