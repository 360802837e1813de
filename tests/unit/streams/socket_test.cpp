/*
 * Exercises the network commands over loopback: host lookup, TCP client and server pairs,
 * timeouts, peer close, handle-kind checks, UDP datagrams, port limits and descriptors above 1024.
 * Each case opens a runtime, sets gx_runtime and calls sockets_create, and TearDown undoes these
 * and clears debug_mode. Eof gives 1 at a clean end of data and -1 once a stream has failed, and a
 * failed stream stays failed.
 */
#include "core/streams/socket_commands.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/streams/file_commands.h"
#include "core/streams/net.h"
#include "core/streams/stream_commands.h"
#include "platform/runtime/gxruntime.h"
#include "tests/unit/streams/stream_test_support.h"

namespace {

constexpr int32_t LOCALHOST = 0x7F000001;

std::string take(qnStr* s) { return takeText(s); }
qnStr* S(const std::string& text) { return new qnStr(text); }

// A TCP port nothing listens on now.
int32_t freeTcpPort() {
  // Binding to port 0 makes the system pick a free port, which getsockname reads back before the
  // socket is closed.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(LOCALHOST);
  socklen_t length = sizeof(a);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  close(fd);
  return ntohs(a.sin_port);
}

struct Sockets : testing::Test {
  gxRuntime* runtime = nullptr;
  void SetUp() override {
    runtime = openRuntime(nullptr, "", nullptr);
    ASSERT_NE(runtime, nullptr);
    gx_runtime = runtime;
    ASSERT_TRUE(sockets_create());
  }
  void TearDown() override {
    sockets_destroy();
    closeRuntime(runtime);
    gx_runtime = nullptr;
    debug_mode = false;
  }

  // A connected pair: the client's stream and the one the server accepted.
  struct Pair {
    int32_t server, client, accepted, port;
  };
  // Builds a listening server, a client connected to it and the stream the server accepted; the
  // timeouts set here stay in force for the rest of the case.
  Pair connectPair() {
    Pair p{};
    p.port = freeTcpPort();
    p.server = CreateTCPServer(p.port);
    EXPECT_NE(p.server, 0);
    p.client = OpenTCPStream(S("127.0.0.1"), p.port, 0);
    EXPECT_NE(p.client, 0);
    TCPTimeouts(2000, 2000);
    p.accepted = AcceptTCPStream(p.server);
    EXPECT_NE(p.accepted, 0);
    return p;
  }
};

}  // namespace

TEST(DottedIP, FourBytesFromTheHighest) {
  const struct {
    int32_t ip;
    const char* text;
  } cases[] = {{-1, "255.255.255.255"}, {0, "0.0.0.0"}, {LOCALHOST, "127.0.0.1"},
               {0x0A000102, "10.0.1.2"}, {int32_t(0xC0A80001), "192.168.0.1"}};
  // DottedIP prints the highest byte first, so -1 is all 255s.
  for (const auto& c : cases) EXPECT_EQ(take(DottedIP(c.ip)), c.text);
}

TEST_F(Sockets, HostAddressesAndTheirIndexRange) {
  // HostIP counts from 1 over the addresses found by the last CountHostIPs.
  EXPECT_EQ(CountHostIPs(S("127.0.0.1")), 1);
  EXPECT_EQ(HostIP(1), LOCALHOST);
  EXPECT_GE(CountHostIPs(S("localhost")), 1);
  EXPECT_EQ(HostIP(1), LOCALHOST);
  // Any index outside 1..count gives 0; with debug_mode on it raises "Host index out of range".
  for (int32_t index : {0, -1, 2, 1000000}) EXPECT_EQ(HostIP(index), 0) << index;
  debug_mode = true;
  EXPECT_EQ(errorOf([] { HostIP(2); }), "Host index out of range");
  EXPECT_EQ(errorOf([] { HostIP(0); }), "Host index out of range");
}

