// What the TCP and UDP streams share: the module's timeouts, bounded waits on
// a socket, and addresses as the program sees them (IPv4 in host byte order,
// the first dotted number in the highest byte).
#pragma once
#include <netinet/in.h>

#include <cstdint>
#include <string>
#include <vector>

struct SocketTimeouts {
  int32_t udpRecv = 0;
  int32_t tcpRead = 10000;
  int32_t tcpAccept = 0;
  int32_t tcpConnect = 10000;  // no command sets it
};
// Milliseconds; set by sockets_create and the timeout commands.
extern SocketTimeouts socket_timeouts;

// Milliseconds of a monotonic clock.
int64_t nowMilliseconds();
// The time left until the deadline, never negative.
int32_t millisecondsUntil(int64_t deadline);

// Waits until the socket is readable (or writable), at most `timeout_ms`
// (0: not at all). 1 ready, 0 not, -1 the wait failed.
int waitReadable(int fd, int32_t timeout_ms);
int waitWritable(int fd, int32_t timeout_ms);

sockaddr_in socketAddress(uint32_t ip, int32_t port);
uint32_t addressIP(const sockaddr_in& address);
int32_t addressPort(const sockaddr_in& address);

// A dotted address ("127.0.0.1"); false when the text is none.
bool parseDottedIP(const std::string& text, uint32_t& ip);
// Every IPv4 address of a host name, in the order the resolver gives them;
// an empty name is the local host.
std::vector<uint32_t> lookupHost(const std::string& name);
