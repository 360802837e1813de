// The sockets module: host lookup, UDP and TCP streams, TCP servers and the
// timeouts of their waits. Handles are checked in every mode.
#pragma once
#include <cstdint>

#include "core/lang/qnstr.h"
#include "core/runtime/lifecycle.h"

qnStr* DottedIP(int32_t IP);
int32_t CountHostIPs(qnStr* host_name);
int32_t HostIP(int32_t host_index);
int32_t CreateUDPStream(int32_t port);
void CloseUDPStream(int32_t udp_stream);
void SendUDPMsg(int32_t udp_stream, int32_t dest_ip, int32_t dest_port);
int32_t RecvUDPMsg(int32_t udp_stream);
int32_t UDPStreamIP(int32_t udp_stream);
int32_t UDPStreamPort(int32_t udp_stream);
int32_t UDPMsgIP(int32_t udp_stream);
int32_t UDPMsgPort(int32_t udp_stream);
void UDPTimeouts(int32_t recv_timeout);
int32_t OpenTCPStream(qnStr* server, int32_t server_port, int32_t local_port);
void CloseTCPStream(int32_t tcp_stream);
int32_t CreateTCPServer(int32_t port);
void CloseTCPServer(int32_t tcp_server);
int32_t AcceptTCPStream(int32_t tcp_server);
int32_t TCPStreamIP(int32_t tcp_stream);
int32_t TCPStreamPort(int32_t tcp_stream);
void TCPTimeouts(int32_t read_millis, int32_t accept_millis);

bool sockets_create();
bool sockets_destroy();
void sockets_link(LinkCallback link);