TEST_F(Sockets, TcpClientAndServerTalk) {
  Pair p = connectPair();
  EXPECT_EQ(TCPStreamIP(p.client), LOCALHOST);
  EXPECT_EQ(TCPStreamPort(p.client), p.port);
  EXPECT_EQ(TCPStreamIP(p.accepted), LOCALHOST);
  // The accepted stream reports the client's port, which the system chose and is never 0.
  EXPECT_NE(TCPStreamPort(p.accepted), 0);
  EXPECT_EQ(Eof(p.accepted), 0);

  WriteString(p.client, S("hello"));
  WriteInt(p.client, -2);
  WriteLine(p.client, S("line"));
  EXPECT_EQ(take(ReadString(p.accepted)), "hello");
  EXPECT_EQ(ReadInt(p.accepted), -2);
  EXPECT_EQ(take(ReadLine(p.accepted)), "line");
  WriteFloat(p.accepted, 2.5f);
  EXPECT_EQ(ReadFloat(p.client), 2.5f);

  // ReadAvail counts what is waiting, once it has arrived.
  WriteInt(p.accepted, 1);
  // Data arrives some time after it is sent, so ReadAvail is polled every millisecond for up to
  // two seconds.
  int64_t deadline = nowMilliseconds() + 2000;
  while (ReadAvail(p.client) < 4 && nowMilliseconds() < deadline) usleep(1000);
  EXPECT_EQ(ReadAvail(p.client), 4);
}

TEST_F(Sockets, AcceptWithoutAWaitingConnectionReturnsAtOnce) {
  int32_t port = freeTcpPort();
  int32_t server = CreateTCPServer(port);
  ASSERT_NE(server, 0);
  EXPECT_EQ(AcceptTCPStream(server), 0);
  EXPECT_EQ(OpenTCPStream(S("127.0.0.1"), freeTcpPort(), 0), 0);  // nobody listens there
}

TEST_F(Sockets, ReadTimeoutFailsTheStream) {
  Pair p = connectPair();
  // A 50 ms read timeout with nothing sent makes ReadInt give 0 and fails the stream; data sent
  // later cannot revive it.
  TCPTimeouts(50, 0);
  EXPECT_EQ(ReadInt(p.accepted), 0);
  EXPECT_EQ(Eof(p.accepted), -1);
  WriteInt(p.client, 5);
  EXPECT_EQ(ReadInt(p.accepted), 0);  // failed for good
  EXPECT_EQ(Eof(p.accepted), -1);
}

TEST_F(Sockets, PeerCloseGivesEofOneAfterTheData) {
  Pair p = connectPair();
  WriteByte(p.client, 1);
  WriteByte(p.client, 2);
  WriteByte(p.client, 3);
  CloseTCPStream(p.client);
  EXPECT_EQ(ReadByte(p.accepted), 1);
  // Eof stays 0 while received bytes remain unread, even though the peer has closed; it turns 1
  // once they are used up.
  EXPECT_EQ(Eof(p.accepted), 0);  // data still waiting
  EXPECT_EQ(ReadShort(p.accepted), 2 | 3 << 8);
  EXPECT_EQ(Eof(p.accepted), 1);
  EXPECT_EQ(ReadByte(p.accepted), 0);
  EXPECT_EQ(Eof(p.accepted), 1);
}

TEST_F(Sockets, PeerCloseSeenByARead) {
  Pair p = connectPair();
  WriteShort(p.client, 0x0102);
  CloseTCPStream(p.client);
  // Only two bytes arrive before the close, so they form the low half of the int and the upper
  // half is zero.
  EXPECT_EQ(ReadInt(p.accepted), 0x0102);  // what arrived, then the close
  EXPECT_EQ(Eof(p.accepted), 1);
}

TEST_F(Sockets, WritingToAClosedPeerNeverRaisesSigpipe) {
  Pair p = connectPair();
  CloseTCPStream(p.client);
  std::string block(65536, 'x');
  // The first send still goes; the peer answers with a reset, and the next
  // send fails (with SIGPIPE, unless it is suppressed).
  for (int i = 0; i < 20; ++i) {
    // Writing to a peer that has closed must fail the stream without the process being killed by
    // SIGPIPE.
    WriteString(p.accepted, S(block));
    usleep(2000);
  }
  EXPECT_EQ(Eof(p.accepted), -1);  // and the process is still here
}

TEST_F(Sockets, ClosingAServerClosesItsStreams) {
  Pair p = connectPair();
  // Closing the server also closes the streams it accepted, so their handles are gone in both
  // modes and the client reads an end of data.
  CloseTCPServer(p.server);
  for (bool debug : {false, true}) {
    debug_mode = debug;
    EXPECT_EQ(errorOf([&] { CloseTCPStream(p.accepted); }), "TCP Stream does not exist");
    EXPECT_EQ(errorOf([&] { ReadByte(p.accepted); }), "Stream does not exist");
    EXPECT_EQ(errorOf([&] { CloseTCPServer(p.server); }), "TCP Server does not exist");
  }
  debug_mode = false;
  EXPECT_EQ(ReadByte(p.client), 0);  // the client sees the close
  EXPECT_EQ(Eof(p.client), 1);
}

