/*
 * Runs the system_cmds program under qnhost, one case word per run, sometimes with extra
 * environment entries, and checks its log and error lines. Some tests also run the program
 * directly to check its behaviour without the host. Temporary output files and search folders are
 * named by the process id and removed at the end of their test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/program_checks.h"
#include "tests/support/subprocess.h"

namespace {

// args goes in as a single argv entry, and the program splits it on blanks itself.
ProcessResult host(const std::string& args, const std::vector<std::string>& env = {}) {
  return runProcess({binPath("qnhost"), programPath("system_cmds"), args}, env);
}


}  // namespace

TEST(SystemCommands, RuntimeErrorKeepsTheFirst255Bytes) {
  std::string expected;
  // Letters cycle from a to z, so this matches the first 255 bytes of the program's 300-byte
  // message.
  for (int i = 0; i < 255; ++i) expected += char('a' + i % 26);
  ProcessResult r = host("error300");
  EXPECT_TRUE(hasLine(r.out, "error: " + expected)) << r.out;
  // Run without the host, the cut message goes to stderr with a newline, and the exit code is
  // still 0.
  ProcessResult release = runProcess({programPath("system_cmds"), "error300"});
  EXPECT_EQ(release.err, expected + "\n");
  EXPECT_EQ(release.exitCode, 0);
}

TEST(SystemCommands, EndFromNestedFunctionsEndsQuietly) {
  ProcessResult r = host("end");
  EXPECT_EQ(r.exitCode, 0);
  // fend, called four calls deep, stops the program at once: nothing after it logs, and neither an
  // end message nor an error appears.
  EXPECT_EQ(r.out.find("returned past End"), std::string::npos);
  EXPECT_EQ(r.out.find("done"), std::string::npos);
  EXPECT_EQ(r.out.find("error:"), std::string::npos);
  EXPECT_EQ(r.out.find("Program has ended"), std::string::npos);
}

TEST(SystemCommands, SetEnvThenGetEnvAndRemoval) {
  ProcessResult r = host("env");
  EXPECT_TRUE(hasLine(r.out, "log: got=set value")) << r.out;
  EXPECT_TRUE(hasLine(r.out, "log: removed=")) << r.out;
}

TEST(SystemCommands, TimerCountsTicksAndRefusesUnusableRates) {
  ProcessResult r = host("timer");
  int ticks = -1, next = -1;
  for (const std::string& l : lines(r.out)) {
    if (l.rfind("log: ticks=", 0) == 0) ticks = std::stoi(l.substr(11));
    if (l.rfind("log: next=", 0) == 0) next = std::stoi(l.substr(10));
  }
  // The tick count after the program's delay is allowed a range from 3 to 6 to absorb scheduling
  // delays.
  EXPECT_GE(ticks, 3) << r.out;
  EXPECT_LE(ticks, 6) << r.out;
  EXPECT_GE(next, 1) << r.out;  // waits for the next tick, never answers 0
  // Rates 0 and 1001 each return 0, so their sum logs 0.
  EXPECT_TRUE(hasLine(r.out, "log: bad rate=0")) << r.out;
  EXPECT_TRUE(hasLine(r.out, "error: Timer does not exist")) << r.out;
}

TEST(SystemCommands, ExecFilePassesArgumentsWithoutAShell) {
  std::string out = testing::TempDir() + "/exec_args_" + std::to_string(getpid());
  std::filesystem::remove(out);
  ProcessResult r = host("exec " + binPath("argv_writer") + " " + out);
  EXPECT_TRUE(hasLine(r.out, "log: started")) << r.out << r.err;
  std::string text;
  // The started program runs on its own, so its output file is polled up to 100 times, 20 ms
  // apart, until it has text.
  for (int i = 0; i < 100 && text.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  // Each argument is on its own line, with the semicolon, the quotes and $HOME left as given,
  // since no shell runs the command.
  EXPECT_EQ(text, "a;b\ntwo words\n$HOME\n");
  std::filesystem::remove(out);
}

TEST(SystemCommands, UserLibraryFromTheSearchFolder) {
  std::string folder = testing::TempDir() + "/quarnpath_" + std::to_string(getpid());
  std::filesystem::create_directories(folder + "/userlibs");
  std::filesystem::copy_file(std::string(QN_USERLIB_DIR) + "/libqnuser.so", folder + "/userlibs/libqnuser.so",
                             std::filesystem::copy_options::overwrite_existing);
  // quarnpath names the search folder, whose userlibs subfolder holds the copied library. add3(1,
  // 20, 300) = 321, and the missing function then ends the run with an error.
  ProcessResult found = host("userlib", {"quarnpath=" + folder});
  EXPECT_TRUE(hasLine(found.out, "log: add3=321")) << found.out;
  EXPECT_TRUE(hasLine(found.out, "error: User lib function not found")) << found.out;

  // Without quarnpath the library is not found, so add3 is never called.
  ProcessResult missing = host("userlib");
  EXPECT_TRUE(hasLine(missing.out, "error: User lib not found")) << missing.out;
  EXPECT_FALSE(hasLine(missing.out, "log: add3=321"));
  std::filesystem::remove_all(folder);
}

TEST(SystemCommands, SystemPropertyKeysMatchInAnyCase) {
  ProcessResult lower = host("property os");
  ProcessResult upper = host("property OS");
  EXPECT_TRUE(hasLine(lower.out, "log: Linux")) << lower.out;
  EXPECT_TRUE(hasLine(upper.out, "log: Linux")) << upper.out;
  ProcessResult dir = host("property appdir");
  // The folder of the running executable, here the host's.
  std::string expected = std::filesystem::path(binPath("qnhost")).parent_path().string() + "/";
  // The expected folder ends with a slash.
  EXPECT_TRUE(hasLine(dir.out, "log: " + expected)) << dir.out;
  ProcessResult unknown = host("property direct3d7");
  // An unknown key logs empty text, leaving only the prefix.
  EXPECT_TRUE(hasLine(unknown.out, "log: ")) << unknown.out;
}
