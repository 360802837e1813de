#include "core/commands/math_commands.h"

bool math_create() { return true; }

void math_link(LinkCallback) {}