TEST_F(Sockets, ServerPortsCanBeListenedOnAgainRightAfterClosing) {
  Pair p = connectPair();
  // With the server side closing first, its side of the connection lingers in TIME_WAIT, yet a new
  // server must still bind the same port.
  CloseTCPStream(p.accepted);  // the server side closes first: its port lingers
  CloseTCPServer(p.server);
  int32_t again = CreateTCPServer(p.port);
  EXPECT_NE(again, 0);
}

TEST_F(Sockets, HandlesAreCheckedByKind) {
  Pair p = connectPair();
  int32_t udp = CreateUDPStream(0);
  for (bool debug : {false, true}) {
    debug_mode = debug;
    // Each command refuses a handle of the wrong kind with the message for the kind it expects, in
    // both modes.
    EXPECT_EQ(errorOf([&] { SeekFile(p.client, 0); }), "File does not exist");
    EXPECT_EQ(errorOf([&] { CloseUDPStream(p.client); }), "UDP Stream does not exist");
    EXPECT_EQ(errorOf([&] { TCPStreamIP(udp); }), "TCP Stream does not exist");
    EXPECT_EQ(errorOf([&] { AcceptTCPStream(p.client); }), "TCP Server does not exist");
    EXPECT_EQ(errorOf([&] { CloseTCPStream(p.server); }), "TCP Stream does not exist");
  }
}

TEST_F(Sockets, ConnectsAreBoundedInTime) {
  // A listener whose queue is full drops further connection requests, so a
  // connect to it would wait as long as the system retries.
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  // A listener with a backlog of 0 stops accepting connection requests once its queue fills, so
  // one connect eventually hangs.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(LOCALHOST);
  socklen_t length = sizeof(a);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a)), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  int32_t port = ntohs(a.sin_port);
  std::vector<int32_t> queued;
  // With a 300 ms connect limit, the first connect that fails must take between 250 and 3000 ms.
  socket_timeouts.tcpConnect = 300;
  int64_t start = 0, took = 0;
  for (int i = 0; i < 8; ++i) {
    start = nowMilliseconds();
    int32_t s = OpenTCPStream(S("127.0.0.1"), port, 0);
    took = nowMilliseconds() - start;
    if (!s) break;
    queued.push_back(s);
  }
  EXPECT_LT(queued.size(), 8u) << "the listener never filled up";
  EXPECT_GE(took, 250);
  EXPECT_LT(took, 3000);
  close(listener);
}

TEST_F(Sockets, PortsOutsideTheirRangeAreRefused) {
  // Ports outside 0..65535 are refused rather than cut to 16 bits: 65536 + 80 does not become 80.
  EXPECT_EQ(CreateUDPStream(65536), 0);
  EXPECT_EQ(CreateUDPStream(-1), 0);
  EXPECT_EQ(CreateTCPServer(70000), 0);
  EXPECT_EQ(OpenTCPStream(S("127.0.0.1"), 65536 + 80, 0), 0);
}

TEST_F(Sockets, UdpStreamsReportTheirAddress) {
  // A UDP stream bound to any local address reports IP 0; with nothing waiting, RecvUDPMsg returns
  // 0 at once and Eof is 1.
  int32_t u = CreateUDPStream(0);
  ASSERT_NE(u, 0);
  EXPECT_NE(UDPStreamPort(u), 0);
  EXPECT_EQ(UDPStreamIP(u), 0);
  EXPECT_EQ(UDPMsgPort(u), UDPStreamPort(u));  // the message address starts as the local one
  EXPECT_EQ(RecvUDPMsg(u), 0);                 // none waiting: at once
  EXPECT_EQ(Eof(u), 1);
}

