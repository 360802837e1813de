/*
 * Runs small programs under qnhost with --trace-modules, and on their own, and checks the output
 * and exit codes. It covers module creation and destruction order, unknown commands, a corrupt
 * packed module, runtime errors, processor faults, shadowing and the command line. Each expected
 * trace has the creation lines, then the program's stop and end or error lines, then the
 * destruction lines in reverse.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/module/module_image.h"
#include "tests/support/subprocess.h"
#include "tools/qnbuild/compile.h"

namespace {

// Holds the 13 module names in creation order, each prefixed "create ".
std::vector<std::string> moduleOrder() {
  const char* names[] = {"basic", "math", "string", "stream", "sockets", "filesystem", "bank",
                         "graphics", "input", "audio", "multiplay", "quarn3d", "userlibs"};
  std::vector<std::string> v;
  for (const char* n : names) v.push_back(std::string("create ") + n);
  return v;
}

std::vector<std::string> destroyOrder() {
  std::vector<std::string> created = moduleOrder(), v;
  // substr(7) strips the 7 characters of "create ", so "create bank" becomes "destroy bank".
  // Reversed, userlibs is destroyed first and basic last.
  for (auto it = created.rbegin(); it != created.rend(); ++it) v.push_back("destroy " + it->substr(7));
  return v;
}

ProcessResult host(const std::string& program, const std::vector<std::string>& args = {}) {
  // Any extra arguments go after the program path.
  std::vector<std::string> argv = {binPath("qnhost"), "--trace-modules", programPath(program)};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv);
}

}  // namespace

TEST(Lifecycle, ReturningProgramCreatesAndDestroysEveryModuleInOrder) {
  ProcessResult r = host("returns");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> expected = moduleOrder();
  expected.push_back("stop");
  expected.push_back("info: Program has ended");
  for (const std::string& d : destroyOrder()) expected.push_back(d);
  EXPECT_EQ(lines(r.out), expected);
}

TEST(Lifecycle, ReleaseRunShowsNothingAndExitsWithZero) {
  ProcessResult r = runProcess({programPath("returns")});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
}

TEST(Lifecycle, UnregisteredCommandStopsBeforeTheRuntimeStarts) {
  for (const std::string& via : {std::string("release"), std::string("host")}) {
    // The same unknown-command program is checked both on its own and under qnhost.
    ProcessResult r = via == "host" ? host("unregistered") : runProcess({programPath("unregistered")});
    EXPECT_EQ(r.exitCode, 0) << via;
    EXPECT_EQ(r.err, "Can't find symbol: _fnosuchcommand\n") << via;
    // No "create" line means the run stopped before any module was made, even though the exit code
    // is 0.
    EXPECT_EQ(r.out.find("create"), std::string::npos) << via;
  }
}

TEST(Lifecycle, CorruptedOrMissingModuleCannotRun) {
  // The process id in the directory name keeps test runs from sharing a directory.
  std::string dir = testing::TempDir() + "/corrupt" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  ModuleImage m;
  m.code = {0xC3};
  // The symbol sits at offset 1 of a one-byte code block, as its name says.
  m.symbols = {{"past_the_end", 1}};
  std::vector<uint8_t> bytes = writeModuleImage(m);
  ASSERT_TRUE(writeFile(dir + "/bad.qnm", std::string(bytes.begin(), bytes.end())));
  // qnbuild --pack joins qnrun and the module into the executable bad, which must pack without
  // error before it is run.
  ProcessResult pack = runProcess({binPath("qnbuild"), "--pack", binPath("qnrun"), dir + "/bad.qnm",
                                   "-o", dir + "/bad"});
  ASSERT_EQ(pack.exitCode, 0) << pack.err;
  // Both the packed file and a bare qnrun must refuse to run, with exit code 255 and the same
  // message.
  for (const std::string& exe : {dir + "/bad", binPath("qnrun")}) {
    ProcessResult r = runProcess({exe});
    EXPECT_EQ(r.exitCode, 255) << exe;
    EXPECT_EQ(r.err, "Unable to run Quarn Basic module\n") << exe;
  }
  std::filesystem::remove_all(dir);
}

TEST(Lifecycle, RuntimeErrorFromNestedProgramFunctionsEndsTheRunCleanly) {
  ProcessResult r = host("nested_error");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> out = lines(r.out);
  std::vector<std::string> expected = moduleOrder();
  expected.push_back("stop");
  // After "stop" the error line takes the place of "Program has ended", and every module is still
  // destroyed.
  expected.push_back("error: Deep error");
  for (const std::string& d : destroyOrder()) expected.push_back(d);
  EXPECT_EQ(out, expected);

  ProcessResult release = runProcess({programPath("nested_error")});
  EXPECT_EQ(release.exitCode, 0);
  // On its own, the program reports the error on standard error and still exits with 0.
  EXPECT_EQ(release.err, "Deep error\n");
}

TEST(Lifecycle, ProcessorFaultsBecomeRuntimeErrors) {
  const struct {
    const char* fault;
    const char* message;
  } cases[] = {
      {"div", "Integer divide by zero"},
      {"null", "Memory access violation"},
      {"ill", "Illegal instruction"},
      {"recurse", "Stack overflow!"},
  };
  for (const auto& c : cases) {
    ProcessResult r = host("faults", {c.fault});
    EXPECT_EQ(r.exitCode, 0) << c.fault << r.err;
    std::vector<std::string> out = lines(r.out);
    int errors = 0;
    // A line counts when it begins with "error: " (rfind from position 0). Exactly one must
    // appear, so a fault is never reported twice.
    for (const std::string& l : out) errors += l.rfind("error: ", 0) == 0;
    EXPECT_EQ(errors, 1) << c.fault;
    EXPECT_NE(std::find(out.begin(), out.end(), std::string("error: ") + c.message), out.end())
        << c.fault << "\n" << r.out;
    ASSERT_FALSE(out.empty());
    // Ending with "destroy basic" shows the whole teardown ran after the fault.
    EXPECT_EQ(out.back(), "destroy basic") << c.fault;

    ProcessResult release = runProcess({programPath("faults"), c.fault});
    EXPECT_EQ(release.exitCode, 0) << c.fault;
    EXPECT_EQ(release.err, std::string(c.message) + "\n") << c.fault;
  }
  // "none" matches no fault, so the program reaches its log line.
  ProcessResult none = host("faults", {"none"});
  EXPECT_NE(none.out.find("log: no fault"), std::string::npos);
}

TEST(Lifecycle, ProgramFunctionShadowsTheCommandOfItsName) {
  ProcessResult r = host("shadow");
  EXPECT_NE(r.out.find("log: 12345\n"), std::string::npos) << r.out;
}

TEST(Lifecycle, CommandLineReachesTheProgramTrimmed) {
  // Both the directory and the copied program have a blank in their names, so the path has to be
  // quoted and must still not show up in the argument text.
  std::string dir = testing::TempDir() + "/with blank" + std::to_string(getpid());
  std::filesystem::create_directories(dir);
  std::filesystem::copy_file(programPath("cmdline"), dir + "/cmd line",
                             std::filesystem::copy_options::overwrite_existing);
  const struct {
    std::vector<std::string> argv;
    const char* shown;
  } cases[] = {
      {{programPath("cmdline")}, "[]"},
      {{programPath("cmdline"), "-window"}, "[-window]"},
      {{dir + "/cmd line", "-window"}, "[-window]"},     // a quoted path and one option
      {{programPath("cmdline"), "", "-window", ""}, "[-window]"},  // two blanks before, one after
      {{programPath("cmdline"), "a b", "c"}, "[\"a b\" c]"},
  };
  for (const auto& c : cases) {
    ProcessResult r = runProcess(c.argv);
    // cmdline reports its text as a runtime error, so it arrives on standard error. The argv size
    // tells the cases apart when one fails.
    EXPECT_EQ(r.err, std::string(c.shown) + "\n") << c.argv.size();
  }
  std::filesystem::remove_all(dir);
}
