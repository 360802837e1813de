// TCP connections as streams, and listening servers. Every wait is bounded:
// reads and writes by the TCP read timeout, accepts by the accept timeout,
// connects by their own timeout.
#pragma once
#include <set>

#include "core/streams/qnstream.h"

class qnTCPServer;

class qnTCPStream final : public qnStream {
 public:
  // Connects to the address and port, from local_port when that is not 0.
  // Null on any failure.
  static qnTCPStream* connect(uint32_t ip, int32_t port, int32_t local_port);
  // Leaves its server's set and closes the socket.
  ~qnTCPStream() override;

  // Waits for all `count` bytes, at most the read timeout from the start of
  // the call; returns what arrived. The peer closing sets the state to 1, a
  // timeout or failure to -1.
  int32_t read(uint8_t* buffer, int32_t count) override;
  // The bytes sent; a failure, or a peer that takes nothing within the read
  // timeout, sets the state to -1.
  int32_t write(const uint8_t* buffer, int32_t count) override;
  int32_t avail() override;
  // The state: 0 open, 1 closed by the peer, -1 failed.
  int32_t eof() override;

  int32_t state = 0;
  uint32_t remoteIP = 0;
  int32_t remotePort = 0;
  qnTCPServer* server = nullptr;  // the server that accepted it, if any

 private:
  friend class qnTCPServer;
  explicit qnTCPStream(int fd);

  int fd;
};

class qnTCPServer {
 public:
  int32_t handleId = 0;  // the program's handle, once handed out
  std::set<qnTCPStream*> accepted;
  int32_t error = 0;  // -1 after a failure

  // Listening on any local address at the port, backlog 5. Null on failure.
  static qnTCPServer* create(int32_t port);
  // Deletes every stream it accepted, then closes the socket.
  ~qnTCPServer();
  qnTCPServer(const qnTCPServer&) = delete;
  qnTCPServer& operator=(const qnTCPServer&) = delete;

  // One waiting connection, waiting at most the accept timeout; null if none.
  qnTCPStream* accept();

 private:
  explicit qnTCPServer(int fd);

  int fd;
};