TEST_F(Sockets, UdpDatagramsTravelWhole) {
  int32_t a = CreateUDPStream(0), b = CreateUDPStream(0);
  UDPTimeouts(2000);
  // Written bytes collect until SendUDPMsg sends them as one datagram; RecvUDPMsg returns the
  // sender's IP and makes the datagram readable.
  for (int i = 0; i < 5; ++i) WriteByte(a, 'a' + i);
  SendUDPMsg(a, LOCALHOST, UDPStreamPort(b));
  EXPECT_EQ(RecvUDPMsg(b), LOCALHOST);
  EXPECT_EQ(UDPMsgIP(b), LOCALHOST);
  EXPECT_EQ(UDPMsgPort(b), UDPStreamPort(a));
  EXPECT_EQ(ReadAvail(b), 5);
  EXPECT_EQ(Eof(b), 0);
  EXPECT_EQ(ReadInt(b), 'a' | 'b' << 8 | 'c' << 16 | 'd' << 24);
  EXPECT_EQ(ReadByte(b), 'e');
  EXPECT_EQ(Eof(b), 1);

  // Sending with nothing written still sends a datagram, just an empty one.
  SendUDPMsg(a, LOCALHOST, UDPStreamPort(b));  // nothing written: an empty datagram
  EXPECT_EQ(RecvUDPMsg(b), LOCALHOST);
  EXPECT_EQ(ReadAvail(b), 0);

  std::string big(60000, 'z');
  big[59999] = '!';
  WriteString(a, S(big));
  SendUDPMsg(a, LOCALHOST, UDPStreamPort(b));
  WriteByte(a, 9);
  SendUDPMsg(a, LOCALHOST, UDPStreamPort(b));
  EXPECT_EQ(RecvUDPMsg(b), LOCALHOST);
  EXPECT_EQ(ReadAvail(b), 60004);
  // WriteString added a 4-byte length before the 60000 bytes (60004 in all); 60000 is 0xEA60, so
  // its first byte is 0x60.
  EXPECT_EQ(ReadByte(b), 0x60);  // part of the length
  // Receiving the next datagram throws away what was left unread of the previous one.
  EXPECT_EQ(RecvUDPMsg(b), LOCALHOST);  // the next one replaces what was left
  EXPECT_EQ(ReadAvail(b), 1);
  EXPECT_EQ(ReadByte(b), 9);
}

TEST_F(Sockets, PortZeroSendsToTheStreamsOwnPortNumber) {
  int32_t a = CreateUDPStream(0);
  UDPTimeouts(2000);
  WriteInt(a, 77);
  // Port 0 sends to the stream's own port number, so the stream receives its own message.
  SendUDPMsg(a, LOCALHOST, 0);
  EXPECT_EQ(RecvUDPMsg(a), LOCALHOST);
  EXPECT_EQ(ReadInt(a), 77);
}

TEST_F(Sockets, AFailedSendFailsTheStream) {
  int32_t a = CreateUDPStream(0), b = CreateUDPStream(0);
  // 70000 bytes plus the length is more than a UDP datagram can carry, so the send fails, the
  // stream's data is dropped and the stream stays failed.
  std::string too_big(70000, 'x');
  WriteString(a, S(too_big));
  SendUDPMsg(a, LOCALHOST, UDPStreamPort(b));
  EXPECT_EQ(Eof(a), -1);
  EXPECT_EQ(ReadAvail(a), 0);
  WriteByte(a, 1);
  SendUDPMsg(a, LOCALHOST, UDPStreamPort(b));
  UDPTimeouts(20);
  EXPECT_EQ(RecvUDPMsg(b), 0);  // nothing went out
  EXPECT_EQ(RecvUDPMsg(a), 0);
}

TEST_F(Sockets, DescriptorsAbove1024AreWaitedOn) {
  rlimit limit;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  // The file-descriptor limit is raised to at least 1200, within the hard limit, so the sockets
  // opened below can get numbers above 1024.
  if (limit.rlim_max < 1200) GTEST_SKIP() << "descriptor limit too low";
  rlimit raised = limit;
  raised.rlim_cur = std::max<rlim_t>(limit.rlim_cur, 1200);
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &raised), 0);
  std::vector<int> fillers;
  // Fillers are opened until a descriptor number passes 1100, so the sockets made next get numbers
  // above 1024, the size of a standard select set.
  while (fillers.empty() || fillers.back() < 1100) {
    fillers.push_back(open("/dev/null", O_RDONLY));
    ASSERT_GE(fillers.back(), 0);
  }

  int32_t a = CreateUDPStream(0), b = CreateUDPStream(0);
  UDPTimeouts(2000);
  WriteInt(a, 1234);
  SendUDPMsg(a, LOCALHOST, UDPStreamPort(b));
  EXPECT_EQ(RecvUDPMsg(b), LOCALHOST);
  EXPECT_EQ(ReadInt(b), 1234);
  Pair p = connectPair();
  WriteInt(p.client, 99);
  EXPECT_EQ(ReadInt(p.accepted), 99);

  // Closes the fillers and restores the original descriptor limit.
  for (int fd : fillers) close(fd);
  setrlimit(RLIMIT_NOFILE, &limit);
}
