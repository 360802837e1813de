/*
 * Runs each stream test program under qnhost in a fresh scratch directory and compares the lines
 * it logs with the values each step should produce. host builds the command line from the host
 * binary, the program path and any extra arguments, and logs keeps only the "log: " lines with the
 * prefix removed. freeTcpPort supplies a loopback port for the network run. The error test runs
 * the error program once for each misuse and expects each run to end with its own message.
 */
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/scratch_dir.h"
#include "tests/support/program_checks.h"
#include "tests/support/subprocess.h"

namespace {


// The program path comes first and the extra arguments after it; the run uses dir as its
// directory, so files the program makes land in the scratch directory.
ProcessResult host(const std::string& program, const std::string& dir,
                   const std::vector<std::string>& args = {}) {
  std::vector<std::string> argv = {binPath("qnhost"), programPath(program)};
  argv.insert(argv.end(), args.begin(), args.end());
  return runProcess(argv, {}, 20000, dir);
}

// The "log: " lines of a run, without the prefix.
std::vector<std::string> logs(const std::string& out) {
  std::vector<std::string> v;
  for (const std::string& l : lines(out))
    if (l.rfind("log: ", 0) == 0) v.push_back(l.substr(5));
  return v;
}


// Binding port 0 on loopback lets the system pick an unused port, which is read back with
// getsockname before the socket is closed.
int32_t freeTcpPort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(a);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  close(fd);
  return ntohs(a.sin_port);
}

}  // namespace

TEST(StreamPrograms, FilesAndDirectoriesByWindowsNames) {
  Scratch scratch;
  ProcessResult r = host("stream_files", scratch.dir.string());
  // If the run failed, this stops before the logs are compared and shows stderr.
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> expected = {
      "write eof 1",
      "type 1",
      "size 28",
      "dir type 2",
      "missing type 0",
      "avail 0",
      "int -2",
      "string abc",
      "line line one",
      "float 1.5",
      "byte 255",
      "short 515",
      "eof 1",
      "seek 4",
      "byte at 4 3",
      "pos 5",
      "as byte 254",
      "as short 65534",
      "open missing 0",
      "read missing 0",
      "read dir 0",
      "size after copying onto itself 28",
      "copy size 28",
      "entry .",
      "entry ..",
      "entry Copy.dat",
      "entry Sub",
      "after cd 1",
      "deleted 0",
  };
  EXPECT_EQ(logs(r.out), expected) << r.out;
  EXPECT_TRUE(std::filesystem::exists(scratch.dir / "Data/Sub/Scores.dat"));  // the case given
  // The file left open was flushed when the run ended, with a CR LF line ending, and it sits in
  // Data because the program had changed into that directory.
  EXPECT_EQ(scratch.read("Data/LeftOpen.txt"), "kept\r\n");
}

TEST(StreamPrograms, MisusedHandlesEndTheRunInEveryMode) {
  const struct {
    const char* misuse;
    const char* message;
  } cases[] = {
      {"close_twice", "File does not exist"},  {"seek_udp", "File does not exist"},
      {"copy_zero", "Illegal buffer size"},    {"bank_range", "Offset out of range"},
      {"freed_bank", "qnBank does not exist"}, {"no_stream", "Stream does not exist"},
      {"no_dir", "Directory does not exist"},
  };
  Scratch scratch;
  // One scratch directory serves every case, and each case is a separate run named by its misuse
  // word.
  for (const auto& c : cases) expectEndsWithError("stream_errors", c.misuse, c.message, scratch.dir.string());
}

TEST(StreamPrograms, BanksAndALibraryCall) {
  Scratch scratch;
  // The library path becomes the program's command line, which it passes to fcalldll.
  ProcessResult r = host("stream_banks", scratch.dir.string(), {QN_TEST_LIBRARY});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> expected = {
      "size 10",
      "peek byte 0 4",
      "peek byte 3 1",
      "peek short 772",
      "grown 17",
      "grown byte 0",
      "float -0.5",
      "shifted 16909060",
      "written 17",
      "read 17",
      "read back 16909060",
      "call 2004",
      "sum 42",
      "missing procedure 0",
      "done",
  };
  EXPECT_EQ(logs(r.out), expected) << r.out;
}

TEST(StreamPrograms, TcpAndUdpOnTheLoopback) {
  Scratch scratch;
  // The chosen port becomes the command line, which the program reads with _qnStrToInt.
  ProcessResult r = host("stream_net", scratch.dir.string(), {std::to_string(freeTcpPort())});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<std::string> expected = {
      "server 1",
      "accept none 0",
      "client 1",
      "accepted 1",
      "remote 127.0.0.1",
      "client port is the server's 1",
      "line hello",
      "int 42",
      "timed out read 0",
      "eof after timeout -1",
      "before close 7",
      "read after close 0",
      "eof after close 1",
      "udp from 127.0.0.1",
      "udp avail 8",
      "udp text ping",
      "udp port is the sender's 1",
      "udp eof 1",
      "hosts 1",
      "host 127.0.0.1",
  };
  EXPECT_EQ(logs(r.out), expected) << r.out;
  // This error comes from closing the accepted stream after the server, after the last expected
  // log.
  EXPECT_TRUE(hasLine(r.out, "error: TCP Stream does not exist")) << r.out;
}
