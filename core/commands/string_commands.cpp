#include "core/commands/string_commands.h"

void string_link(LinkCallback) {}
