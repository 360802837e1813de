#include "core/streams/file_commands.h"

bool filesystem_create() { return true; }

bool filesystem_destroy() { return true; }

void filesystem_link(LinkCallback) {}
