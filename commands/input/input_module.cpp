#include "commands/input/input_module.h"

bool input_create() { return true; }

bool input_destroy() { return true; }

void input_link(LinkCallback) {}
