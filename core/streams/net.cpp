/*
 * Implements the socket helpers: a monotonic clock, deadline-bounded polling, IPv4 address
 * conversion between host and network byte order, and host-name lookup. The shared timeouts object
 * is defined here with the defaults of SocketTimeouts.
 */
#include "core/streams/net.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

SocketTimeouts socket_timeouts;

namespace {

int waitFor(int fd, short events, int32_t timeout_ms) {
  // The deadline is fixed once, so retries after EINTR do not lengthen the total wait; a negative
  // timeout counts as 0.
  int64_t deadline = nowMilliseconds() + std::max(timeout_ms, 0);
  for (;;) {
    pollfd p{fd, events, 0};
    int n = poll(&p, 1, millisecondsUntil(deadline));
    if (n > 0) return 1;
    if (n == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

}  // namespace

int64_t nowMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

int32_t millisecondsUntil(int64_t deadline) {
  int64_t left = deadline - nowMilliseconds();
  // Clamped to 0..INT32_MAX so an overdue or distant deadline still fits poll's int timeout.
  return int32_t(std::clamp<int64_t>(left, 0, INT32_MAX));
}

// Readiness includes errors and hang-ups: the next receive reports them.
int waitReadable(int fd, int32_t timeout_ms) { return waitFor(fd, POLLIN, timeout_ms); }

int waitWritable(int fd, int32_t timeout_ms) { return waitFor(fd, POLLOUT, timeout_ms); }

sockaddr_in socketAddress(uint32_t ip, int32_t port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(ip);
  // The port keeps only its low 16 bits.
  a.sin_port = htons(uint16_t(port));
  return a;
}

uint32_t addressIP(const sockaddr_in& a) { return ntohl(a.sin_addr.s_addr); }

int32_t addressPort(const sockaddr_in& a) { return ntohs(a.sin_port); }

bool parseDottedIP(const std::string& text, uint32_t& ip) {
  in_addr a;
  // Text with an embedded NUL is refused because c_str would cut it short; inet_aton's shorter
  // forms such as "127.1" are accepted too.
  if (text.find('\0') != std::string::npos || inet_aton(text.c_str(), &a) == 0) return false;
  ip = ntohl(a.s_addr);
  return true;
}

std::vector<uint32_t> lookupHost(const std::string& name) {
  std::vector<uint32_t> ips;
  std::string host = name;
  if (host.empty()) {
    char local[256] = {};
    // One byte is held back and the array starts zeroed, so the name stays terminated even when
    // cut.
    if (gethostname(local, sizeof(local) - 1) != 0) return ips;
    host = local;
  }
  if (host.find('\0') != std::string::npos) return ips;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // SOCK_STREAM keeps the resolver from listing each address once per socket type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) return ips;
  for (addrinfo* a = found; a; a = a->ai_next) {
    uint32_t ip = addressIP(*reinterpret_cast<sockaddr_in*>(a->ai_addr));
    // Repeats are dropped, each address keeping its first place.
    if (std::find(ips.begin(), ips.end(), ip) == ips.end()) ips.push_back(ip);
  }
  freeaddrinfo(found);
  return ips;
}
