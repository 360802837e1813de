#include "core/streams/socket_commands.h"

bool sockets_create() { return true; }

bool sockets_destroy() { return true; }

void sockets_link(LinkCallback) {}
