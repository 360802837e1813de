// A UDP socket as a stream: reads take the bytes of the last datagram
// received, writes collect the next datagram to send.
#pragma once
#include <cstddef>
#include <vector>

#include "core/streams/qnstream.h"

class qnUDPStream final : public qnStream {
 public:
  // Bound to any local address and the port (0: one the system chooses).
  // Null when the socket cannot be made or bound.
  static qnUDPStream* create(int32_t port);
  ~qnUDPStream() override;

  int32_t read(uint8_t* buffer, int32_t count) override;
  int32_t write(const uint8_t* buffer, int32_t count) override;
  int32_t avail() override;
  int32_t eof() override;

  // Sends what was written since the last send as one datagram (port 0: the
  // stream's own port number). A failed send sets the error flag and keeps
  // the bytes.
  void send(uint32_t ip, int32_t port);
  // The next datagram, waiting at most the UDP receive timeout; the sender's
  // IP, or 0 when none arrived.
  uint32_t receive();

  uint32_t localIP = 0, messageIP = 0, destIP = 0;
  int32_t localPort = 0, messagePort = 0, destPort = 0;

 private:
  explicit qnUDPStream(int fd);

  int fd;
  std::vector<uint8_t> received;
  size_t readPos = 0;
  std::vector<uint8_t> toSend;
  int32_t error = 0;  // -1 after a failure
};
