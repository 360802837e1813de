/*
 * Host lookup, UDP and TCP streams and TCP servers as program commands, each reached through a
 * checked handle. Every stream or server made here is also kept in one of three sets, so that
 * sockets_destroy can delete whatever the program left open. Each close erases the object from its
 * set before deleting it. A server owns the streams it accepted, so closing it drops them from the
 * TCP set as well.
 */
#include "core/streams/socket_commands.h"

#include <set>
#include <vector>

#include "core/commands/system_commands.h"
#include "core/runtime/handle_check.h"
#include "core/runtime/thunk.h"
#include "core/streams/net.h"
#include "core/streams/tcp_stream.h"
#include "core/streams/udp_stream.h"

namespace {

// Read by HostIP as a 1-based list; each CountHostIPs replaces it.
std::vector<uint32_t> host_ips;  // found by the last CountHostIPs
std::set<qnUDPStream*> udp_set;
std::set<qnTCPStream*> tcp_set;  // connected and accepted
std::set<qnTCPServer*> server_set;

qnUDPStream* checkUDP(int32_t handle) {
  // The mask admits only UDP stream handles, so a TCP or file stream handle fails this check too.
  qnStream* s = checkedHandle<qnStream>(handle, handleMask(HK_UDP_STREAM), "UDP Stream does not exist");
  return static_cast<qnUDPStream*>(s);
}

qnTCPStream* checkTCP(int32_t handle) {
  qnStream* s = checkedHandle<qnStream>(handle, handleMask(HK_TCP_STREAM), "TCP Stream does not exist");
  return static_cast<qnTCPStream*>(s);
}

qnTCPServer* checkServer(int32_t handle) {
  return checkedHandle<qnTCPServer>(handle, handleMask(HK_TCP_SERVER), "TCP Server does not exist");
}

void deleteServer(qnTCPServer* server) {
  // Its streams go with it; their handles die with them.
  for (qnTCPStream* s : server->accepted) tcp_set.erase(s);
  // The server's destructor deletes its accepted streams, so they must leave tcp_set first;
  // otherwise sockets_destroy would delete them a second time.
  server_set.erase(server);
  delete server;
}

}  // namespace

qnStr* DottedIP(int32_t IP) {
  uint32_t ip = uint32_t(IP);
  std::string text = std::to_string(ip >> 24) + "." + std::to_string((ip >> 16) & 255) + "." +
                     std::to_string((ip >> 8) & 255) + "." + std::to_string(ip & 255);
  return new qnStr(text);
}

int32_t CountHostIPs(qnStr* host_name) {
  host_ips.clear();
  host_ips = lookupHost(takeText(host_name));
  return int32_t(host_ips.size());
}

int32_t HostIP(int32_t host_index) {
  // Indexes are 1-based: after a lookup that found 2 addresses, only 1 and 2 are valid, and 1
  // reads host_ips[0].
  if (host_index < 1 || size_t(host_index) > host_ips.size()) {
    // Only debug mode raises the error; otherwise the result is 0.
    if (debug_mode) raiseRuntimeError("Host index out of range");
    return 0;
  }
  return int32_t(host_ips[size_t(host_index) - 1]);
}

int32_t CreateUDPStream(int32_t port) {
  qnUDPStream* s = qnUDPStream::create(port);
  if (!s) return 0;
  udp_set.insert(s);
  return s->handleId;
}

void CloseUDPStream(int32_t udp_stream) {
  qnUDPStream* s = checkUDP(udp_stream);
  udp_set.erase(s);
  delete s;
}

void SendUDPMsg(int32_t udp_stream, int32_t dest_ip, int32_t dest_port) {
  // A dest_port of 0 sends to the stream's own port number, as qnUDPStream::send does.
  checkUDP(udp_stream)->send(uint32_t(dest_ip), dest_port);
}

int32_t RecvUDPMsg(int32_t udp_stream) { return int32_t(checkUDP(udp_stream)->receive()); }

int32_t UDPStreamIP(int32_t udp_stream) { return int32_t(checkUDP(udp_stream)->localIP); }

int32_t UDPStreamPort(int32_t udp_stream) { return checkUDP(udp_stream)->localPort; }

int32_t UDPMsgIP(int32_t udp_stream) { return int32_t(checkUDP(udp_stream)->messageIP); }

int32_t UDPMsgPort(int32_t udp_stream) { return checkUDP(udp_stream)->messagePort; }

// Read at the start of each later receive; a negative value acts as 0.
void UDPTimeouts(int32_t recv_timeout) { socket_timeouts.udpRecv = recv_timeout; }

