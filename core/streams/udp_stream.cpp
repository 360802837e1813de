/*
 * UDP sockets as streams: write appends to a buffer that send flushes as one datagram, and receive
 * replaces the held datagram, which read then drains from readPos. The error flag, once set, makes
 * every operation return 0 or do nothing.
 */
#include "core/streams/udp_stream.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/streams/net.h"

qnUDPStream* qnUDPStream::create(int32_t port) {
  if (port < 0 || port > 65535) return nullptr;
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  sockaddr_in a = socketAddress(INADDR_ANY, port);
  socklen_t length = sizeof(a);
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
    close(fd);
    return nullptr;
  }
  qnUDPStream* s = new qnUDPStream(fd);
  // Until a message arrives or is sent, the message and destination fields hold the local address.
  s->localIP = s->messageIP = s->destIP = addressIP(a);
  s->localPort = s->messagePort = s->destPort = addressPort(a);
  return s;
}

qnUDPStream::qnUDPStream(int f) : qnStream(HK_UDP_STREAM), fd(f) {}

qnUDPStream::~qnUDPStream() { close(fd); }

int32_t qnUDPStream::read(uint8_t* buffer, int32_t count) {
  if (error || count <= 0) return 0;
  // Example: a 10-byte datagram read 4 bytes at a time gives 4, 4, 2, then 0.
  size_t n = std::min(size_t(count), received.size() - readPos);
  if (n) std::memcpy(buffer, received.data() + readPos, n);
  readPos += n;
  return int32_t(n);
}

int32_t qnUDPStream::write(const uint8_t* buffer, int32_t count) {
  if (error || count <= 0) return 0;
  toSend.insert(toSend.end(), buffer, buffer + count);
  return count;
}

int32_t qnUDPStream::avail() { return error ? 0 : int32_t(received.size() - readPos); }

int32_t qnUDPStream::eof() {
  if (error) return error;
  // Also 1 before any datagram has been received.
  return readPos < received.size() ? 0 : 1;
}

void qnUDPStream::send(uint32_t ip, int32_t port) {
  if (error) return;
  if (port == 0) port = localPort;
  destIP = ip;
  destPort = port;
  sockaddr_in to = socketAddress(ip, port);
  ssize_t n;
  do {
    n = sendto(fd, toSend.data(), toSend.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
               sizeof(to));
  } while (n < 0 && errno == EINTR);
  // A partial send counts as a failure; toSend is cleared only on success.
  if (n < 0 || size_t(n) < toSend.size()) {
    error = -1;
    return;
  }
  toSend.clear();
}

uint32_t qnUDPStream::receive() {
  if (error) return 0;
  int64_t deadline = nowMilliseconds() + std::max(socket_timeouts.udpRecv, 0);
  for (;;) {
    int ready = waitReadable(fd, millisecondsUntil(deadline));
    if (ready < 0) {
      error = -1;
      return 0;
    }
    // On a timeout the previous datagram stays readable.
    if (ready == 0) return 0;
    // The whole datagram's length, however large, so it is received whole.
    uint8_t probe;
    // With MSG_TRUNC the result is the datagram's full length even though the buffer is empty.
    ssize_t length = recv(fd, &probe, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
    if (length >= 0) {
      // The spare byte keeps the buffer nonempty for a zero-length datagram; the size is cut back
      // to the datagram's length afterwards.
      received.resize(size_t(length) + 1);
      readPos = 0;
      sockaddr_in from{};
      socklen_t from_length = sizeof(from);
      ssize_t n = recvfrom(fd, received.data(), received.size(), MSG_DONTWAIT,
                           reinterpret_cast<sockaddr*>(&from), &from_length);
      if (n >= 0) {
        received.resize(std::min(size_t(n), size_t(length)));
        messageIP = addressIP(from);
        messagePort = addressPort(from);
        return messageIP;
      }
      // Nothing is left to read; the loop tries again while time remains.
      received.clear();
    } else if (errno != EAGAIN && errno != EINTR) {
      error = -1;
      return 0;
    }
    // The datagram went before it could be taken: try again within the deadline.
    if (millisecondsUntil(deadline) == 0) return 0;
  }
}
