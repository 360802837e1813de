#include "core/commands/bank_commands.h"

bool bank_destroy() { return true; }

void bank_link(LinkCallback) {}