int32_t OpenTCPStream(qnStr* server, int32_t server_port, int32_t local_port) {
  std::string name = takeText(server);
  uint32_t ip;
  // Dotted text is used as it stands; any other name is looked up and its first address taken, and
  // a name with no address gives 0.
  if (!parseDottedIP(name, ip)) {
    std::vector<uint32_t> found = lookupHost(name);
    if (found.empty()) return 0;
    ip = found[0];
  }
  qnTCPStream* s = qnTCPStream::connect(ip, server_port, local_port);
  if (!s) return 0;
  tcp_set.insert(s);
  return s->handleId;
}

void CloseTCPStream(int32_t tcp_stream) {
  qnTCPStream* s = checkTCP(tcp_stream);
  tcp_set.erase(s);
  delete s;
}

int32_t CreateTCPServer(int32_t port) {
  qnTCPServer* server = qnTCPServer::create(port);
  if (!server) return 0;
  server_set.insert(server);
  // handOut makes the id only on the first call and stores it in the server, whose destructor
  // releases it.
  return handOut(server->handleId, HK_TCP_SERVER, server);
}

void CloseTCPServer(int32_t tcp_server) { deleteServer(checkServer(tcp_server)); }

int32_t AcceptTCPStream(int32_t tcp_server) {
  qnTCPServer* server = checkServer(tcp_server);
  pumpCheck();
  // Waits at most the accept timeout; the new stream is also in the server's accepted set.
  qnTCPStream* s = server->accept();
  if (!s) return 0;
  tcp_set.insert(s);
  return s->handleId;
}

int32_t TCPStreamIP(int32_t tcp_stream) { return int32_t(checkTCP(tcp_stream)->remoteIP); }

int32_t TCPStreamPort(int32_t tcp_stream) { return checkTCP(tcp_stream)->remotePort; }

// read_millis also bounds each TCP write, which uses the same timeout.
void TCPTimeouts(int32_t read_millis, int32_t accept_millis) {
  socket_timeouts.tcpRead = read_millis;
  socket_timeouts.tcpAccept = accept_millis;
}

bool sockets_create() {
  socket_timeouts = SocketTimeouts();
  host_ips.clear();
  return true;
}

bool sockets_destroy() {
  while (!udp_set.empty()) {
    qnUDPStream* s = *udp_set.begin();
    udp_set.erase(udp_set.begin());
    delete s;
  }
  // Accepted streams are deleted here too; each destructor takes its stream out of its server's
  // set, so the servers below delete none twice.
  while (!tcp_set.empty()) {
    qnTCPStream* s = *tcp_set.begin();
    tcp_set.erase(tcp_set.begin());
    delete s;
  }
  while (!server_set.empty()) deleteServer(*server_set.begin());
  return true;
}

void sockets_link(LinkCallback link) {
  // The leading sigil gives the return type ($ string, % integer, none for no value), each
  // parameter is its sigil and name, and =n gives a default.
  link("$DottedIP%IP", handler<DottedIP>());
  link("%CountHostIPs$host_name", handler<CountHostIPs>());
  link("%HostIP%host_index", handler<HostIP>());
  link("%CreateUDPStream%port=0", handler<CreateUDPStream>());
  link("CloseUDPStream%udp_stream", handler<CloseUDPStream>());
  link("SendUDPMsg%udp_stream%dest_ip%dest_port=0", handler<SendUDPMsg>());
  link("%RecvUDPMsg%udp_stream", handler<RecvUDPMsg>());
  link("%UDPStreamIP%udp_stream", handler<UDPStreamIP>());
  link("%UDPStreamPort%udp_stream", handler<UDPStreamPort>());
  link("%UDPMsgIP%udp_stream", handler<UDPMsgIP>());
  link("%UDPMsgPort%udp_stream", handler<UDPMsgPort>());
  link("UDPTimeouts%recv_timeout", handler<UDPTimeouts>());
  link("%OpenTCPStream$server%server_port%local_port=0", handler<OpenTCPStream>());
  link("CloseTCPStream%tcp_stream", handler<CloseTCPStream>());
  link("%CreateTCPServer%port", handler<CreateTCPServer>());
  link("CloseTCPServer%tcp_server", handler<CloseTCPServer>());
  link("%AcceptTCPStream%tcp_server", handler<AcceptTCPStream>());
  link("%TCPStreamIP%tcp_stream", handler<TCPStreamIP>());
  link("%TCPStreamPort%tcp_stream", handler<TCPStreamPort>());
  link("TCPTimeouts%read_millis%accept_millis", handler<TCPTimeouts>());
}
