#include "core/streams/stream_commands.h"

void stream_link(LinkCallback) {}
