/*
 * TCP streams and listening servers on nonblocking sockets. Every wait goes through waitReadable
 * or waitWritable with a deadline taken from socket_timeouts at the start of the call. A stream's
 * state, once nonzero, makes read and write return 0 at once. A server keeps the set of streams it
 * accepted; each stream removes itself from that set when deleted, and the server deletes the rest
 * in its own destructor.
 */
#include "core/streams/tcp_stream.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/streams/net.h"

namespace {

void readPeer(int fd, uint32_t& ip, int32_t& port) {
  sockaddr_in a{};
  socklen_t length = sizeof(a);
  // On failure the fields keep their values, 0 for a new stream.
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&a), &length) == 0) {
    ip = addressIP(a);
    port = addressPort(a);
  }
}

bool transient(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

}  // namespace

qnTCPStream* qnTCPStream::connect(uint32_t ip, int32_t port, int32_t local_port) {
  if (port < 0 || port > 65535 || local_port < 0 || local_port > 65535) return nullptr;
  // Nonblocking, so connect returns EINPROGRESS at once and the wait below bounds it.
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  bool ok = true;
  // Port 0 leaves the local port to the system.
  if (local_port) {
    sockaddr_in local = socketAddress(INADDR_ANY, local_port);
    ok = bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0;
  }
  if (ok) {
    sockaddr_in to = socketAddress(ip, port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
      ok = errno == EINPROGRESS && waitWritable(fd, socket_timeouts.tcpConnect) == 1;
      int error = 0;
      socklen_t length = sizeof(error);
      // Writable only means the attempt has ended; SO_ERROR tells whether it succeeded.
      ok = ok && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
  }
  if (!ok) {
    close(fd);
    return nullptr;
  }
  qnTCPStream* s = new qnTCPStream(fd);
  readPeer(fd, s->remoteIP, s->remotePort);
  return s;
}

qnTCPStream::qnTCPStream(int f) : qnStream(HK_TCP_STREAM), fd(f) {}

qnTCPStream::~qnTCPStream() {
  // Without this the server's destructor would delete a stream that is already gone.
  if (server) server->accepted.erase(this);
  close(fd);
}

int32_t qnTCPStream::read(uint8_t* buffer, int32_t count) {
  if (state || count <= 0) return 0;
  // Fixed once per call: asking for 10 bytes with a 500 ms timeout when only 4 arrive returns 4
  // after about 500 ms, with state -1.
  int64_t deadline = nowMilliseconds() + std::max(socket_timeouts.tcpRead, 0);
  int32_t got = 0;
  while (got < count) {
    ssize_t n = recv(fd, buffer + got, size_t(count - got), MSG_DONTWAIT);
    if (n > 0) {
      got += int32_t(n);
      continue;
    }
    // recv returning 0 is the peer's orderly close.
    if (n == 0) {
      state = 1;
      break;
    }
    if (!transient(errno) || waitReadable(fd, millisecondsUntil(deadline)) != 1) {
      state = -1;
      break;
    }
  }
  return got;
}

int32_t qnTCPStream::write(const uint8_t* buffer, int32_t count) {
  if (state || count <= 0) return 0;
  // Writes are bounded by the read timeout as well.
  int64_t deadline = nowMilliseconds() + std::max(socket_timeouts.tcpRead, 0);
  int32_t sent = 0;
  while (sent < count) {
    // No SIGPIPE when the peer has gone: the send just fails.
    ssize_t n = send(fd, buffer + sent, size_t(count - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += int32_t(n);
      continue;
    }
    // A send of 0 bytes, or a transient error, waits for room until the deadline.
    if ((n < 0 && !transient(errno)) || waitWritable(fd, millisecondsUntil(deadline)) != 1) {
      state = -1;
      break;
    }
  }
  return sent;
}

int32_t qnTCPStream::avail() {
  int waiting = 0;
  if (ioctl(fd, FIONREAD, &waiting) != 0) {
    state = -1;
    return 0;
  }
  return waiting;
}

int32_t qnTCPStream::eof() {
  if (state) return state;
  // Polled with no wait, so eof never blocks.
  int ready = waitReadable(fd, 0);
  if (ready < 0) {
    state = -1;
  } else if (ready > 0) {
    // Readable with nothing waiting: the peer has closed.
    int waiting = 0;
    if (ioctl(fd, FIONREAD, &waiting) != 0)
      state = -1;
    else if (waiting == 0)
      state = 1;
  }
  return state;
}

qnTCPServer* qnTCPServer::create(int32_t port) {
  if (port < 0 || port > 65535) return nullptr;
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  // The port can be listened on again at once after the server closes.
  int yes = 1;
  sockaddr_in a = socketAddress(INADDR_ANY, port);
  // Port 0 listens on a port the system chooses.
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes)) != 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 || listen(fd, 5) != 0) {
    close(fd);
    return nullptr;
  }
  return new qnTCPServer(fd);
}

qnTCPServer::qnTCPServer(int f) : fd(f) {}

qnTCPServer::~qnTCPServer() {
  while (!accepted.empty()) delete *accepted.begin();
  // Each deleted stream erases itself from accepted, so the loop above ends; handleRelease ignores
  // the id 0 of a server never handed out.
  handleRelease(handleId);
  close(fd);
}

qnTCPStream* qnTCPServer::accept() {
  // A failure is sticky: every later accept returns null at once.
  if (error) return nullptr;
  int ready = waitReadable(fd, socket_timeouts.tcpAccept);
  if (ready == 0) return nullptr;
  // A failed wait skips accept4 and goes to the failure below.
  int client = ready < 0 ? -1 : accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (client < 0) {
    // A connection that went away before it was taken is no failure.
    if (ready > 0 && (transient(errno) || errno == ECONNABORTED)) return nullptr;
    error = -1;
    return nullptr;
  }
  qnTCPStream* s = new qnTCPStream(client);
  // Lets the stream's destructor leave this server's set.
  s->server = this;
  readPeer(client, s->remoteIP, s->remotePort);
  accepted.insert(s);
  return s;
}
